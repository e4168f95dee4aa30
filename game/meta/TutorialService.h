#pragma once

#include "framework/core/Service.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace DazudodarUvevoro
{
    class FirstEncounterService;
}

namespace Murro
{
    class AnimalService;
    class GameProgressService;

    // The onboarding questions the park's rules ask (is the tutorial over,
    // has a step been seen, is the droppings step behind the player, is the
    // player engaged) and the two story slots of the progress record. It
    // keeps no state of its own: the tutorial flag and the stories live in
    // the progress record, the steps seen in the first-encounter counts of
    // the device. The dialogues of the tutorial steps come with the tutorial
    // itself.
    //
    // Main thread only.
    class TutorialService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(TutorialService, "Murro.TutorialService")

        static constexpr const char* k_tutorialDropping = "Tutorial_Dropping";
        static constexpr const char* k_tutorialCleaned = "Tutorial_Cleaned";
        static constexpr int32_t k_indexMain = 0;
        static constexpr int32_t k_indexRanking = 1;
        static constexpr int32_t k_progressNone = 0;
        static constexpr int32_t k_progressReach40 = 1;
        // The main story is reached once the park holds more than this many animals.
        static constexpr int32_t k_mainThreshold = 40;
        // The player counts as engaged after more than this many captures.
        static constexpr int32_t k_engagedCaptures = 10;
        static constexpr std::array<std::string_view, 4> k_tutorialQuests = {"Tutorial_Collection", "Tutorial_DNAEnclosure",
                                                                             "Tutorial_DNAIncubator", "Tutorial_DNADrilling"};

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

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

        // Makes the two story slots.
        void InitialiseStories();
        // Slot 0 becomes 1 once the park holds more than 40 animals; a save
        // is requested unless the slot was set before.
        void UpdateMainStoryProgress();

    private:
        GameProgressService* m_gameProgressService = nullptr;
        AnimalService* m_animalService = nullptr;
        DazudodarUvevoro::FirstEncounterService* m_firstEncounterService = nullptr;
    };
}
