#pragma once

#include "framework/core/Service.h"
#include "game/meta/TutorialIdentifiers.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace CoreFramework
{
    class BankService;
    class CurrencyItem;
    class ServiceSupplier;
    class PopupService;
    class PopupView;
}

namespace DazudodarUvevoro
{
    class FirstEncounterService;
    class MetricsService;
}

namespace Murro
{
    class AnimalService;
    class GameProgressService;
    class TutorialPopup;

    // Behind every tutorial step, quest hint and story dialogue: scenes call
    // it at the moment a step belongs to, and it decides whether the step is
    // still due, shows it (a script dialogue "Metadata/Tutorial/{id}" in
    // "TutorialPopup", or the popup template of the step's id), records it,
    // and calls back with whether anything showed. It also answers the
    // onboarding questions of the park's rules, keeps the two story slots
    // (main, ranking) and ends the tutorial.
    //
    // It keeps no state of its own: the tutorial flag, the stories and the
    // quests live in the progress record (cloud), the steps seen in the
    // first-encounter counts (device).
    //
    // Main thread only.
    class TutorialService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(TutorialService, "Murro.TutorialService")

        using Callback = std::function<void()>;
        using BoolCallback = std::function<void(bool)>;

        static constexpr const char* k_filePathFormat = "Metadata/Tutorial/{0}";
        static constexpr const char* k_keyPanels = "Panels";
        // The end of the tutorial pays its credits, flying from the screen's centre.
        static constexpr const char* k_tutorialEndCurrency = "credits";
        static constexpr int32_t k_tutorialEndAmount = 3000;
        static constexpr const char* k_newBabyCurrency = "food";
        static constexpr int32_t k_newBabyAmount = 250;
        static constexpr const char* k_keyRankingLevelUp = "RankingLevelUp";
        static constexpr const char* k_keyRankingTop = "RankingTop";
        static constexpr const char* k_speakerMayor = "Mayor";
        static constexpr const char* k_speakerMayorHappy = "MayorHappy";

        // Raised when the tutorial has just been completed here.
        Platform::Event<> OnTutorialCompleted;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // --- queries ---
        bool IsTutorialComplete() const;
        // Without the first-encounter counts nothing counts as seen.
        bool IsEncountered(const std::string& eventID) const;
        // The tutorial is over, or both droppings steps have been seen.
        bool IsDroppingDone() const;
        bool IsQuestDone(std::string_view eventID) const;
        // The tutorial is over and more than 10 animals were captured.
        bool IsPlayerEngaged() const;
        // The slot's value; a slot not yet made reads 0.
        int32_t GetStoryProgress(int32_t storyIndex) const;

        // --- stories ---
        void InitialiseStories();
        // Slot 0 becomes 1 once the park holds more than 40 animals; a save
        // is requested unless the slot was set before.
        void UpdateMainStoryProgress();
        // The ranking story once the park holds 5 animals, then the ranking-up
        // dialogues whenever the zoo's rating rises; the callback after them.
        void UpdateRankingStoryProgress(Callback callback);
        TutorialPopup* ShowStory(const std::string& storyID, Callback callback);

        // --- display primitives ---
        // The script dialogue; the id is marked when it is dismissed. A
        // missing or unreadable script calls back at once, marks nothing and answers none.
        TutorialPopup* DisplayTutorialPopup(const std::string& eventID, Callback callback);
        // The popup template of that id, marking nothing.
        CoreFramework::PopupView* ShowTutorialPopup(const std::string& eventID, Callback callback);
        // The script while the tutorial runs and the id is unseen (logged); false at once otherwise.
        TutorialPopup* TryTutorialEncounter(const std::string& eventID, BoolCallback callback);
        // The popup while the id is unseen (logged), marked on dismissal; false at once otherwise.
        CoreFramework::PopupView* ShowFirstEncounterPopup(const std::string& eventID, BoolCallback callback);
        // The same, only while the tutorial runs.
        CoreFramework::PopupView* TryTutorialPopup(const std::string& eventID, BoolCallback callback);
        CoreFramework::PopupView* TryTutorialPopup(const std::string& eventID, Callback callback);
        // Once per player: the quest's place is saved in the progress record.
        CoreFramework::PopupView* ShowQuestPopup(const std::string& eventID, Callback callback);
        // An analytics event named by the id in lower case.
        void LogMetricsEvent(const std::string& eventID);

        // --- the steps (see TutorialSteps.cpp) ---
        void ShowGameStarted(BoolCallback callback);
        void ShowDropping(Callback callback);
        void ShowCleaned(BoolCallback callback);
        void ShowCategoryBank(Callback callback);
        void ShowCategoryBanked(BoolCallback callback);
        void ShowFieldTrip();
        void ShowTracking(int32_t chances, Callback callback);
        void ForceTracking(int32_t chances, Callback callback);
        void ShowTrackingEnd(int32_t tracks, BoolCallback callback);
        void ForceTrackingEnd();
        void ShowTrackingFail(Callback callback);
        void ShowTagging();
        void ShowTaggingFailed(BoolCallback callback);
        void ShowCounting();
        void ShowProtecting(Callback callback);
        TutorialPopup* ShowNewAnimal();
        void ShowBreeding(BoolCallback callback);
        TutorialPopup* ShowNewBaby();
        // The last step: its dismissal ends the tutorial.
        void ShowBabyFed();
        void ShowFullPen();
        void ShowCollection(Callback callback);
        void ShowDnaEnclosure();
        void ShowDnaIncubator();
        void ShowDnaDrilling(Callback callback);
        TutorialPopup* ShowVillainNewAnimal();
        void ShowDailyReward(Callback callback);

    private:
        // Flag, mark, credits, daily reward: the end of the tutorial.
        void CompleteTutorial();
        // The first daily reward, right after the tutorial's credits.
        void OfferFirstDailyReward();
        // Deposits the reward at once, pending while it flies from the
        // screen's centre; the landing flushes it, then calls back.
        void PayFromCentre(const CoreFramework::CurrencyItem& reward, Callback landed);
        void ShowRankingUp(Callback callback);
        // A dialogue of one panel built in code.
        TutorialPopup* ShowSinglePanel(const std::string& leftSpeaker, const std::string& text, Callback callback);
        void ShowStatsPanel(Callback callback);
        CoreFramework::ServiceSupplier* Services() const;

        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalService* m_animalService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        GameProgressService* m_gameProgressService = nullptr;
        DazudodarUvevoro::FirstEncounterService* m_firstEncounterService = nullptr;
        CoreFramework::BankService* m_bankService = nullptr;
        // The tutorial's last popup while it waits or shows: a second fed
        // baby before it closes queues no second end.
        Platform::Handle<CoreFramework::PopupView> m_endPopup;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
