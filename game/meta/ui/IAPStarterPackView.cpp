/*
 * Keeps the starter pack's countdown text in step with the clock. Initialise stores the expiry,
 * and Update works out the time left anew each frame, so no running count can drift. Until
 * Initialise runs, the expiry is the earliest date and the tile reads as last chance.
 */
#include "game/meta/ui/IAPStarterPackView.h"

#include "framework/util/TextUtils.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    void IAPStarterPackView::Initialise(Platform::DateTime expireTime, std::shared_ptr<Platform::Sprite> banner)
    {
        m_expireTime = expireTime;
        // Without a banner the image keeps the sprite it has.
        if (Platform::UI::Image* image = m_banner.Get())
            if (banner) image->SetSprite(std::move(banner));
        UpdateTimer();
    }

    std::string IAPStarterPackView::FormatTimer(Platform::TimeSpan remaining)
    {
        // Tested first, as a past expiry gives a negative span that would otherwise land in the
        // last-day branch.
        if (remaining.Ticks() <= 0) return LocalisationExtension::LocaliseGame(k_lastChance);
        // 30 hours hold one whole day and take the singular format, 50 hours the plural, 23 hours
        // the last-day text below.
        if (remaining.Days() >= 1)
        {
            const std::string format = LocalisationExtension::LocaliseGame(remaining.Days() == 1 ? k_formatDay : k_formatDays);
            return LocalisationExtension::LocaliseGame(k_timer, CoreFramework::TextUtils::GetTimeString(remaining, format));
        }
        const std::string format = LocalisationExtension::LocaliseGame(k_format);
        return LocalisationExtension::LocaliseGame(k_lastDay, CoreFramework::TextUtils::GetTimeString(remaining, format));
    }

    void IAPStarterPackView::UpdateTimer()
    {
        Platform::UI::Label* timer = m_timer.Get();
        if (!timer) return;
        timer->SetText(FormatTimer(m_expireTime - Platform::Time::Now()));
    }

    std::string IAPStarterPackView::TimerText() const
    {
        Platform::UI::Label* timer = m_timer.Get();
        return timer ? timer->GetText() : std::string();
    }
}
