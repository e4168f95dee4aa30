#pragma once

#include "overlay/core/ui/FSMController.h"
#include "platform/core/DateTime.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <memory>
#include <string>

namespace CoreFramework
{
    class BankService;
    class PopupService;
    class PopupView;
    class SceneService;
}

namespace DazudodarUvevoro
{
    class AudioService;
    class MetricsService;
}

namespace Murro
{
    class AnimalData;
    class AnimalService;
    class CategoryData;
    class CategoryService;
    class GameProgressService;
    class GameTransactionService;
    class IncubatorModel;
    class IncubatorPopupView;
    class IncubatorView;
    class SampleItemView;
    class TutorialService;

    // The enclosure's incubator: a tap opens its popup of DNA sample cards;
    // a card's incubate request, once confirmed (buying missing tokens with
    // premium), hatches a baby of the species over its incubation time,
    // which the player may skip; once done a tap (or the card's confirm)
    // collects the baby and starts the incubation ceremony. The saved state
    // is the enclosure's incubator record, fetched anew whenever it is read.
    //
    // Every deferred answer holds the incubator weakly: one disposed
    // meanwhile (its scene left, or reloaded after a shop detour) still
    // starts what was paid for but shows nothing. Main thread only.
    class IncubatorController : public DazudodarUvevoro::FSMController
    {
    public:
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionReady = "Ready";
        static constexpr const char* k_actionIncubate = "Incubate";
        static constexpr const char* k_actionReload = "Reload";
        static constexpr const char* k_stateInitialise = "Initialise";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateActive = "Active";
        static constexpr const char* k_stateReady = "Ready";
        static constexpr float k_skipTime = 1.0f;
        static constexpr const char* k_eventIncubateSkipped = "incubate_skipped";

        IncubatorController(CoreFramework::LocalDirector* localDirector, IncubatorView* view, std::shared_ptr<CategoryData> categoryData);

        // Re-initialises an open popup, then reloads.
        void Refresh();
        void StopTutorial();
        // The not-enough-tokens hint of the species.
        std::string GetTokenMissingToast(const std::string& animalID) const;

        IncubatorModel* GetIncubatorModel() const;
        IncubatorPopupView* GetPopupView() const { return m_popupView.Get(); }
        SampleItemView* GetActiveSample() const { return m_activeSample.Get(); }
        bool IsTimerPaused() const { return m_pauseTimer; }

        // The confirmed incubation of the species (the popup's answer).
        void OnIncubateConfirmed(const std::string& animalID);

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateInitialise();
        void EnterStateIdle();
        void ExitStateIdle();
        void EnterStateActive();
        void UpdateStateActive();
        void ExitStateActive();
        void EnterStateReady();
        void SubscribeTap(void (IncubatorController::*handler)(), bool subscribe);

        void OpenPopup();
        void OnPopupClosed(CoreFramework::PopupView* popup);
        void RegisterActiveSample();
        void OnDrillRequested();
        void OnIncubateRequested(const std::string& animalID);
        void OnSkipRequested();
        void OnSkipAnswered(Platform::TimeSpan timeLeft, Platform::TimeSpan skipped);
        void OnCollectRequested();
        void PlaySFX(const char* sound) const;
        std::weak_ptr<IncubatorController> Weak();

        CoreFramework::BankService* m_bankService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        AnimalService* m_animalService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameProgressService* m_progressService = nullptr;
        GameTransactionService* m_transactionService = nullptr;
        Platform::Handle<IncubatorView> m_incubatorView;
        std::shared_ptr<CategoryData> m_categoryData;
        Platform::Handle<IncubatorPopupView> m_popupView;
        Platform::Handle<SampleItemView> m_activeSample;
        bool m_pauseTimer = false;
        Platform::Tween m_skipTween;
    };
}
