/*
 * Runs the petting zoo's building on the map as a small state machine: Init picks Locked, Idle or
 * Alert and moves straight on. The states differ in which handler listens to the view's
 * OnRequested, so the same tap can explain the lock, tell the opening story or enter the zoo. Each
 * handler is added on entering its state and removed on leaving it, which keeps one tap from
 * running two of them. The story's end is what leads from Locked to Idle.
 */
#include "game/activities/petting/PettingAreaController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialService.h"
#include "game/model/PettingService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    using CoreFramework::GlobalDirector;

    void PettingAreaView::ShowReady()
    {
        if (Platform::GameObject* ready = m_readyObject.Get()) ready->SetActive(true);
    }

    bool PettingAreaView::IsReadyShown() const
    {
        Platform::GameObject* ready = m_readyObject.Get();
        return ready && ready->IsActiveSelf();
    }

    void PettingAreaView::SetReadyObject(Platform::GameObject* ready) { m_readyObject = Platform::Handle<Platform::GameObject>(ready); }

    PettingAreaController::PettingAreaController(CoreFramework::LocalDirector* localDirector, PettingAreaView* pettingView)
        : FSMController(localDirector, pettingView), m_pettingView(pettingView)
    {
        m_audioService = GlobalDirector::FindService<DazudodarUvevoro::AudioService>();
        m_popupService = GlobalDirector::FindService<CoreFramework::PopupService>();
        m_pettingService = GlobalDirector::FindService<PettingService>();
        m_tutorialService = GlobalDirector::FindService<TutorialService>();
        // Read once, here: a player who becomes engaged later stays locked out until a new
        // controller is built. Without a tutorial service the area counts as not accessible.
        m_accessible = m_tutorialService && m_tutorialService->IsPlayerEngaged();
    }

    void PettingAreaController::OnConstructed()
    {
        // Makes a state callback that adds or removes one handler. The view is looked up when the
        // callback runs, not when it is registered, so a view destroyed in between turns it into a
        // no-op.
        auto listen = [this](void (PettingAreaController::*handler)(), bool add) {
            return Platform::Action([this, handler, add] {
                PettingAreaView* view = m_pettingView.Get();
                if (!view) return;
                if (add)
                    view->OnRequested.Add(this, handler);
                else
                    view->OnRequested.Remove(this, handler);
            });
        };
        m_fsm.RegisterStateCallback(k_stateInit, [this] { EnterStateInit(); }, nullptr, nullptr);
        // Locked adds its handler in EnterStateLocked, which has more to do on entry, so the
        // helper serves just the exit here.
        m_fsm.RegisterStateCallback(k_stateLocked, [this] { EnterStateLocked(); }, nullptr, listen(&PettingAreaController::OnLockedRequested, false));
        for (const char* state : {k_stateIdle, k_stateAlert})
            m_fsm.RegisterStateCallback(state, listen(&PettingAreaController::OnOpenRequested, true), nullptr,
                                        listen(&PettingAreaController::OnOpenRequested, false));
        // Comes last: the states this action leads to must have their callbacks registered by
        // then.
        m_fsm.ExecuteAction(k_actionNext);
    }

    void PettingAreaController::OnDispose()
    {
        // Disposal can come in any state and runs no exit callback here, so both handlers are
        // taken off instead of working out which one is attached.
        if (PettingAreaView* view = m_pettingView.Get())
        {
            view->OnRequested.Remove(this, &PettingAreaController::OnLockedRequested);
            view->OnRequested.Remove(this, &PettingAreaController::OnOpenRequested);
        }
    }

    std::string PettingAreaController::CurrentStateName() const
    {
        // The state machine reports a hash, so the four known names are hashed and compared; a
        // state outside them gives an empty string.
        const int hash = m_fsm.GetCurrentStateHash();
        for (const char* name : {k_stateInit, k_stateLocked, k_stateIdle, k_stateAlert})
            if (Platform::Animator::StringToHash(name) == hash) return name;
        return std::string();
    }

    void PettingAreaController::EnterStateInit()
    {
        // An engaged player with an open zoo goes to Alert when a sticker is ready and to Idle
        // otherwise. If any of the conditions fails, a missing service included, the area locks.
        if (m_accessible && m_pettingService && m_pettingService->IsOpen())
            m_fsm.ExecuteAction(m_pettingService->IsStickerReady() ? k_actionAlert : k_actionIdle);
        else
            m_fsm.ExecuteAction(k_actionLock);
    }

    void PettingAreaController::EnterStateLocked()
    {
        PettingAreaView* view = m_pettingView.Get();
        if (view) view->OnRequested.Add(this, &PettingAreaController::OnLockedRequested);
        // Also reached when the service says open but the player is not engaged, so the service is
        // brought in line with the locked building.
        if (m_pettingService) m_pettingService->SetClosed();
        if (m_accessible && view) view->ShowReady();
    }

    void PettingAreaController::OnLockedRequested()
    {
        if (!m_accessible)
        {
            CoreFramework::PopupView* info = m_popupService ? m_popupService->QueuePopup(CoreFramework::PopupIdentifiers::k_gameInfoKeeper, true) : nullptr;
            if (!info) return Platform::Log::Error("Petting area: no popup " + std::string(CoreFramework::PopupIdentifiers::k_gameInfoKeeper));
            info->SetBodyText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingLocked));
            return;
        }
        if (!m_tutorialService) return;
        // The story may end after this controller is gone, so the callback holds a weak pointer
        // and gives up on a freed or disposed controller.
        std::weak_ptr<PettingAreaController> weak = std::static_pointer_cast<PettingAreaController>(shared_from_this());
        m_tutorialService->ShowStory(TutorialIdentifiers::k_storyPettingZoo, [weak] {
            std::shared_ptr<PettingAreaController> live = weak.lock();
            if (!live || live->IsDisposed()) return;
            // Opened before the move to Idle, where a tap already calls ShowPettingZoo.
            if (live->m_pettingService) live->m_pettingService->SetOpen();
            live->m_fsm.ExecuteAction(k_actionIdle);
        });
    }

    void PettingAreaController::OnOpenRequested()
    {
        if (m_audioService) m_audioService->PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        if (m_pettingService) m_pettingService->ShowPettingZoo();
    }
}
