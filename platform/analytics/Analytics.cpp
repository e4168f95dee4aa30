/*
 * Keeps the one analytics platform in a function-local static and fills it with a LocalAnalytics
 * when none is installed.
 */
#include "platform/analytics/Analytics.h"

#include "platform/analytics/LocalAnalytics.h"

namespace Platform
{
    namespace
    {
        std::unique_ptr<Analytics>& Installed()
        {
            static std::unique_ptr<Analytics> analytics;
            return analytics;
        }
    }

    Analytics& Analytics::Instance()
    {
        std::unique_ptr<Analytics>& installed = Installed();
        if (!installed) installed = std::make_unique<LocalAnalytics>();
        return *installed;
    }

    // Destroys the platform held before, so references from Instance() end here.
    void Analytics::Install(std::unique_ptr<Analytics> analytics) { Installed() = std::move(analytics); }
}
