/*
 * Drives a building through a small state machine. Initialise asks IsUnlocked and moves on to
 * Locked or Unlocked, and those two states decide which handler hears the view's tap. The levelled
 * variant reads its level from the upgrade service on each pass through Initialise, and a finished
 * purchase sends the machine back there, so view and level are refreshed in one place.
 */
#include "game/world/park/UnlockableController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/ui/PopupService.h"
#include "framework/util/TweenUtils.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/UpgradeService.h"
#include "game/world/park/AttractView.h"
#include "game/world/park/UnlockableView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <cmath>
#include <numbers>

namespace Murro
{
    using CoreFramework::GlobalDirector;

    UnlockableController::UnlockableController(CoreFramework::LocalDirector* localDirector, UnlockableView* view)
        : FSMController(localDirector, view), m_view(view)
    {
        m_audioService = GlobalDirector::FindService<DazudodarUvevoro::AudioService>();
        m_popupService = GlobalDirector::FindService<CoreFramework::PopupService>();
        m_categoryService = GlobalDirector::FindService<CategoryService>();
        // Looked up under the base type and cast down, so the pointer is null when the registered
        // service is of another kind; the same holds for the next line.
        m_unlockService = dynamic_cast<GameUnlockableService*>(GlobalDirector::FindService<UnlockableService>());
        m_transactionService = dynamic_cast<GameTransactionService*>(GlobalDirector::FindService<DazudodarUvevoro::TransactionService>());
    }

