#pragma once

#include "platform/ads/Ads.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    // The advertising stand-in. Its answers come on a thread of its own, as
    // a phone's ad network's do, each once its delay has passed on the
    // platform's unscaled clock, in the order they fell due. Tests script
    // whether the network fills video and banner requests, how long a fill
    // takes and a video plays, and how the player watches it. Every request
    // is logged and appended to the file k_recordFileName in the data folder.
    class LocalAds : public Ads
    {
    public:
        static constexpr const char* k_recordFileName = "ads.log";

        enum class Watch
        {
            // Opens, the reward is earned, then it closes.
            ToTheEnd,
            // Opens and closes, and the reward comes after the close.
            RewardAfterClose,
            // Opens and closes without the reward.
            ClosedEarly,
            // Fails to show.
            FailsToShow,
        };

        // What the program's own stand-in takes: a fill in about a second, a video of a few.
        static constexpr double k_programFillSeconds = 1.0;
        static constexpr double k_programPlaySeconds = 4.0;

        LocalAds();
        ~LocalAds() override;

        void SetAppPauseWhileAdShown(bool pause) override;
        void SetChildDirected(bool childDirected) override;
        void Initialise(std::function<void()> onComplete) override;
        void SetMediationConsent(bool consent) override;
        std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId, RewardedAdEvents events) override;
        std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, BannerEvents events) override;

        // --- script (tests) ---
        void SetVideoFill(bool fill);
        void SetBannerFill(bool fill);
        void SetWatch(Watch watch);
        // How long a load takes to answer, and a video plays from its
        // opening to its reward and close (both 0 unless set).
        void SetFillSeconds(double seconds);
        void SetPlaySeconds(double seconds);
        // Blocks until every answer that is due by the platform's clock has
        // been delivered; later ones wait for the clock.
        void WaitIdle();

        // --- what was asked, for tests ---
        // "Initialise", "CreateRewardedAd <unit>", "LoadRewardedAd <unit> npa=1", "ShowRewardedAd <unit>", ...
        std::vector<std::string> Requests() const;
        // The requests that start with the text.
        std::vector<std::string> RequestsStartingWith(const std::string& prefix) const;
        bool IsChildDirected() const;
        bool IsInitialised() const;
        // Banners shown and not hidden or destroyed since.
        int VisibleBanners() const;

        struct Core;

    private:
        std::shared_ptr<Core> m_core;
    };
}
