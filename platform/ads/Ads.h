#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Platform
{
    // What one ad request carries beyond the unit: extra key-value pairs for
    // the ad network ("npa" for non-personalised ads).
    struct AdRequest
    {
        std::map<std::string, std::string> extras;
    };

    // The events of a rewarded video. They may arrive on any thread, also
    // inside the call that caused them; none arrives after the ad's Destroy
    // (or its destruction) has returned.
    struct RewardedAdEvents
    {
        std::function<void()> onLoaded;
        std::function<void(const std::string& error)> onFailedToLoad;
        std::function<void(const std::string& error)> onFailedToShow;
        std::function<void()> onOpening;
        std::function<void()> onClosed;
        std::function<void()> onUserEarnedReward;
    };

    class RewardedAd
    {
    public:
        virtual ~RewardedAd() = default;
        virtual void Load(const AdRequest& request) = 0;
        // Shows the loaded video; one that is not loaded fails to show.
        virtual void Show() = 0;
        virtual bool IsLoaded() const = 0;
        virtual void Destroy() = 0;
    };

    // The events of a banner, with the same threading as a video's.
    struct BannerEvents
    {
        std::function<void()> onLoaded;
        std::function<void(const std::string& error)> onFailedToLoad;
    };

    // A banner of the standard size at the bottom of the screen.
    class BannerView
    {
    public:
        virtual ~BannerView() = default;
        virtual void Load(const AdRequest& request) = 0;
        virtual void Show() = 0;
        virtual void Hide() = 0;
        virtual void Destroy() = 0;
    };

    // The advertising platform, as the game reaches it. Its events (the
    // initialisation's completion included) may arrive on another thread:
    // handlers only set state that the main thread reads later.
    class Ads
    {
    public:
        virtual ~Ads() = default;

        // The app pauses while an ad is on screen (one phone system offers the switch).
        virtual void SetAppPauseWhileAdShown(bool pause) = 0;
        virtual void SetChildDirected(bool childDirected) = 0;
        virtual void Initialise(std::function<void()> onComplete) = 0;
        // The consent setting of the mediation network, for the requests that follow.
        virtual void SetMediationConsent(bool consent) = 0;
        virtual std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId, RewardedAdEvents events) = 0;
        virtual std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, BannerEvents events) = 0;

        // The platform the program talks to; made on first use (LocalAds).
        static Ads& Instance();
        // Installs one (tests); null removes it.
        static void Install(std::unique_ptr<Ads> ads);
    };
}
