#pragma once

#include "overlay/core/ui/SceneFSMController.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

#include <memory>
#include <string>

namespace CoreFramework
{
    class PopupService;
}

namespace Murro
{
    class AnimalData;
    class AnimalService;
    class BabyController;
    class BabyItemView;
    class BabyModel;
    class CategoryData;
    class CategoryService;
    class GameSettingsService;
    class GameTransactionService;
    class RewardService;
    class TutorialService;

    // The baby's detail panel, by the baby's stage: hungry (feed it, or all
    // hungry babies of the enclosure at once), asleep after a feed (the
    // wake-up countdown with its skip price), grown (release it to the wild
    // or move it into the enclosure). The scene shows or hides it, hands it
    // the tapped baby and listens to its close and transfer requests.
    //
    // Deferred answers hold the panel weakly; the rules they pay for run
    // without it. Main thread only.
    class BabyItemController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_actionReload = "Reload";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionPending = "Pending";
        static constexpr const char* k_actionReady = "Ready";
        static constexpr const char* k_stateInitialise = "Initialise";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_statePending = "Pending";
        static constexpr const char* k_stateReady = "Ready";

        Platform::Event<> OnCloseRequested;
        Platform::Event<const std::shared_ptr<BabyModel>&> OnTransferRequested;

        BabyItemController(CoreFramework::LocalDirector* localDirector, BabyItemView* view);

        void ShowPanel(bool show);
        void SetBaby(BabyController* baby);
        void OnBackButtonRequest() override;

        BabyController* GetBaby() const;
        bool IsTimerPaused() const { return m_pauseTimer; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateInitialise();
        void EnterStateIdle();
        void ExitStateIdle();
        void EnterStatePending();
        void UpdateStatePending();
        void ExitStatePending();
        void EnterStateReady();
        void ExitStateReady();
        void Subscribe(const char* state, bool subscribe);

        void OnFeedPressed();
        void OnFeedAllPressed();
        void OnWakePressed();
        void OnInfoPressed();
        void OnReleasePressed();
        void OnTransferPressed();
        void OnCannotTransferPressed();
        void PlaySFX(const char* sound) const;
        Platform::TimeSpan FeedLeft() const;
        std::shared_ptr<BabyModel> Model() const;
        std::shared_ptr<AnimalData> Species() const;
        std::weak_ptr<BabyItemController> Weak();

        Platform::Handle<BabyItemView> m_view;
        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalService* m_animalService = nullptr;
        RewardService* m_rewardService = nullptr;
        CategoryService* m_categoryService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        GameTransactionService* m_transactionService = nullptr;
        std::weak_ptr<CoreFramework::Controller> m_babyController;
        std::shared_ptr<CategoryData> m_categoryData;
        bool m_pauseTimer = false;
    };
}
