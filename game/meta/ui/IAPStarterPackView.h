#pragma once

#include "game/meta/ui/IAPProductView.h"
#include "platform/core/DateTime.h"

#include <memory>

namespace Platform
{
    class Sprite;
}

namespace Platform::UI
{
    class Image;
}

namespace Murro
{
    // The starter pack's tile: its banner and the time left of its offer,
    // counted down every frame; once the offer has run out it shows its
    // last-chance text.
    class IAPStarterPackView : public IAPProductView
    {
    public:
        PLATFORM_TYPE(IAPStarterPackView, "Murro.IAPStarterPackView")

        static constexpr const char* k_timer = "StarterPackTimer";
        static constexpr const char* k_lastDay = "StarterPackLastDay";
        static constexpr const char* k_lastChance = "StarterPackLastChance";
        static constexpr const char* k_formatDay = "StarterPackTimeFormatDay";
        static constexpr const char* k_formatDays = "StarterPackTimeFormatDays";
        static constexpr const char* k_format = "StarterPackTimeFormat";

        using IAPProductView::Initialise;
        void Initialise(Platform::DateTime expireTime, std::shared_ptr<Platform::Sprite> banner);
        Platform::DateTime ExpireTime() const { return m_expireTime; }
        std::string TimerText() const;
        // The timer's text for the time left.
        static std::string FormatTimer(Platform::TimeSpan remaining);

        Platform::Handle<Platform::UI::Label> m_timer;
        Platform::Handle<Platform::UI::Image> m_banner;

    protected:
        void Update() override { UpdateTimer(); }

    private:
        void UpdateTimer();

        Platform::DateTime m_expireTime = Platform::DateTime::MinValue();
    };
}
