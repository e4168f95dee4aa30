#pragma once

#include "game/model/UpgradeData.h"
#include "overlay/core/ui/FSMController.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"

#include <memory>
#include <string>

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class AudioService;
}

namespace Murro
{
    class CategoryService;
    class GameTransactionService;
    class GameUnlockableService;
    class UnlockableView;
    class UpgradableView;
    class UpgradeService;

    // A tappable building, locked or unlocked: a tap does one thing while
    // locked (usually offers to buy it) and another once unlocked. Enters
    // Initialise through "Next", then "Unlock" or "Lock" as IsUnlocked says;
    // "Reload" runs Initialise again. A building that cannot be improved
    // further stops its pulse.
    //
    // Payment callbacks hold the controller weakly: an answer that comes
    // once the controller is gone does nothing. Main thread only.
    class UnlockableController : public DazudodarUvevoro::FSMController
    {
    public:
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionLock = "Lock";
        static constexpr const char* k_actionUnlock = "Unlock";
        static constexpr const char* k_actionReload = "Reload";
        static constexpr const char* k_stateInitialise = "Initialise";
        static constexpr const char* k_stateLocked = "Locked";
        static constexpr const char* k_stateUnlocked = "Unlocked";
        // The graph every building template runs.
        static constexpr const char* k_animationPath = "Animations/Building";
        static constexpr float k_revealDuration = 1.0f;

        // The tapped object's name, raised by an unlocked building's tap.
        Platform::Event<const std::string&> OnTapped;

        UnlockableController(CoreFramework::LocalDirector* localDirector, UnlockableView* view);

        void RevealUnlocked();

        UnlockableView* GetUnlockableView() const { return m_view.Get(); }
        bool IsMaxedOut() const { return m_maxedOut; }
        // "Initialise", "Locked", "Unlocked", or empty between states (tests, the log).
        std::string CurrentStateName() const;

        virtual bool IsUnlocked() const = 0;
        virtual bool IsMaxed() const = 0;

    protected:
        void OnConstructed() override;
        void OnDispose() override;

        virtual void EnterStateInitialise();
        virtual void EnterStateLocked();
        virtual void ExitStateLocked();
        virtual void EnterStateUnlocked();
        virtual void ExitStateUnlocked();
        virtual void OnTappedLocked(const std::string& name) = 0;
        virtual void OnTappedUnlocked(const std::string& name);

        void PlaySound(const char* effectID) const;
        // Where the building stands, for particles and flying rewards.
        Platform::Vector3 ViewPosition() const;
        // A weak handle on this controller for callbacks that may outlive it.
        template <class T>
        std::weak_ptr<T> Weak(T* self)
        {
            return std::weak_ptr<T>(std::static_pointer_cast<T>(self->shared_from_this()));
        }

        CoreFramework::PopupService* m_popupService = nullptr;
        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameUnlockableService* m_unlockService = nullptr;
        GameTransactionService* m_transactionService = nullptr;
        Platform::Handle<UnlockableView> m_view;
        Platform::RoutineHandle m_routine;
        Platform::Tween m_unlockedTween;
        bool m_maxedOut = false;
    };

    // A building with numbered levels bought one by one through the
    // upgrade service; level -1 is not bought.
    class UpgradableController : public UnlockableController
    {
    public:
        UpgradableController(CoreFramework::LocalDirector* localDirector, UpgradableView* view, UpgradeData upgradeData);

        void OnUpgradeRequested();
        virtual void UnlockNextLevel();
        virtual void ShowMaxUpgrade() {}

        bool IsUnlocked() const override;
        bool IsMaxed() const override;
        int32_t CurrentLevel() const { return m_currentLevel; }
        const UpgradeData& GetUpgradeData() const { return m_upgradeData; }

    protected:
        void OnDispose() override;
        void EnterStateInitialise() override;
        void EnterStateUnlocked() override;
        void ExitStateUnlocked() override;
        void OnTappedLocked(const std::string& name) override;

        Platform::Handle<UpgradableView> m_upgradableView;
        UpgradeService* m_upgradeService = nullptr;
        UpgradeData m_upgradeData;
        int32_t m_currentLevel = -1;
    };
}
