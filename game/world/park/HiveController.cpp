/*
 * Connects the beekeeping service, the hive's view and a state machine. The current state decides
 * which handler the view's OnRequested reaches: the teaser while locked, the status popup while
 * idle or full. Apart from the states, OnBeeAmountChanged runs SpawnBees, which replaces the
 * particles and sends out beekeepers, and TurnBees then works on those particles during updates of
 * the idle and full states. Collecting from the popup goes to the service first and then asks the
 * machine for idle.
 */
#include "game/world/park/HiveController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "game/core/GameIdentifiers.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/TutorialService.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/BeekeepingService.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/park/HiveView.h"
#include "game/world/park/PopupHiveStatus.h"
#include "overlay/core/AudioService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::GlobalDirector;

    HiveController::HiveController(CoreFramework::LocalDirector* localDirector, HiveView* hiveView)
        : FSMController(localDirector, hiveView), m_hiveView(hiveView)
    {
        m_audioService = GlobalDirector::FindService<DazudodarUvevoro::AudioService>();
        m_popupService = GlobalDirector::FindService<CoreFramework::PopupService>();
        m_tutorialService = GlobalDirector::FindService<TutorialService>();
        m_beekeepingService = GlobalDirector::FindService<BeekeepingService>();
        if (localDirector) m_visitorService = localDirector->GetService<VisitorService>();
        // Points to the model the service hands out by reference, so it must not be used longer
        // than the service keeps that object.
        if (m_beekeepingService) m_model = &m_beekeepingService->GetBeekeepingModel();
    }

    void HiveController::OnConstructed()
    {
        if (m_beekeepingService) m_beekeepingService->OnBeeAmountChanged.Add(this, &HiveController::SpawnBees);
        // Makes the enter and exit callbacks for one tap handler, so that the view holds the
        // handler just while its state is current. Idle and full share one pair and so answer a
        // tap alike.
        auto requests = [this](void (HiveController::*handler)()) {
            return std::pair{Platform::Action([this, handler] {
                                 if (HiveView* view = m_hiveView.Get()) view->OnRequested.Add(this, handler);
                             }),
                             Platform::Action([this, handler] {
                                 if (HiveView* view = m_hiveView.Get()) view->OnRequested.Remove(this, handler);
                             })};
        };
        m_fsm.RegisterStateCallback(k_stateInit, [this] { EnterStateInit(); }, nullptr, nullptr);
        auto [lockedEnter, lockedExit] = requests(&HiveController::OnLockedRequested);
        m_fsm.RegisterStateCallback(k_stateLocked, lockedEnter, nullptr, lockedExit);
        auto [idleEnter, idleExit] = requests(&HiveController::OnHiveRequested);
        m_fsm.RegisterStateCallback(k_stateIdle, idleEnter, [this] { TurnBees(); }, idleExit);
        m_fsm.RegisterStateCallback(k_stateFull, idleEnter, [this] { TurnBees(); }, idleExit);
        // Fired after the callbacks are registered, so that the states it leads to find theirs in
        // place.
        m_fsm.ExecuteAction(k_actionNext);
    }

    void HiveController::OnDispose()
    {
        if (m_beekeepingService) m_beekeepingService->OnBeeAmountChanged.Remove(this, &HiveController::SpawnBees);
        if (HiveView* view = m_hiveView.Get())
        {
            // Both handlers are taken off here, so disposal does not depend on the current state's
            // exit callback being run.
            view->OnRequested.Remove(this, &HiveController::OnLockedRequested);
            view->OnRequested.Remove(this, &HiveController::OnHiveRequested);
        }
    }

    Platform::ParticleSystem* HiveController::Bees() const
    {
        Platform::GameObject* bees = m_beesParticles.Get();
        return bees ? bees->GetComponent<Platform::ParticleSystem>() : nullptr;
    }

    std::string HiveController::CurrentStateName() const
    {
        // The machine gives its state as a hash, which cannot be turned back into a name, so the
        // four known names are hashed and compared; no match gives an empty string.
        const int hash = m_fsm.GetCurrentStateHash();
        for (const char* name : {k_stateInit, k_stateLocked, k_stateIdle, k_stateFull})
            if (Platform::Animator::StringToHash(name) == hash) return name;
        return std::string();
    }

    void HiveController::EnterStateInit()
    {
        if (!m_tutorialService || !m_tutorialService->IsTutorialComplete())
            m_fsm.ExecuteAction(k_actionLock);
        else
            m_fsm.ExecuteAction(m_beekeepingService && m_beekeepingService->IsFullHoney() ? k_actionFull : k_actionIdle);
    }

    void HiveController::SpawnBees()
    {
        if (Platform::GameObject* bees = m_beesParticles.Get())
        {
            bees->SetActive(false);
            Platform::Object::Destroy(bees);
        }
        // Cleared before the early return, so that without a model or a view Bees() gives null
        // instead of looking at the destroyed object.
        m_beesParticles = {};
        HiveView* view = m_hiveView.Get();
        if (!m_model || !view) return;
        const Platform::Vector3 at = view->GetGameObject().GetTransform().Position();
        Platform::GameObject* particles = ParticleUtils::SpawnParticles(ParticleIdentifiers::k_bees, at);
        if (Platform::ParticleSystem* bees = particles ? particles->GetComponent<Platform::ParticleSystem>() : nullptr)
        {
            bees->SetMaxParticles(m_model->m_bees);
            // Held by its object: the particle system's own IsAlive answers
            // whether it still emits, which a handle on it would take for its lifetime.
            m_beesParticles = Platform::Handle<Platform::GameObject>(particles);
        }
        m_beeTimer = k_beeTurn;
        // Whole division with a floor of one: 3 bees give max(1, 0) = 1 keeper, 7 give 1 and 8
        // give 2. m_beekeepers is a sum over calls, not the number of the latest one.
        const int keepers = std::max(1, m_model->m_bees / 4);
        for (int i = 0; i < keepers && m_visitorService; ++i) m_visitorService->SpawnBeekeeper(at);
        m_beekeepers += keepers;
    }

    void HiveController::TurnBees()
    {
        Platform::ParticleSystem* bees = Bees();
        if (!bees) return;
        m_beeTimer -= Platform::Time::DeltaTime();
        if (m_beeTimer > 0) return;
        m_beeTimer = k_beeTurn;
        // Flips between 0 and k_pi; the exact comparison works because the values set here are
        // constants, not results of a calculation.
        bees->SetStartRotation(bees->StartRotation() == 0.0f ? k_pi : 0.0f);
    }

    void HiveController::OnLockedRequested()
    {
        if (m_popupService) m_popupService->QueuePopup(CoreFramework::PopupIdentifiers::k_teaserHive);
    }

    void HiveController::OnHiveRequested()
    {
        auto* status = m_popupService ? m_popupService->QueuePopup<PopupHiveStatus>(PopupHiveStatus::k_popupID) : nullptr;
        if (!status || !m_model) return Platform::Log::Error("Hive: no status popup");
        status->Initialise(*m_model);
        // The popup can be answered after the controller is gone, so the callback holds it weakly
        // and checks both its lifetime and IsDisposed before collecting.
        std::weak_ptr<HiveController> weak = std::static_pointer_cast<HiveController>(shared_from_this());
        status->OnCollectRequested.Add([weak] {
            std::shared_ptr<HiveController> live = weak.lock();
            if (!live || live->IsDisposed()) return;
            if (live->m_beekeepingService) live->m_beekeepingService->CollectHoney();
            live->m_fsm.ExecuteAction(k_actionIdle);
        });
    }
}
