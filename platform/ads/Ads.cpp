/*
 * Holds the one advertising platform in a function-local static and builds a LocalAds on demand
 * whenever none is installed.
 */
#include "platform/ads/Ads.h"

#include "platform/ads/LocalAds.h"

namespace Platform
{
    namespace
    {
        std::unique_ptr<Ads>& Installed()
        {
            static std::unique_ptr<Ads> ads;
            return ads;
        }
    }

    Ads& Ads::Instance()
    {
        std::unique_ptr<Ads>& installed = Installed();
        if (!installed)
        {
            auto local = std::make_unique<LocalAds>();
            local->SetFillSeconds(LocalAds::k_programFillSeconds);
            local->SetPlaySeconds(LocalAds::k_programPlaySeconds);
            installed = std::move(local);
        }
        return *installed;
    }

    // The platform held before is destroyed here, so references from Instance() end with it.
    void Ads::Install(std::unique_ptr<Ads> ads) { Installed() = std::move(ads); }
}
