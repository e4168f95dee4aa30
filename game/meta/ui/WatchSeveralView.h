#pragma once

#include "framework/data/CurrencyItem.h"
#include "game/meta/ui/WatchComponent.h"

namespace CoreFramework
{
    class ProgressBar;
}

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Platform::UI
{
    class Button;
    class Label;
}

namespace Murro
{
    class GameProgressService;
    class GameSettingsService;

    // Watch several videos for a premium reward: each watched video counts
    // (saved in the progress record's m_watchedShop, across restarts); once
    // the count reaches the requirement the watch button hides and the
    // reward can be collected; a count past the requirement keeps its excess.
    class WatchSeveralView : public WatchComponent
    {
    public:
        PLATFORM_TYPE(WatchSeveralView, "Murro.WatchSeveralView")

        static constexpr const char* k_progressFormat = "{0} / {1}";

        void SetAmount(int32_t amount);
        void OnCollectReward();
        int32_t Current() const { return m_current; }
        int32_t WatchRequired() const { return m_watchRequired; }
        const CoreFramework::CurrencyItem& Reward() const { return m_reward; }
        bool CanCollect() const;

        Platform::Handle<CoreFramework::ProgressBar> m_progressBar;
        Platform::Handle<Platform::UI::Button> m_collectButton;
        Platform::Handle<Platform::UI::Label> m_watchText;
        Platform::Handle<Platform::UI::Label> m_collectText;

    protected:
        void Initialise() override;
        void OnAdWatched(bool success) override;
        void OnDestroy() override;

    private:
        void OnCollected();
        void ShowCount(int32_t count);

        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        GameProgressService* m_progressService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        CoreFramework::CurrencyItem m_reward;
        int32_t m_watchRequired = 2;
        int32_t m_current = 0;
        bool m_initialised = false;
    };
}
