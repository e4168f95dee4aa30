#pragma once

#include "framework/core/Service.h"
#include "framework/data/CurrencyItem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace CoreFramework
{
    class PopupService;
}

namespace Murro
{
    class CategoryService;
    class GameProgressService;
    class TutorialService;

    // The daily reward: a ladder of seven slots that the player climbs one
    // slot per calendar day of play once the tutorial is over, back to the
    // first slot after a day without a claim, round again after the last.
    // Its state is the progress record's ("LogAmount", the slots climbed, and
    // "LogDate", the last claim). The popup shows the whole ladder; the
    // reward flies to the top panel when it closes, and only once it is
    // banked does the ladder move on.
    //
    // Main thread only.
    class DailyRewardService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(DailyRewardService, "Murro.DailyRewardService")

        // Every player's first reward.
        static constexpr int32_t k_firstSlot = 5;
        // The slot whose reward is drawn from the pool when it is shown.
        static constexpr int32_t k_surpriseSlot = 4;

        DailyRewardService();

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // The tutorial is over and no reward was banked today.
        bool IsDailyRewardReady() const;
        // Whether the player's next day of play pays premium currency: never
        // while the tutorial runs; always before the first claim; not after
        // a missed day (the ladder starts again at its first slot).
        bool IsTomorrowPremium() const;
        // The popup when a reward is due, the callback once it is banked; at
        // once when none is due.
        void ShowDailyReward(Platform::Action callback);

        // The ladder (the surprise slot empty) and the surprise pool, their
        // credits and food multiplied by the inhabited enclosures from the
        // first popup of the run on.
        const std::vector<std::optional<CoreFramework::CurrencyItem>>& DailyRewards() const { return m_dailyRewards; }
        const std::vector<CoreFramework::CurrencyItem>& GatchaRewards() const { return m_gatchaRewards; }
        bool IsAdjusted() const { return m_adjusted; }

    private:
        void ShowDailyRewardPopup(Platform::Action callback);
        bool TutorialComplete() const;

        std::vector<std::optional<CoreFramework::CurrencyItem>> m_dailyRewards;
        std::vector<CoreFramework::CurrencyItem> m_gatchaRewards;
        bool m_adjusted = false;
        CoreFramework::PopupService* m_popupService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameProgressService* m_progressService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
