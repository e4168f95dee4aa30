/*
 * Loads and shows rewarded videos and a banner, and saves an attempt counter. Ad callbacks may
 * come on another thread, so they only push events into m_events; ServiceUpdate takes them out and
 * does all the state changes. Videos live in two parallel vectors, m_rewardedAds and
 * m_videoStates, where a video's number is its index in both; m_adIndex is the next one to show
 * and m_shownVideo the one on screen, or -1. A show request passes through the connection check
 * and the consent question before ShowVideoNow, and its caller is answered from ServiceUpdate once
 * the video has closed.
 */
#include "overlay/social/AdService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LegalService.h"
#include "overlay/core/LoginService.h"
#include "platform/ads/Ads.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceStore.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    using namespace CoreFramework::Json;

    namespace
    {
        // The legal service's record of the player's consent to personalised ads.
        constexpr const char* k_keyAdOptIn = "AdOptIn";
    }

    // Entries are kept after use, because their index is the number in their events; the vector
    // therefore grows with each video until OnUnregister.
    AdService::AdService() { m_rewardedAds.reserve(20); }

    AdService::~AdService() = default;

    void AdService::OnCompleteInitialisation()
    {
        // Each service is optional and stays null when not registered. Without the connection
        // service ShowRewardedAd refuses every request; without the legal service the stored
        // consent is used.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<LoginService>()) m_loginService = services->GetService<LoginService>();
        if (services && services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        if (services && services->HasService<LegalService>()) m_legalService = services->GetService<LegalService>();
        const GameSettings* settings = GameSettings::Instance();
        if (settings) m_adsData = settings->GetAdsData();
        if (settings && settings->m_debugBuild)
        {
            // Only ids that are set are replaced by test ids, so a video unit left empty still
            // means no videos in a debug build.
            if (!m_adsData.m_rewardedUnitID.empty()) m_adsData.m_rewardedUnitID = k_testVideo;
            if (!m_adsData.m_bannerUnitID.empty()) m_adsData.m_bannerUnitID = k_testBanner;
        }
        Platform::Ads& ads = Platform::Ads::Instance();
        ads.SetAppPauseWhileAdShown(true);
        ads.SetChildDirected(m_adsData.m_childDirected);
        // The completion may come on the platform's thread: the update creates the first video.
        std::weak_ptr<PlatformEvents> events = m_events;
        // The handler holds the event queue weakly and not the service, so a completion that comes
        // after both are gone does nothing.
        ads.Initialise([events] {
            if (auto living = events.lock()) living->Push(EventKind::Initialised, 0);
        });
        CoreFramework::SavableExtension::RegisterCaching(this);
    }

    void AdService::OnUnregister()
    {
        // Destroyed ads send no more events.
        for (auto& video : m_rewardedAds)
            if (video) video->Destroy();
        m_rewardedAds.clear();
        // Cleared together with m_rewardedAds to keep the indices in step. A video event still
        // queued then has an unknown number.
        m_videoStates.clear();
        if (m_bannerView) m_bannerView->Destroy();
        m_bannerView.reset();
        // A caller still waiting for a video is dropped without an answer.
        m_videoCallback = nullptr;
        // Pending connection and consent callbacks test this before they use the service pointers
        // cleared below.
        m_alive.reset();
        m_loginService = nullptr;
        m_legalService = nullptr;
        m_connectionService = nullptr;
    }

    // The legal service decides when there is one. Otherwise only a stored 1 counts as consent, so
    // a player who was never asked gets non-personalised ads.
    bool AdService::PersonalisedAds() const
    {
        if (m_legalService) return m_legalService->PersonalisedAdsEnabled();
        return Platform::DeviceStore::GetInt(k_keyAdOptIn, 0) == 1;
    }

    // Called anew for each load, so a changed consent applies from the next ad on. The mediation
    // setting and the request are both filled from one reading and cannot disagree. The extra
    // states the opposite of the consent: consent given sends "0", refused sends "1".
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
        // The next video and one ahead; one that failed to load holds no place.
        int waiting = 0;
        // Counting starts at m_adIndex, so used videos do not matter. With m_adIndex 1 and the
        // states Used, Loaded, Failed, Loading, two are waiting. A video on screen still counts,
        // as it stays Loaded and m_adIndex stays on it until it closes.
        for (size_t i = static_cast<size_t>(m_adIndex); i < m_videoStates.size(); ++i)
            if (m_videoStates[i] == VideoState::Loading || m_videoStates[i] == VideoState::Loaded) ++waiting;
        if (waiting >= k_maxVideos) return;
        // The size before the push is the index the new video gets in both vectors.
        const int number = static_cast<int>(m_rewardedAds.size());
        std::weak_ptr<PlatformEvents> events = m_events;
        // Builds one handler per event kind. The inner lambda takes whatever arguments the
        // platform passes and drops them; only kind and number reach the queue.
        auto push = [events, number](EventKind kind) {
            return [events, number, kind](const auto&...) {
                if (auto living = events.lock()) living->Push(kind, number);
            };
        };
        Platform::RewardedAdEvents handlers;
        handlers.onLoaded = push(EventKind::VideoLoaded);
        handlers.onFailedToLoad = push(EventKind::VideoFailedToLoad);
        handlers.onFailedToShow = push(EventKind::VideoFailedToShow);
        handlers.onOpening = push(EventKind::VideoOpening);
        handlers.onClosed = push(EventKind::VideoClosed);
        handlers.onUserEarnedReward = push(EventKind::VideoRewarded);
        m_rewardedAds.push_back(Platform::Ads::Instance().CreateRewardedAd(m_adsData.m_rewardedUnitID, std::move(handlers)));
        m_videoStates.push_back(VideoState::Loading);
        Platform::Log::Info("CreateAndLoadRewardedAd");
        m_rewardedAds.back()->Load(CreateAdRequest());
    }

    // Moves m_adIndex to the first video that has not failed: from 1 to 3 for Used, Failed,
    // Failed, Loading. It may end one past the last entry, which AreRewardedAdsReady reports as
    // not ready. A failed video behind a usable one is passed later, when m_adIndex reaches it.
    void AdService::SkipFailedVideos()
    {
        while (m_adIndex < static_cast<int>(m_videoStates.size()) && m_videoStates[static_cast<size_t>(m_adIndex)] == VideoState::Failed) ++m_adIndex;
    }

    void AdService::HandleEvent(const PlatformEvent& event)
    {
        // Tests the number before it is used as an index, since the vectors may have been cleared
        // after the event was queued.
        const bool known = event.number >= 0 && event.number < static_cast<int>(m_videoStates.size());
        const bool shown = event.number == m_shownVideo && m_shownVideo >= 0;
        switch (event.kind)
        {
        case EventKind::Initialised: CreateAndLoadRewardedAd(); break;
        case EventKind::VideoLoaded:
            // Only a loading video becomes loaded, so a late event cannot bring back one already
            // marked failed or used.
            if (known && m_videoStates[static_cast<size_t>(event.number)] == VideoState::Loading)
                m_videoStates[static_cast<size_t>(event.number)] = VideoState::Loaded;
            Platform::Log::Info("OnRewardedVideoLoaded");
            break;
        case EventKind::VideoFailedToLoad:
            // A video loading ahead answers nobody: it is skipped and another loads.
            if (!known || shown) break;
            m_videoStates[static_cast<size_t>(event.number)] = VideoState::Failed;
            SkipFailedVideos();
            CreateAndLoadRewardedAd();
            break;
        case EventKind::VideoOpening:
            // The next video loads while this one plays.
            CreateAndLoadRewardedAd();
            break;
        case EventKind::VideoRewarded:
            if (shown) m_videoRewarded = true;
            break;
        // Both end the show, and the caller gets false unless a reward was recorded. Only the flag
        // is set here: m_shownVideo keeps its number, so a reward later in the same batch still
        // matches.
        case EventKind::VideoClosed:
        case EventKind::VideoFailedToShow:
            if (!shown) break;
            m_videoStates[static_cast<size_t>(event.number)] = VideoState::Used;
            m_videoClosed = true;
            break;
        case EventKind::BannerLoaded:
            // An event from an earlier banner carries a lower number and is ignored.
            if (!m_bannerView || event.number != m_bannerNumber) break;
            // The banner can be unwanted by now: HideBanner leaves a pending m_bannerRequested
            // set, so a banner hidden before the next update is still created, then removed here.
            if (m_bannerVisible) m_bannerView->Show();
            else HideAndDestroyBanner();
            break;
        case EventKind::BannerFailedToLoad:
            if (!m_bannerView || event.number != m_bannerNumber) break;
            // Asks for a replacement, which the same ServiceUpdate creates after the events are
            // handled.
            if (m_bannerVisible) m_bannerRequested = true;
            else HideAndDestroyBanner();
            break;
        }
    }

    void AdService::ServiceUpdate()
    {
        for (const PlatformEvent& event : m_events->TakeAll()) HandleEvent(event);
        if (m_videoClosed)
        {
            // Counted when the reward was handled before this answer, also
            // when its event came after the close.
            const bool rewarded = m_videoRewarded;
            // Past the video just shown: after number 2 the next is 3.
            m_adIndex = std::max(m_adIndex, m_shownVideo + 1);
            m_shownVideo = -1;
            m_videoClosed = false;
            m_videoRewarded = false;
            // The callback is moved out and the show state cleared before it is called, so that it
            // may ask for another video straight away.
            VideoCallback callback = std::move(m_videoCallback);
            m_videoCallback = nullptr;
            SkipFailedVideos();
            CreateAndLoadRewardedAd();
            if (callback) callback(rewarded);
        }
        if (m_bannerRequested)
        {
            m_bannerRequested = false;
            CreateBanner();
        }
    }

    bool AdService::AreRewardedAdsReady() const
    {
        // Asks the ad itself whether it is loaded instead of trusting m_videoStates, which changes
        // only as events are handled.
        const int index = m_adIndex;
        return m_shownVideo < 0 && index >= 0 && index < static_cast<int>(m_rewardedAds.size()) &&
               m_rewardedAds[static_cast<size_t>(index)]->IsLoaded();
    }

    void AdService::ShowRewardedAd(VideoCallback callback)
    {
        // A video on screen (or one about to be) has its caller; a second one would replace it.
        if (m_shownVideo >= 0 || m_showRequested || !m_connectionService)
        {
            if (callback) callback(false);
            return;
        }
        // Holds off a second request during the connection and consent steps, when m_shownVideo is
        // still -1. It is set first because RequestConnect may answer within the call.
        m_showRequested = true;
        std::weak_ptr<int> alive = m_alive;
        m_connectionService->RequestConnect([this, alive, callback] {
            if (alive.expired()) return;
            // Checked before the consent question, so the player is not asked when there is no
            // video to show.
            if (!m_connectionService->IsServerTimeOnline() || !AreRewardedAdsReady())
            {
                // Released before the callback, so that the caller can try again from inside it.
                m_showRequested = false;
                if (callback) callback(false);
                return;
            }
            auto show = [this, alive, callback] {
                if (!alive.expired()) ShowVideoNow(callback);
            };
            if (m_legalService) m_legalService->CheckAdOptIn(show);
            else show();
        });
    }

    void AdService::ShowVideoNow(VideoCallback callback)
    {
        // Cleared on entry, so both ways out leave room for a new request; from here m_shownVideo
        // does the guarding.
        m_showRequested = false;
        // The consent question may have taken long enough for the video to go.
        if (!AreRewardedAdsReady())
        {
            if (callback) callback(false);
            return;
        }
        m_videoCallback = std::move(callback);
        // Set before Show, because HandleEvent accepts the reward and the close only for this
        // number.
        m_shownVideo = m_adIndex;
        m_videoRewarded = false;
        m_rewardedAds[static_cast<size_t>(m_shownVideo)]->Show();
    }

    void AdService::HideAndDestroyBanner()
    {
        if (!m_bannerView) return;
        m_bannerView->Hide();
        m_bannerView->Destroy();
        m_bannerView.reset();
    }

    // Replaces any banner there is. The number goes up each time, which lets HandleEvent tell this
    // banner's events from those of the one before.
    void AdService::CreateBanner()
    {
        HideAndDestroyBanner();
        const int number = ++m_bannerNumber;
        std::weak_ptr<PlatformEvents> events = m_events;
        Platform::BannerEvents handlers;
        handlers.onLoaded = [events, number] {
            if (auto living = events.lock()) living->Push(EventKind::BannerLoaded, number);
        };
        handlers.onFailedToLoad = [events, number](const std::string&) {
            if (auto living = events.lock()) living->Push(EventKind::BannerFailedToLoad, number);
        };
        m_bannerView = Platform::Ads::Instance().CreateBanner(m_adsData.m_bannerUnitID, std::move(handlers));
        m_bannerView->Load(CreateAdRequest());
    }

    void AdService::ShowBanner()
    {
        // While ads are disabled the wish is not remembered; EnableAds asks again by itself.
        if (m_disabled || m_bannerVisible) return;
        m_bannerVisible = true;
        if (m_bannerView) m_bannerView->Show();
        else m_bannerRequested = true;
    }

    void AdService::HideBanner()
    {
        if (m_disabled || !m_bannerVisible) return;
        m_bannerVisible = false;
        // The banner is destroyed, not just hidden, so the next ShowBanner loads a new one.
        HideAndDestroyBanner();
    }

    void AdService::DestroyBannerAd()
    {
        if (m_bannerView) m_bannerView->Destroy();
        m_bannerView.reset();
    }

    // Concerns the banner alone: the rewarded video methods do not read m_disabled.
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
        // Cleared first, since ShowBanner returns while it is set. The banner is then shown even
        // if none was visible before DisableAds.
        m_disabled = false;
        ShowBanner();
    }

    // Shows no ad; the callback runs at once so that the caller's flow goes on.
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
            // A missing key gives 0, as does a value of the wrong type through the exception
            // below.
            m_currentAttempt = JsonWrapper::AsInt(JsonWrapper::GetValueOrDefault(data, k_keyAdAttempt, int64_t{0}));
        }
        catch (const JsonException&)
        {
            m_currentAttempt = 0;
        }
        // Set after a failed read too, so unreadable data counts as loaded with the counter at 0.
        m_loaded = true;
    }

    void AdService::Clear()
    {
        m_currentAttempt = 0;
        m_loaded = false;
    }
}
