#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/ui/PopupView.h"
#include "platform/core/Event.h"
#include "platform/engine/Tween.h"

#include <cstdint>
#include <string>

namespace Platform::UI
{
    class Label;
}

namespace CoreFramework
{
    class StateComponent;
}

namespace Murro
{
    class WatchComponent;

    // The reward popup ("Reward"): the amount counts up to the reward over
    // a second, and in its "double" state a watched ad doubles it. The
    // reward service has banked the reward before the popup shows, banks
    // the added half when it is doubled and flies GetReward once the popup
    // has been dismissed.
    class PopupRewardView : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupRewardView, "Murro.PopupRewardView")

        // The amount a watched ad added to the reward.
        Platform::Event<const CoreFramework::CurrencyItem&> OnDoubled;

        static constexpr const char* k_popupID = "Reward";
        static constexpr const char* k_stateNone = "none";
        static constexpr const char* k_stateDouble = "double";
        static constexpr const char* k_keyRewardPopup = "RewardPopup";
        static constexpr const char* k_keyDoubleButton = "RewardDoubleButton";
        static constexpr const char* k_watchButton = "WatchButton";
        static constexpr float k_countTime = 1.0f;

        // The template, built in code, under "Prefabs/Popups/" + id.
        static void RegisterTemplate(const std::string& popupID = k_popupID);

        // Shows the watch-to-double button ("double") or hides it ("none").
        void EnableDouble(bool enable);
        // Counts the shown amount from the previous reward's value up to this one's.
        void SetReward(const CoreFramework::CurrencyItem& rewardItem);
        const CoreFramework::CurrencyItem& GetReward() const { return m_rewardItem; }
        // After a watched ad: twice the reward, and no more offer.
        void DoubleCurrency();

        int32_t ShownAmount() const { return m_shownAmount; }
        std::string RewardText() const;
        bool IsCounting() const { return m_displayTween.IsActive(); }

        void SetParts(Platform::UI::Label* rewardText, CoreFramework::StateComponent* stateComponent, WatchComponent* watchComponent);

    protected:
        void InitialiseInternal() override;
        void OnDestroy() override;
        // Not while its ad plays: the reward would be banked undoubled.
        void OnBackPressed() override;

    private:
        void ShowAmount(int32_t amount);
        void OnWatchingChanged(bool watching);

        Platform::Handle<Platform::UI::Label> m_rewardText;
        Platform::Handle<CoreFramework::StateComponent> m_stateComponent;
        Platform::Handle<WatchComponent> m_watchComponent;
        CoreFramework::CurrencyItem m_rewardItem;
        Platform::Tween m_displayTween;
        int32_t m_shownAmount = 0;
    };
}