    // The callbacks have to be registered before "Next" is executed, or the first state would be
    // entered without running its code. They call virtual methods, so derived classes extend a
    // state by overriding its enter or exit.
    void UnlockableController::OnConstructed()
    {
        m_fsm.RegisterStateCallback(k_stateInitialise, [this] { EnterStateInitialise(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateLocked, [this] { EnterStateLocked(); }, nullptr, [this] { ExitStateLocked(); });
        m_fsm.RegisterStateCallback(k_stateUnlocked, [this] { EnterStateUnlocked(); }, nullptr, [this] { ExitStateUnlocked(); });
        m_fsm.ExecuteAction(k_actionNext);
    }

    void UnlockableController::OnDispose()
    {
        CoreFramework::TweenUtils::Stop(m_unlockedTween, false);
        CoreFramework::RoutineExtension::Stop(m_routine);
        m_routine = {};
        if (UnlockableView* view = m_view.Get())
        {
            // Disposal can come in either state, so both handlers are taken off here without
            // relying on an exit callback.
            view->OnTapped.Remove(this, &UnlockableController::OnTappedLocked);
            view->OnTapped.Remove(this, &UnlockableController::OnTappedUnlocked);
        }
    }

    std::string UnlockableController::CurrentStateName() const
    {
        // The machine knows its state only as a hash, so each known name is hashed and compared.
        const int hash = m_fsm.GetCurrentStateHash();
        for (const char* name : {k_stateInitialise, k_stateLocked, k_stateUnlocked})
            if (Platform::Animator::StringToHash(name) == hash) return name;
        return std::string();
    }

    void UnlockableController::EnterStateInitialise() { m_fsm.ExecuteAction(IsUnlocked() ? k_actionUnlock : k_actionLock); }

    void UnlockableController::EnterStateLocked()
    {
        if (UnlockableView* view = m_view.Get()) view->OnTapped.Add(this, &UnlockableController::OnTappedLocked);
    }

    void UnlockableController::ExitStateLocked()
    {
        if (UnlockableView* view = m_view.Get()) view->OnTapped.Remove(this, &UnlockableController::OnTappedLocked);
    }

    void UnlockableController::EnterStateUnlocked()
    {
        UnlockableView* view = m_view.Get();
        if (view) view->OnTapped.Add(this, &UnlockableController::OnTappedUnlocked);
        // Worked out on each entry, as a purchase may just have reached the top level. The pulse
        // is only stopped here; this class does not start it.
        m_maxedOut = IsMaxed();
        if (m_maxedOut && view)
            if (AttractView* attract = view->GetAttractView()) attract->StopPulse();
    }

    void UnlockableController::ExitStateUnlocked()
    {
        if (UnlockableView* view = m_view.Get()) view->OnTapped.Remove(this, &UnlockableController::OnTappedUnlocked);
    }

    void UnlockableController::OnTappedUnlocked(const std::string& name) { OnTapped.Invoke(name); }

    void UnlockableController::RevealUnlocked()
    {
        UnlockableView* view = m_view.Get();
        Platform::Transform* holder = view ? view->UnlockedHolder() : nullptr;
        if (!holder) return;
        // Stopped before the scale is read: a punch still running would go on writing scales
        // around its own base over those of the new one.
        CoreFramework::TweenUtils::Stop(m_unlockedTween, true);
        // A punch of the scale: it swings about its own scale ten times,
        // dying away, and ends where it started.
        const Platform::Vector3 base = holder->LocalScale();
        const Platform::Vector3 punch{0.5f, 0.5f, 0.5f};
        constexpr float k_vibrato = 10.0f;
        // The tween holds a handle, not the transform, because the object may be destroyed within
        // the second the punch lasts.
        Platform::Handle<Platform::GameObject> target(&holder->Owner());
        m_unlockedTween = Platform::Tweens::FromTo<float>(0.0f, 1.0f, k_revealDuration, [target, base, punch](float t) {
            Platform::GameObject* live = target.Get();
            if (!live) return;
            // The sine crosses zero at every tenth of t, and the second factor shrinks the swing.
            // At t = 0.05 it is 1 * 0.95, adding 0.475 to each axis; at t = 0.15 it is -1 * 0.85,
            // taking off 0.425; at t = 1 nothing is left.
            const float swing = std::sin(t * k_vibrato * std::numbers::pi_v<float>) * (1.0f - t);
            live->GetTransform().SetLocalScale(base + punch * swing);
        });
        m_unlockedTween.SetTarget(&holder->Owner());
    }

    void UnlockableController::PlaySound(const char* effectID) const
    {
        if (m_audioService) m_audioService->PlaySFX(effectID);
    }

    Platform::Vector3 UnlockableController::ViewPosition() const
    {
        UnlockableView* view = m_view.Get();
        return view ? view->GetGameObject().GetTransform().Position() : Platform::Vector3();
    }

    // --- Levelled buildings ---

    UpgradableController::UpgradableController(CoreFramework::LocalDirector* localDirector, UpgradableView* view, UpgradeData upgradeData)
        : UnlockableController(localDirector, view), m_upgradableView(view), m_upgradeData(std::move(upgradeData))
    {
        m_upgradeService = GlobalDirector::FindService<UpgradeService>();
    }

    void UpgradableController::OnDispose()
    {
        if (UpgradableView* view = m_upgradableView.Get()) view->OnUpgradeRequested.Remove(this, &UpgradableController::OnUpgradeRequested);
        UnlockableController::OnDispose();
    }

    void UpgradableController::EnterStateInitialise()
    {
        // Must come before the IsMaxed call below, which looks at this stored level, and before
        // the base method, which picks the next state. Without the service the level is -1 and the
        // building counts as locked.
        m_currentLevel = m_upgradeService ? m_upgradeService->GetCurrentLevel(m_upgradeData) : -1;
        if (UpgradableView* view = m_upgradableView.Get())
        {
            view->SetLevel(m_currentLevel);
            view->ShowUpgradable(!IsMaxed());
        }
        UnlockableController::EnterStateInitialise();
    }

    // Asks the service afresh, while IsMaxed uses the level stored at the last Initialise.
    bool UpgradableController::IsUnlocked() const { return m_upgradeService && m_upgradeService->GetCurrentLevel(m_upgradeData) >= 0; }

    // Levels count from 0, so with three levels the building is maxed at 2. The cast keeps the
    // subtraction signed: an empty list gives -1, which even an unbought building reaches, so it
    // counts as maxed and nothing is offered for sale.
    bool UpgradableController::IsMaxed() const { return m_currentLevel >= static_cast<int32_t>(m_upgradeData.m_levels.size()) - 1; }

    void UpgradableController::EnterStateUnlocked()
    {
        // Upgrade requests are heard only while unlocked; a locked building is bought by tapping
        // it instead.
        if (UpgradableView* view = m_upgradableView.Get()) view->OnUpgradeRequested.Add(this, &UpgradableController::OnUpgradeRequested);
        UnlockableController::EnterStateUnlocked();
    }

    void UpgradableController::ExitStateUnlocked()
    {
        if (UpgradableView* view = m_upgradableView.Get()) view->OnUpgradeRequested.Remove(this, &UpgradableController::OnUpgradeRequested);
        UnlockableController::ExitStateUnlocked();
    }

    // A locked building is at level -1, so this request buys level 0.
    void UpgradableController::OnTappedLocked(const std::string& /*name*/) { OnUpgradeRequested(); }

    void UpgradableController::OnUpgradeRequested()
    {
        PlaySound(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        if (IsMaxed())
            ShowMaxUpgrade();
        else
            UnlockNextLevel();
    }

    void UpgradableController::UnlockNextLevel()
    {
        if (!m_upgradeService) return;
        std::weak_ptr<UpgradableController> weak = Weak(this);
        // The stored level is not raised here; the reload reads it back from the service. The
        // answer may come after the controller is disposed but still referenced, hence the second
        // check beside the weak pointer.
        m_upgradeService->UnlockLevel(m_upgradeData, m_currentLevel + 1, [weak] {
            std::shared_ptr<UpgradableController> live = weak.lock();
            if (live && !live->IsDisposed()) live->m_fsm.ExecuteAction(k_actionReload);
        });
    }
}
