#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/ui/PopupView.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Murro
{
    class RewardView;

    // The daily reward's popup ("DailyReward"): the ladder's seven days,
    // those climbed marked done and today's marked current.
    class DailyRewardView : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(DailyRewardView, "Murro.DailyRewardView")

        static constexpr const char* k_popupID = "DailyReward";
        static constexpr const char* k_stateDone = "Done";
        static constexpr const char* k_stateCurrent = "Current";
        static constexpr const char* k_textDay = "DailyRewardDay";
        static constexpr const char* k_textSurprise = "DailyRewardSurprise";
        static constexpr const char* k_surpriseIcon = "Surprise";
        static constexpr const char* k_animationPath = "Animations/RewardSlot";

        static void RegisterTemplate();

        void SetCurrentDay(int32_t day) { m_currentDay = day; }
        int32_t CurrentDay() const { return m_currentDay; }
        // Slot i shows reward i with its day number; today's slot is
        // "Current", the earlier ones "Done", the later ones as they are.
        void SetRewards(const std::vector<std::optional<CoreFramework::CurrencyItem>>& rewards);

        // The slot widgets, in order.
        std::vector<Platform::Handle<RewardView>> m_rewards;

    private:
        int32_t m_currentDay = 0;
    };
}
