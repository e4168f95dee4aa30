#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "overlay/core/AdsData.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class BannerView;
    class RewardedAd;
    struct AdRequest;
}

namespace DazudodarUvevoro
{
    class ConnectionService;
    class LoginService;

    // Rewarded videos, whose caller learns whether the player earned the
    // reward, and a banner at the bottom of the screen. Up to two videos are
    // kept loaded ahead (the one to show next and one more); every request
    // carries the player's ad consent; ads can be switched off for the rest
    // of the run. Registered only when the build enables ads: callers look
    // it up and allow for its absence.
    //
    // The ad platform's events may come on another thread: they only set
    // flags and the video index, and every answer, load and banner change
    // happens in the next update on the main thread.
    class AdService : public CoreFramework::Service, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(AdService, "DazudodarUvevoro.AdService")

        using VideoCallback = std::function<void(bool rewarded)>;

        static constexpr const char* k_keyAdAttempt = "AdAttempt";
        static constexpr int k_maxVideos = 2;
        static constexpr const char* k_testVideo = "ca-app-pub-3940256099942544/5224354917";
        static constexpr const char* k_testBanner = "ca-app-pub-3940256099942544/6300978111";
        static constexpr const char* k_keyNonPersonalised = "npa";

        AdService();
        ~AdService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        void ServiceUpdate() override;

        // The callback gets true only when the player earned the reward; false
        // at once offline, without a loaded video, or while another video is
        // on screen.
        void ShowRewardedAd(VideoCallback callback);
        bool AreRewardedAdsReady() const;
        bool IsRewardedAdReady() const { return AreRewardedAdsReady(); }
        // The pending callback is never called.
        void CancelRewardedCallback() { m_videoCallback = nullptr; }

        void ShowBanner();
        void HideBanner();
        void RequestBannerAd() { m_bannerRequested = true; }
        void DestroyBannerAd();
        void DisableAds();
        void EnableAds();
        bool AreAdsDisabled() const { return m_disabled; }
        bool IsBannerVisible() const { return m_bannerVisible; }

        // The remote setting "VideoAdSpacing"; the service itself does not read it.
        void SetAdSpacing(int spacing) { m_adSpacing = spacing; }
        int m_adSpacing = 0;

        // Interstitials are not offered.
        bool AreInterstitialAdsReady() const { return false; }
        void ShowInterstitial(Platform::Action callback);
        void CancelInterstitialCallback() { m_interstitialCallback = nullptr; }

        // --- ISavable: {"AdAttempt"} ---
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        void Clear() override;

        // --- state ---
        const AdsData& GetAdsData() const { return m_adsData; }
        int AdIndex() const;
        size_t RewardedAdCount() const { return m_rewardedAds.size(); }
        int CurrentAttempt() const { return m_currentAttempt; }

    private:
        // What the platform's threads write and the update reads.
        struct PlatformEvents
        {
            std::atomic<bool> m_initialised{false};
            std::atomic<bool> m_videoClosed{false};
            std::atomic<bool> m_videoRewarded{false};
            std::atomic<bool> m_videoOpened{false};
            std::atomic<int> m_adIndex{0};
            // The banner (by the number it was made with) that loaded or failed last.
            std::atomic<int> m_bannerLoaded{-1};
            std::atomic<int> m_bannerFailed{-1};
        };

        void CreateAndLoadRewardedAd();
        Platform::AdRequest CreateAdRequest() const;
        bool PersonalisedAds() const;
        void CreateBanner();
        void HideAndDestroyBanner();

        LoginService* m_loginService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        AdsData m_adsData;
        bool m_disabled = false;
        std::vector<std::unique_ptr<Platform::RewardedAd>> m_rewardedAds;
        VideoCallback m_videoCallback;
        Platform::Action m_interstitialCallback;
        int m_currentAttempt = 0;
        std::unique_ptr<Platform::BannerView> m_bannerView;
        bool m_bannerVisible = false;
        bool m_bannerRequested = false;
        int m_bannerNumber = 0;
        std::shared_ptr<PlatformEvents> m_events = std::make_shared<PlatformEvents>();
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
