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
        if (!installed) installed = std::make_unique<LocalAds>();
        return *installed;
    }

    void Ads::Install(std::unique_ptr<Ads> ads) { Installed() = std::move(ads); }
}
