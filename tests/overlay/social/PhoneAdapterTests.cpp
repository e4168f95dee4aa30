/*
 * Exercises the services that stand between the game and the phone: analytics events, deep-link
 * rewards with referral credits, and local notifications. Local versions of the platform parts
 * record what reaches them, so the tests act through the services and compare that record, the
 * bank balance and the progress. Inputs such as an opening link, a setting or the clock are mostly
 * put in place before the device starts, and the services are driven after that.
 */
#include "overlay/social/SocialFixture.h"

#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "overlay/core/DataContainer.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceStore.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    namespace
    {
        // Uses the same text form as the events read back from the record file, so both kinds can
        // be compared with equal strings.
        std::string Describe(const Platform::LocalAnalytics::LoggedEvent& event)
        {
            return Platform::LocalAnalytics::Describe(event.name, event.parameters);
        }
    }

    class PhoneAdapterTest : public SocialFixture
    {
    protected:
        // With nothing logged the text is empty, so a comparison fails instead of reading back()
        // of an empty list.
        std::string LastEvent() const
        {
            return m_analytics->Events().empty() ? std::string() : Describe(m_analytics->Events().back());
        }

        void StartOnline()
        {
            StartSocialDevice();
            LoadCatalogue({});
            ASSERT_TRUE(ConnectDevice());
        }
    };

    // --- analytics ---

    TEST_F(PhoneAdapterTest, AnalyticsEventsCarryTheirParametersInOrder)
    {
        StartSocialDevice();
        struct Case
        {
            std::function<void(MetricsService&)> log;
            const char* expected;
        };
        // A score of 0 is left out while 12 is written, and YouTube is reported as GoogleAds
        // whereas Newsletter passes unchanged. The value 0.5 is exact in binary, so it prints
        // without rounding.
        const Case cases[] = {
            {[](MetricsService& m) { m.LogProgressCompleteEvent("Hive", 0); }, R"(level_end level="Hive")"},
            {[](MetricsService& m) { m.LogProgressCompleteEvent("Hive", 12); }, R"(level_end level="Hive" score=12)"},
            {[](MetricsService& m) { m.LogSourceCreditsEvent(5, MetricsIdentifiers::k_valueConversion, "AP"); },
             R"(source currency="credits" quantity=5 item_category="conversion" item_id="AP")"},
            {[](MetricsService& m) { m.LogEvent(MetricsIdentifiers::k_eventWatchedAd, "double_currency", CurrencyItem("premium", 2)); },
             R"(watched_ad item_id="double_currency" currency="premium" quantity=2)"},
            {[](MetricsService& m) { m.LogEvent(MetricsIdentifiers::k_eventCrossPromo, MetricsIdentifiers::k_keyItemName, "Hive"); },
             R"(crosspromo item_name="Hive")"},
            {[](MetricsService& m) { m.LogEvent("rate", "value", 0.5f); }, R"(rate value=0.5)"},
            {[](MetricsService& m) { m.SetAcquisitionType("YouTube"); }, R"(campaign_details aclid="GoogleAds")"},
            {[](MetricsService& m) { m.SetAcquisitionType("Newsletter"); }, R"(campaign_details aclid="Newsletter")"},
        };
        for (const Case& c : cases)
        {
            c.log(*m_metrics);
            EXPECT_EQ(LastEvent(), c.expected);
        }
        // LastEvent would still show Newsletter if nothing were logged, so the size of the list is
        // what proves it.
        const size_t logged = m_analytics->Events().size();
        m_metrics->SetAcquisitionType("");
        EXPECT_EQ(m_analytics->Events().size(), logged) << "an empty channel reports nothing";
    }

    TEST_F(PhoneAdapterTest, TheAnalyticsUserIsThePlayerOnlyWithConsentToPersonalisedAds)
    {
        for (bool consent : {false, true})
        {
            SCOPED_TRACE(consent ? "consent" : "no consent");
            // Each pass gets a fresh recorder, or the second could see the first one's user and
            // properties. Install replaces the object, so m_analytics must be pointed at the new
            // one.
            Platform::Analytics::Install(std::make_unique<Platform::LocalAnalytics>());
            m_analytics = static_cast<Platform::LocalAnalytics*>(&Platform::Analytics::Instance());
            // One loop variable drives two settings, the debug build here and the ad choice below,
            // so the two passes cover both values of each.
            GameSettings::Instance()->m_debugBuild = consent;
            StartSocialDevice();
            Platform::DeviceStore::SetInt("AdOptIn", consent ? 1 : 0);
            LoadCatalogue({});
            ASSERT_TRUE(ConnectDevice());
            EXPECT_EQ(m_analytics->UserId(), consent ? std::optional<std::string>(m_login->GetPlayFabID()) : std::nullopt);
            EXPECT_EQ(m_analytics->UserProperties().at("Platform"), Platform::Application::PlatformName());
            EXPECT_EQ(m_analytics->UserProperties().count("Debug"), consent ? 1u : 0u);
        }
    }

    TEST_F(PhoneAdapterTest, TheAnalyticsRecordReadsBackEveryCallWithItsTypedParametersInOrder)
    {
        StartSocialDevice();
        Platform::DeviceStore::SetInt("AdOptIn", 0);
        LoadCatalogue({});
        ASSERT_TRUE(ConnectDevice());
        m_metrics->LogProgressCompleteEvent("Hive", 0);
        m_metrics->LogProgressCompleteEvent("Hive", 12);
        m_metrics->LogEvent("rate", "value", 0.5f);
        m_metrics->LogEvent(MetricsIdentifiers::k_eventWatchedAd, "double_currency", CurrencyItem("premium", 2));
        m_metrics->SetAcquisitionType("YouTube");
        // An empty channel logs nothing, so the five events before this call are the last five in
        // the record.
        m_metrics->SetAcquisitionType("");

        using Recorded = Platform::LocalAnalytics::RecordedCall;
        const std::vector<Recorded> calls = Platform::LocalAnalytics::ReadRecord(Platform::LocalAnalytics::RecordPath());
        std::vector<std::string> events;
        // SetUserId must be absent from the whole record, not just from its end; the other calls
        // are filtered down to events.
        for (const Recorded& call : calls)
        {
            EXPECT_NE(call.call, "SetUserId") << "no user id without consent to personalised ads";
            if (call.call == "LogEvent") events.push_back(Platform::LocalAnalytics::Describe(call.name, call.parameters));
        }
        // The range below starts five from the end, so with fewer events it would begin outside
        // the vector. Events logged earlier, during the start, are not compared.
        ASSERT_GE(events.size(), 5u);
        const std::vector<std::string> last(events.end() - 5, events.end());
        EXPECT_EQ(last, (std::vector<std::string>{R"(level_end level="Hive")", R"(level_end level="Hive" score=12)", "rate value=0.5",
                                                  R"(watched_ad item_id="double_currency" currency="premium" quantity=2)",
                                                  R"(campaign_details aclid="GoogleAds")"}));
        auto property = std::find_if(calls.begin(), calls.end(), [](const Recorded& call) { return call.call == "SetUserProperty"; });
        ASSERT_NE(property, calls.end());
        EXPECT_EQ(property->name, "Platform");
        EXPECT_EQ(property->value, Platform::Application::PlatformName());

        // The types survive the file: a 12 stays an integer, a 0.5 a double.
        const Recorded& scored = *std::find_if(calls.rbegin(), calls.rend(), [](const Recorded& call) { return call.name == "level_end"; });
        // Searching from the back finds the event with score 12 and not the earlier one without a
        // score; parameter 0 is the level, 1 the score.
        EXPECT_EQ(scored.parameters.at(1), (Platform::AnalyticsParameter{"score", int64_t{12}}));
        const Recorded& rated = *std::find_if(calls.rbegin(), calls.rend(), [](const Recorded& call) { return call.name == "rate"; });
        EXPECT_EQ(rated.parameters.at(0), (Platform::AnalyticsParameter{"value", 0.5}));
    }

    // --- attribution ---

    TEST_F(PhoneAdapterTest, WithDeepLinkingOffNothingReachesTheLinkPlatform)
    {
        // A reward link and 2 credits are ready on the platform, so the empty request list below
        // comes from the switch and not from a lack of work.
        GameSettings::Instance()->m_deepLinkingEnabled = false;
        m_deepLinks->SetOpeningLink({{"Reward", R"({"ID": 1, "CurrencyID": "premium", "Value": 5})"}}, "YouTube");
        m_deepLinks->SetCredits(2);
        StartSocialDevice();
        LoadCatalogue({});
        ASSERT_TRUE(ConnectDevice());
        m_attribution->Initialise();
        m_attribution->SetID("PLAYER");
        // Both callbacks are checked before any step: with the switch off they run inside the
        // call, so a caller waiting for them is not left hanging.
        bool redeemed = false, shared = false;
        m_attribution->TryRedeemReferralRewards([&] { redeemed = true; });
        m_attribution->ShareReferralLink({}, [&] { shared = true; });
        EXPECT_TRUE(redeemed);
        EXPECT_TRUE(shared);
        Step(5);
        EXPECT_TRUE(m_deepLinks->Requests().empty());
        EXPECT_FALSE(m_attribution->DeepLinkReceived());
        EXPECT_EQ(m_deepLinks->WaitingCredits(), 2);
    }

    TEST_F(PhoneAdapterTest, ALinkGrantsTheOfferItsIdNamesOncePerIdAndIdKind)
    {
        GameSettings::Instance()->m_deepLinkingEnabled = true;
        // The link says 500; the offer it names says 5.
        m_deepLinks->SetOpeningLink({{"Reward", R"({"ID": 7, "CurrencyID": "premium", "Value": 500, "From": "Mallory"})"}}, "YouTube");
        StartSocialDevice();
        LoadCatalogue({});
        // Offers are keyed by id text, so the link's number 7 finds "7". Amount and sender are
        // taken from here and not from the link.
        m_backend->SetTitleData(AttributionService::k_keyLinkRewards, R"({"7": {"CurrencyID": "premium", "Value": 5, "From": "Ana"},)"
                                                                      R"( "spring": {"CurrencyID": "food", "Value": 3, "AllowDouble": true}})");
        ASSERT_TRUE(ConnectDevice());
        // Claimed ids are kept in the progress, so it must be loaded before a link is judged
        // against them.
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(m_deepLinks->Identity(), std::optional<std::string>(m_login->GetPlayFabID())) << "the login names the player";
        m_attribution->Initialise();
        ASSERT_TRUE(StepUntil([&] { return m_attribution->DeepLinkReceived(); }));
        EXPECT_EQ(LastEvent(), R"(campaign_details aclid="GoogleAds")");

        // Two listens to one link: the first pays 5 and records 7, the second finds it recorded
        // and pays nothing, so the balance is 5 and not 10. A popup is dismissed if one came.
        for (int listen = 0; listen < 2; ++listen)
        {
            m_attribution->ListenForRewards();
            Step(3);
            if (auto* popup = FrontPopup()) Dismiss(popup);
        }
        EXPECT_EQ(m_bank->GetBalance("premium"), 5);
        EXPECT_EQ(m_progress->ClaimedRewardsInt(), (std::vector<int>{7}));
        m_attribution->StopListeningForRewards();

        // A listener grants the reward itself: it hears the offer, and the id is marked at once, in its own list.
        std::vector<std::string> heard;
        // Held as one object, so that starting and stopping name the same handler.
        const Platform::Delegate<const Json::JsonDictionary&> hear = [&](const Json::JsonDictionary& offer) {
            heard.push_back(Json::JsonWrapper::Serialize(offer));
        };
        // Replays a link from its arrival to the end of listening. The hook runs after Initialise
        // and before the handler starts to listen, which lets a case break or delay just the read
        // of the offers.
        auto listen = [&](const std::string& reward, const std::function<void()>& beforeListening = {}) {
            m_deepLinks->SetOpeningLink({{"Reward", reward}});
            m_attribution->Initialise();
            Step(2);
            if (beforeListening) beforeListening();
            heard.clear();
            m_attribution->ListenForRewards(hear);
            Step(5);
            m_attribution->StopListeningForRewards(hear);
        };
        // The text "7" counts apart from the number 7 claimed earlier, so the offer is given
        // again: 5 and not 999, with the missing AllowDouble filled in as false.
        listen(R"({"ID": "7", "CurrencyID": "premium", "Value": 999})");
        EXPECT_EQ(heard, (std::vector<std::string>{R"({"ID":"7","CurrencyID":"premium","Value":5,"From":"Ana","AllowDouble":false})"}));
        EXPECT_EQ(m_progress->ClaimedRewards(), (std::vector<std::string>{"7"}));

        // An unknown id reaches no handler and is not marked as claimed either; the list checked
        // further down still holds only "7".
        listen(R"({"ID": "ghost", "CurrencyID": "premium", "Value": 999})");
        EXPECT_TRUE(heard.empty());
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Link reward ghost: no such offer in the title data; the link is ignored"));

        // Offers that cannot be read grant nothing; the link is checked again at the next listen.
        auto laterFetch = [] { Platform::Time::SetNow(Platform::Time::Now() + Platform::TimeSpan::FromSeconds(DataContainer::k_tryIntervalSeconds + 1)); };
        // Cached title data would hide the failure, so it is marked dirty first and the next read
        // meets the injected error. The id "spring" stays unclaimed and can be tried again.
        listen(R"({"ID": "spring"})", [&] {
            m_data->SetTitleCacheDirty();
            m_backend->InjectError(Platform::BackendCallName::k_getTitleData, {Platform::BackendErrorCode::k_serviceUnavailable, "down"});
        });
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(m_progress->ClaimedRewards(), (std::vector<std::string>{"7"}));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Link reward spring: the offers cannot be read"));
        // The clock moves one second past the retry interval, so the data container may fetch
        // again and the same id now succeeds.
        listen(R"({"ID": "spring"})", laterFetch);
        EXPECT_EQ(heard, (std::vector<std::string>{R"({"ID":"spring","CurrencyID":"food","Value":3,"From":"","AllowDouble":true})"}));
        EXPECT_EQ(m_progress->ClaimedRewards(), (std::vector<std::string>{"7", "spring"}));
        // An offer handed to a listener is not paid by the service, so the balance is still the 5
        // of the first link.
        EXPECT_EQ(m_bank->GetBalance("premium"), 5);
    }

    TEST_F(PhoneAdapterTest, ReferralCreditsAreRedeemedCountedAndGranted)
    {
        GameSettings::Instance()->m_deepLinkingEnabled = true;
        m_deepLinks->SetCredits(3);
        StartSocialDevice();
        LoadCatalogue({});
        ASSERT_TRUE(ConnectDevice());
        bool done = false;
        m_attribution->TryRedeemReferralRewards([&] { done = true; });
        ASSERT_TRUE(StepUntil([&] { return done; }));
        // Three credits give three referral events and 30 premium, which is 10 each.
        EXPECT_EQ(m_deepLinks->RedeemedCredits(), 3);
        EXPECT_EQ(m_analytics->EventsNamed(MetricsIdentifiers::k_eventReferral).size(), 3u);
        EXPECT_EQ(m_bank->GetBalance("premium"), 30);
        EXPECT_EQ(m_progress->m_referred, 3);
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Info, "referrals: 3"));

        // A redemption the platform refuses pays nothing; the credits wait for the next start.
        m_deepLinks->SetCredits(2);
        m_deepLinks->SetRedeemError("Referral service unavailable");
        // The flag is reset since the callback must come for a refused redemption too; balance,
        // count and events keep their earlier values.
        done = false;
        m_attribution->TryRedeemReferralRewards([&] { done = true; });
        ASSERT_TRUE(StepUntil([&] { return done; }));
        EXPECT_EQ(m_bank->GetBalance("premium"), 30);
        EXPECT_EQ(m_progress->m_referred, 3);
        EXPECT_EQ(m_analytics->EventsNamed(MetricsIdentifiers::k_eventReferral).size(), 3u);
        EXPECT_EQ(m_deepLinks->WaitingCredits(), 2);
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "referrals: 2 could not be redeemed - Referral service unavailable"));

        // The events member is the running total after the case, not the number it adds: the
        // completed share logs 1, and the cancelled and failed ones leave it at 1.
        struct Case
        {
            Platform::LocalDeepLinks::Share share;
            size_t events;
        };
        ShareLinkData data;
        data.m_metricsEvent = MetricsIdentifiers::k_eventShare;
        for (const Case& c : {Case{Platform::LocalDeepLinks::Share::Shared, 1}, Case{Platform::LocalDeepLinks::Share::Cancelled, 1},
                              Case{Platform::LocalDeepLinks::Share::Failed, 1}})
        {
            m_deepLinks->SetShare(c.share);
            bool answered = false;
            m_attribution->ShareReferralLink(data, [&] { answered = true; });
            ASSERT_TRUE(StepUntil([&] { return answered; }));
            EXPECT_EQ(m_analytics->EventsNamed(MetricsIdentifiers::k_eventShare).size(), c.events);
        }
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "shareLink: error = "));
    }

    // --- local notifications ---

    TEST_F(PhoneAdapterTest, TimersKeepOnePendingNotificationAtTheLatestTimeAskedFor)
    {
        Platform::Time::SetNow(Platform::DateTime(2025, 5, 1, 8, 0, 0));
        StartOnline();
        // Schedules a birth some hours ahead; the two flags decide whether an earlier time is
        // refused and whether the pending one is replaced.
        auto breed = [&](int hours, bool onlyIfLater, bool cancelPrevious) {
            LocalNotificationData data;
            data.m_type = NotificationCategories::k_breed;
            data.m_delay = Platform::TimeSpan(hours, 0, 0);
            data.m_title = "Born";
            data.m_onlyIfLater = onlyIfLater;
            data.m_cancelPrevious = cancelPrevious;
            m_localNotifications->ScheduleNotification(data);
        };
        // 5 hours is pending, then 2 is refused although it asks to cancel the previous one, so a
        // refused request must not cancel anything.
        breed(5, true, true);
        breed(2, true, true);
        ASSERT_EQ(m_notifications->Scheduled().size(), 1u) << "an earlier one is not scheduled";
        // 6 is later than 5, so it replaces it and one stays pending.
        breed(6, true, true);
        auto scheduled = m_notifications->Scheduled();
        ASSERT_EQ(scheduled.size(), 1u);
        EXPECT_EQ(scheduled[0].notification.fireTime, Platform::Time::Now() + Platform::TimeSpan(6, 0, 0));
        EXPECT_EQ(scheduled[0].notification.largeIcon, NotificationIcons::k_gameLarge);
        EXPECT_EQ(m_notifications->Channels().at("Breed").description, "Game notifications");
        EXPECT_EQ(m_notifications->Channels().at("Breed").importance, 4);
        // With cancelling off the new one is added beside the first, 1 + 1 = 2, as an equal time
        // does not count as earlier.
        breed(6, true, false);
        EXPECT_EQ(m_notifications->Scheduled().size(), 2u) << "only-if-later alone schedules at an equal time";

        // With nothing scheduled the first date is the largest value and the last the smallest, so
        // a real date is earlier than the one and later than the other.
        EXPECT_EQ(m_localNotifications->GetFirstDate("Rent"), Platform::DateTime::MaxValue());
        EXPECT_EQ(m_localNotifications->GetLastDate("Rent"), Platform::DateTime::MinValue());
        m_localNotifications->Cancel(NotificationCategories::k_breed);
        EXPECT_TRUE(m_notifications->All().empty());
    }

    TEST_F(PhoneAdapterTest, NotificationsThatFiredWhileTheGameWasClosedAreDroppedAtTheNextStart)
    {
        Platform::Time::SetNow(Platform::DateTime(2025, 5, 1, 8, 0, 0));
        StartOnline();
        m_localNotifications->ScheduleNotification(NotificationCategories::k_rent, Platform::TimeSpan(1, 0, 0), "Rent", "Full");
        m_localNotifications->ScheduleAppRetention();
        // One rent notification plus three for retention.
        EXPECT_EQ(m_notifications->Scheduled().size(), 4u);
        // Saved now, because the second start reads the lists back from disk.
        FlushSaves();

        // 25 hours pass: the rent due at 9:00 on the first day has fired, and so has one of the
        // three retention ones, which leaves 0 and 2.
        Platform::Time::SetNow(Platform::DateTime(2025, 5, 2, 9, 0, 0));
        StartOnline();
        EXPECT_TRUE(m_notifications->Delivered().empty()) << "the delivered ones left the tray";
        EXPECT_EQ(m_localNotifications->Notifications().at("Rent").size(), 0u);
        EXPECT_EQ(m_localNotifications->Notifications().at("App").size(), 2u);
        FlushSaves();
        // The category stays in the file as an empty list; its key is not dropped.
        EXPECT_EQ(SaveFile("DazudodarUvevoro.LocalNotificationService.json")["Rent"], Json::JsonValue(Json::JsonArray{}));

        const size_t requests = m_notifications->Requests().size();
        m_localNotifications->Cancel("Never");
        EXPECT_EQ(m_notifications->Requests().size(), requests);
    }
}
