#include "overlay/social/AdService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LoginService.h"
#include "platform/ads/Ads.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceStore.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework::Json;

    namespace
    {
        // The legal service's record of the player's consent to personalised ads.
        constexpr const char* k_keyAdOptIn = "AdOptIn";
    }

    AdService::AdService() { m_rewardedAds.reserve(20); }

    AdService::~AdService() = default;

    void AdService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<LoginService>()) m_loginService = services->GetService<LoginService>();
        if (services && services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        const GameSettings* settings = GameSettings::Instance();
        if (settings) m_adsData = settings->GetAdsData();
        if (settings && settings->m_debugBuild)
        {
            if (!m_adsData.m_rewardedUnitID.empty()) m_adsData.m_rewardedUnitID = k_testVideo;
            if (!m_adsData.m_bannerUnitID.empty()) m_adsData.m_bannerUnitID = k_testBanner;
        }
        Platform::Ads& ads = Platform::Ads::Instance();
        ads.SetAppPauseWhileAdShown(true);
        ads.SetChildDirected(m_adsData.m_childDirected);
        // The completion may come on the platform's thread: it only sets a
        // flag, and the update creates the first video.
        std::weak_ptr<PlatformEvents> events = m_events;
        ads.Initialise([events] {
            if (auto living = events.lock()) living->m_initialised = true;
        });
        CoreFramework::SavableExtension::RegisterCaching(this);
    }

    void AdService::OnUnregister()
    {
        // Destroyed ads send no more events.
        for (auto& video : m_rewardedAds)
            if (video) video->Destroy();
        m_rewardedAds.clear();
        if (m_bannerView) m_bannerView->Destroy();
        m_bannerView.reset();
        m_videoCallback = nullptr;
        m_alive.reset();
        m_loginService = nullptr;
        m_connectionService = nullptr;
    }

    int AdService::AdIndex() const { return m_events->m_adIndex; }

    bool AdService::PersonalisedAds() const { return Platform::DeviceStore::GetInt(k_keyAdOptIn, 0) == 1; }

    Platform::AdRequest AdService::CreateAdRequest() const
    {
        const bool personalised = PersonalisedAds();
        Platform::Ads::Instance().SetMediationConsent(personalised);
        Platform::AdRequest request;
        request.extras[k_keyNonPersonalised] = personalised ? "0" : "1";
        return request;
    }

    void AdService::CreateAndLoadRewardedAd()
    {
        if (m_adsData.m_rewardedUnitID.empty()) return;
        if (static_cast<int>(m_rewardedAds.size()) >= m_events->m_adIndex + k_maxVideos) return;
        std::weak_ptr<PlatformEvents> events = m_events;
        auto closed = [events](const auto&...) {
            if (auto living = events.lock())
            {
                living->m_videoClosed = true;
                ++living->m_adIndex;
            }
        };
        Platform::RewardedAdEvents handlers;
        handlers.onFailedToLoad = closed;
        handlers.onFailedToShow = closed;
        handlers.onClosed = closed;
        handlers.onOpening = [events] {
            if (auto living = events.lock()) living->m_videoOpened = true;
        };
        handlers.onUserEarnedReward = [events] {
            if (auto living = events.lock()) living->m_videoRewarded = true;
        };
        handlers.onLoaded = [] { Platform::Log::Error("OnRewardedVideoLoaded"); };
        m_rewardedAds.push_back(Platform::Ads::Instance().CreateRewardedAd(m_adsData.m_rewardedUnitID, std::move(handlers)));
        Platform::Log::Error("CreateAndLoadRewardedAd");
        m_rewardedAds.back()->Load(CreateAdRequest());
    }

    void AdService::ServiceUpdate()
    {
        if (m_events->m_initialised.exchange(false)) CreateAndLoadRewardedAd();
        if (m_events->m_videoClosed.exchange(false))
        {
            // The platform reports the reward before the close.
            const bool rewarded = m_events->m_videoRewarded.exchange(false);
            VideoCallback callback = std::move(m_videoCallback);
            m_videoCallback = nullptr;
            if (callback) callback(rewarded);
            CreateAndLoadRewardedAd();
        }
        // The next video loads while this one plays.
        if (m_events->m_videoOpened.exchange(false)) CreateAndLoadRewardedAd();
        if (m_bannerRequested)
        {
            m_bannerRequested = false;
            CreateBanner();
        }
        if (m_bannerView)
        {
            if (m_events->m_bannerLoaded.exchange(-1) == m_bannerNumber)
            {
                if (m_bannerVisible) m_bannerView->Show();
                else HideAndDestroyBanner();
            }
            else if (m_events->m_bannerFailed.exchange(-1) == m_bannerNumber)
            {
                if (m_bannerVisible) m_bannerRequested = true;
                else HideAndDestroyBanner();
            }
        }
    }

    bool AdService::AreRewardedAdsReady() const
    {
        const int index = m_events->m_adIndex;
        return index >= 0 && index < static_cast<int>(m_rewardedAds.size()) && m_rewardedAds[static_cast<size_t>(index)]->IsLoaded();
    }

    void AdService::ShowRewardedAd(VideoCallback callback)
    {
        // A video on screen already has its callback; a second one would replace it.
        if (m_videoCallback || !m_connectionService || !m_connectionService->IsServerTimeOnline() || !AreRewardedAdsReady())
        {
            if (callback) callback(false);
            return;
        }
        m_videoCallback = std::move(callback);
        m_rewardedAds[static_cast<size_t>(m_events->m_adIndex.load())]->Show();
    }

    void AdService::HideAndDestroyBanner()
    {
        if (!m_bannerView) return;
        m_bannerView->Hide();
        m_bannerView->Destroy();
        m_bannerView.reset();
    }

    void AdService::CreateBanner()
    {
        HideAndDestroyBanner();
        const int number = ++m_bannerNumber;
        std::weak_ptr<PlatformEvents> events = m_events;
        Platform::BannerEvents handlers;
        handlers.onLoaded = [events, number] {
            if (auto living = events.lock()) living->m_bannerLoaded = number;
        };
        handlers.onFailedToLoad = [events, number](const std::string&) {
            if (auto living = events.lock()) living->m_bannerFailed = number;
        };
        m_bannerView = Platform::Ads::Instance().CreateBanner(m_adsData.m_bannerUnitID, std::move(handlers));
        m_bannerView->Load(CreateAdRequest());
    }

    void AdService::ShowBanner()
    {
        if (m_disabled || m_bannerVisible) return;
        m_bannerVisible = true;
        if (m_bannerView) m_bannerView->Show();
        else m_bannerRequested = true;
    }

    void AdService::HideBanner()
    {
        if (m_disabled || !m_bannerVisible) return;
        m_bannerVisible = false;
        HideAndDestroyBanner();
    }

    void AdService::DestroyBannerAd()
    {
        if (m_bannerView) m_bannerView->Destroy();
        m_bannerView.reset();
    }

    void AdService::DisableAds()
    {
        if (!m_disabled && m_bannerVisible)
        {
            m_bannerVisible = false;
            HideAndDestroyBanner();
        }
        m_disabled = true;
    }

    void AdService::EnableAds()
    {
        m_disabled = false;
        ShowBanner();
    }

    void AdService::ShowInterstitial(Platform::Action callback)
    {
        if (callback) callback();
    }

    JsonValue AdService::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyAdAttempt, m_currentAttempt);
        return data;
    }

    void AdService::Deserialize(const JsonValue& data)
    {
        try
        {
            m_currentAttempt = JsonWrapper::AsInt(JsonWrapper::GetValueOrDefault(data, k_keyAdAttempt, int64_t{0}));
        }
        catch (const JsonException&)
        {
            m_currentAttempt = 0;
        }
        m_loaded = true;
    }

    void AdService::Clear()
    {
        m_currentAttempt = 0;
        m_loaded = false;
    }
}
