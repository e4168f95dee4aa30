#pragma once

#include "framework/data/CurrencyItem.h"
#include "game/meta/ui/WatchComponent.h"

namespace CoreFramework
{
    class BankService;
    class PopupService;
}

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Platform::UI
{
    class Label;
}

namespace Murro
{
    // Watch a video for a fixed reward: asked first (unless the scene says
    // not to), paid into the bank when the video was watched to its end,
    // then shown in an information popup (unless the scene says not to).
    class WatchForRewardView : public WatchComponent
    {
    public:
        PLATFORM_TYPE(WatchForRewardView, "Murro.WatchForRewardView")

        static constexpr const char* k_rewardFormat = "+{0}";

        Platform::Event<const CoreFramework::CurrencyItem&> OnRewarded;

        void OnWatchAd() override;
        virtual CoreFramework::CurrencyItem GetReward() const { return m_currencyItem; }
        virtual void ShowRewardPopup();
        std::string RewardDisplay() const;

        // Set in the scene.
        CoreFramework::CurrencyItem m_currencyItem;
        Platform::Handle<Platform::UI::Label> m_rewardDisplay;
        bool m_showConfirmationPopup = true;
        bool m_showRewardedPopup = true;

    protected:
        void Initialise() override;
        void OnDestroy() override;

        CoreFramework::BankService* m_bankService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;

    private:
        void OnReward();
        bool m_initialised = false;
    };
}
