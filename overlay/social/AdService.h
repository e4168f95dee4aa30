#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "overlay/core/AdsData.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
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
    class LegalService;
    class LoginService;

    // Rewarded videos, whose caller learns whether the player earned the
    // reward, and a banner at the bottom of the screen. Up to two videos are
    // kept loaded ahead (the one to show next and one more); every request
    // carries the player's ad consent; ads can be switched off for the rest
    // of the run. Registered only when the build enables ads: callers look
    // it up and allow for its absence.
    //
    // The ad platform's events may come on another thread: they are handed
    // to the main thread in the order they came and handled in the next
    // update, where every answer, load and banner change happens. Only the
    // shown video's close or failure to show answers its caller, with the
    // reward counted when its event was handled by then; a video loading
    // ahead that fails is skipped and replaced.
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
        // offline, without a loaded video, or while another video is on
        // screen. A player not yet asked about personalised ads is asked first.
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
        int AdIndex() const { return m_adIndex; }
        size_t RewardedAdCount() const { return m_rewardedAds.size(); }
        int CurrentAttempt() const { return m_currentAttempt; }

    private:
        // One event of the platform, about the video of that number (its
        // place in m_rewardedAds) or the banner of that number.
        enum class EventKind
        {
            Initialised,
            VideoLoaded,
            VideoFailedToLoad,
            VideoFailedToShow,
            VideoOpening,
            VideoClosed,
            VideoRewarded,
            BannerLoaded,
            BannerFailedToLoad,
        };
        struct PlatformEvent
        {
            EventKind kind;
            int number;
        };
        // What the platform's threads hand over: the events in the order they
        // came, taken by the update on the main thread.
        struct PlatformEvents
        {
            std::mutex m_mutex;
            std::vector<PlatformEvent> m_events;
            void Push(EventKind kind, int number)
            {
                std::lock_guard lock(m_mutex);
                m_events.push_back({kind, number});
            }
            std::vector<PlatformEvent> TakeAll()
            {
                std::lock_guard lock(m_mutex);
                return std::exchange(m_events, {});
            }
        };
        enum class VideoState
        {
            Loading,
            Loaded,
            Failed,
            Used,
        };

        void HandleEvent(const PlatformEvent& event);
        // Moves the index past videos that failed to load.
        void SkipFailedVideos();
        void ShowVideoNow(VideoCallback callback);
        void CreateAndLoadRewardedAd();
        Platform::AdRequest CreateAdRequest() const;
        bool PersonalisedAds() const;
        void CreateBanner();
        void HideAndDestroyBanner();

        LoginService* m_loginService = nullptr;
        LegalService* m_legalService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        AdsData m_adsData;
        bool m_disabled = false;
        std::vector<std::unique_ptr<Platform::RewardedAd>> m_rewardedAds;
        std::vector<VideoState> m_videoStates;
        // The video to show next; only grows.
        int m_adIndex = 0;
        // The video on screen, or -1; only its close or failure to show
        // answers the pending callback.
        int m_shownVideo = -1;
        bool m_videoClosed = false;
        bool m_videoRewarded = false;
        // A show is waiting for the connection or the consent question.
        bool m_showRequested = false;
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
