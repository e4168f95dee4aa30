#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Murro
{
    // The ids of the onboarding steps and stories (each a tutorial script
    // "Metadata/Tutorial/{id}" or a popup template of that id), the story
    // slots of the progress record and their thresholds.
    struct TutorialIdentifiers
    {
        static constexpr const char* k_gameStarted = "Tutorial_GameStart";
        static constexpr const char* k_dropping = "Tutorial_Dropping";
        static constexpr const char* k_cleaned = "Tutorial_Cleaned";
        static constexpr const char* k_bank = "Tutorial_Bank";
        static constexpr const char* k_banked = "Tutorial_Banked";
        static constexpr const char* k_fieldTrip = "Tutorial_FieldTrip";
        static constexpr const char* k_tracking = "Tutorial_Tracking";
        static constexpr const char* k_trackingEnd = "Tutorial_TrackingEnd";
        static constexpr const char* k_trackingFail = "Tutorial_TrackingFail";
        static constexpr const char* k_tagging = "Tutorial_Tagging";
        static constexpr const char* k_taggingFailed = "Tutorial_TagFail";
        static constexpr const char* k_newAnimal = "Tutorial_NewAnimal";
        static constexpr const char* k_breeding = "Tutorial_Breeding";
        static constexpr const char* k_newBaby = "Tutorial_NewBaby";
        static constexpr const char* k_tutorialEnd = "Tutorial_Finishing";
        static constexpr const char* k_fullPen = "Tutorial_FullPen";
        static constexpr const char* k_counting = "Tutorial_Counting";
        static constexpr const char* k_protecting = "Tutorial_Protecting";
        static constexpr const char* k_collection = "Tutorial_Collection";
        static constexpr const char* k_dnaEnclosure = "Tutorial_DNAEnclosure";
        static constexpr const char* k_dnaIncubator = "Tutorial_DNAIncubator";
        static constexpr const char* k_dnaDrilling = "Tutorial_DNADrilling";
        static constexpr const char* k_dailyReward = "Tutorial_DailyReward";
        static constexpr const char* k_storyReached40 = "Story_Reach40";
        static constexpr const char* k_storyRanking1 = "Story_Ranking1";
        static constexpr const char* k_storyRanking2 = "Story_Ranking2";
        static constexpr const char* k_storyPettingZoo = "Story_PettingZoo";
        static constexpr const char* k_storyPettingZooWelcome = "Story_PettingZooWelcome";
        static constexpr std::array<std::string_view, 4> k_storyVillainNewAnimal = {"Villain_NewAnimal1", "Villain_NewAnimal2",
                                                                                    "Villain_NewAnimal3", "Villain_NewAnimal4"};
        // A quest is saved by its place in this list.
        static constexpr std::array<std::string_view, 4> k_tutorialQuests = {"Tutorial_Collection", "Tutorial_DNAEnclosure",
                                                                             "Tutorial_DNAIncubator", "Tutorial_DNADrilling"};

        static constexpr int32_t k_indexMain = 0;
        static constexpr int32_t k_indexRanking = 1;
        static constexpr int32_t k_progressNone = 0;
        static constexpr int32_t k_progressReach40 = 1;
        static constexpr int32_t k_progressRanked = 1;
        // The main story is reached once the park holds more than this many animals.
        static constexpr int32_t k_mainThreshold = 40;
        // The ranking story starts once the park holds more than this many.
        static constexpr int32_t k_rankThreshold = 4;
        // The player counts as engaged after more than this many captures.
        static constexpr int32_t k_engagedCaptures = 10;
    };
}
