#pragma once

#include "framework/core/Service.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Murro
{
    class GameProgressService;
    class TutorialService;

    // The daily reward: a ladder of seven slots that the player climbs one
    // slot per calendar day of play once the tutorial is over, back to the
    // first slot after a day without a claim. Its state is the progress
    // record's ("LogAmount", the slots climbed, and "LogDate", the last
    // claim). What is built of it so far is the question the start-up's
    // reminders ask; the popup that grants the reward comes with the shop.
    //
    // Main thread only.
    class DailyRewardService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(DailyRewardService, "Murro.DailyRewardService")

        // The currency of each slot; the fifth is a surprise drawn when it is shown.
        static constexpr std::array<std::string_view, 7> k_dailyRewardCurrencies = {"food", "premium", "credits", "shard", "", "premium", "premium"};
        static constexpr std::array<int32_t, 7> k_dailyRewardAmounts = {10, 1, 200, 10, 0, 5, 10};
        // Every player's first reward.
        static constexpr int32_t k_firstSlot = 5;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // Whether the player's next day of play pays premium currency: never
        // while the tutorial runs; always before the first claim; not after
        // a missed day (the ladder starts again at its first slot).
        bool IsTomorrowPremium() const;

    private:
        GameProgressService* m_progressService = nullptr;
        TutorialService* m_tutorialService = nullptr;
    };
}
