// The game's kinds of the online core's clash, legal and admin-flag
// services, on devices of one local back-end.
#include "overlay/core/OnlineFixture.h"

#include "framework/core/InputService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupPrivacyNoticeView.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "game/core/GameAdminFlagService.h"
#include "game/core/GameClashService.h"
#include "game/core/GameLegalService.h"
#include "game/core/GameProgressService.h"
#include "game/meta/ui/GamePopupAccountClashView.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/GamePrivacyNoticeView.h"
#include "game/meta/PopupRewardView.h"
#include "game/model/GameTransactionService.h"
#include "game/model/RewardService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "overlay/core/AdminFlags.h"
#include "overlay/core/GameSettings.h"
#include "overlay/social/AdService.h"
#include "platform/ads/LocalAds.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "overlay/social/ProfileService.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "support/PopupAnswers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace Murro;
using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    // Starts a device of the local back-end with the game's services and drives its popups frame
    // by frame. A test calls one of the start helpers first, then WaitForPopup and Tap. The
    // helpers use ASSERT macros, which leave only the helper itself, so a test carries on after a
    // failed start and reports its own failures as well.
    class OnlineVariantsTest : public Testing::OnlineFixture
    {
    protected:
        // The loaders go in before a test starts its services, so the animal and category tables
        // can be found from the first start on. The popup statics are reset here as well as in
        // TearDown, so a test does not depend on what ran before it.
        void SetUp() override
        {
            OnlineFixture::SetUp();
            MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
            MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
        }

        // The base goes down first, while the ad network, the settings and the loaders are still
        // in place for whatever its teardown touches. Installing null then takes away the network
        // that StartWithAds put in, and resetting the settings drops the ad values it wrote.
        void TearDown() override
        {
            OnlineFixture::TearDown();
            Platform::Ads::Install(nullptr);
            GameSettings::ResetInstance();
            MetadataService::ClearDefaultLoaders();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
        }

        void Start()
        {
            // The game's own kinds are started here and looked up further down under their base
            // types, as the rest of the program would do it.
            StartDeviceWith<GameProgressService, MetadataService, SceneService, InputService, PopupService, ProfileService, GameLegalService,
                            GameAdminFlagService, GameClashService>();
            GamePopups::RegisterTemplates();
            // The clash notice opens under this name, so it needs a template of its own besides
            // those of GamePopups.
            PopupView::RegisterTemplate(PopupIdentifiers::k_gameInfo);
            // Looked up again on each start: tests that start a second time must not go on with
            // the pointers of the first.
            m_park = GlobalDirector::Service<GameProgressService>();
            m_popups = GlobalDirector::Service<PopupService>();
            m_legal = GlobalDirector::Service<LegalService>();
            m_metrics = GlobalDirector::Service<MetricsService>();
        }

        // Connected, with the record read.
        void StartAndLoad()
        {
            Start();
            // Connecting alone is not enough, because the record can arrive some frames later;
            // tests that change m_park have to wait for IsLoaded, or the read would replace what
            // they set.
            ASSERT_TRUE(Connect());
            ASSERT_TRUE(StepUntil([&] { return m_park->IsLoaded(); }));
        }

        // Connected as the start-up does it, with the record fetched from the
        // server only after the game is online (as after "ForceServerFile",
        // or on a new device).
        void StartWithTheRecordFetchedLate()
        {
            // Walks through the connection's stages by hand instead of calling Connect, because
            // the order is the point: log in, mark the cached user data dirty, and only then enter
            // the online state. The record is therefore still unread when the game goes online,
            // which the expectation after EnterDone checks before the wait begins.
            Start();
            m_connection->MarkInitialised();
            const DazudodarUvevoro::LoginAccountResult login = Login();
            ASSERT_EQ(login, DazudodarUvevoro::LoginAccountResult::ExistingAccount);
            m_connection->MarkLoggedIn();
            m_connection->OnServerTimeConnectionChanged(true);
            m_data->SetUserCacheDirty();
            m_connection->EnterDone();
            EXPECT_FALSE(m_park->IsLoaded());
            ASSERT_TRUE(StepUntil([&] { return m_park->IsLoaded(); }));
        }

        // Steps until the front of the normal queue is shown, then lets it finish presenting. The
        // result is null when nothing shows in time or when the popup goes away during the extra
        // frames, so callers check it before use.
        PopupView* WaitForPopup()
        {
            PopupView* popup = nullptr;
            StepUntil([&] {
                std::vector<PopupView*> queue = m_popups->NormalQueue();
                // Set back to null on each step while the front popup is not shown, so a wait that
                // runs out cannot leave an earlier candidate behind.
                popup = !queue.empty() && queue.front()->IsShown() ? queue.front() : nullptr;
                return popup != nullptr;
            });
            if (!popup) return nullptr;
            // The popup could be destroyed during the sixty frames, and a plain pointer would then
            // dangle; the handle gives null instead.
            Platform::Handle<PopupView> handle(popup);
            // The present sequence ends before the buttons take presses.
            Step(60);
            return handle.Get();
        }

        // Taps a button by its object name, searched through the popup's whole tree, and returns
        // once the popup is destroyed. The caller's pointer must not be used after that. A button
        // that leaves its popup open fails here, so the agree toggle of the privacy notice is
        // tapped without this helper.
        void Tap(PopupView* popup, const std::string& button)
        {
            ASSERT_NE(popup, nullptr);
            Platform::GameObject* object = popup->GetGameObject().FindDeep(button);
            ASSERT_NE(object, nullptr) << button;
            // Taken before the tap, while the popup surely still exists; the wait below then asks
            // the handle and not the pointer.
            Platform::Handle<PopupView> handle(popup);
            ASSERT_TRUE(Platform::EventSystem::Tap(*object)) << button;
            ASSERT_TRUE(StepUntil([&] { return !handle.Get(); })) << "the popup stays after a tap on " << button;
        }

        // A device with the ad network's stand-in filling a video unit of
        // our own, the game's legal service and the given services after it.
        template <class... Extra>
        Platform::LocalAds& StartWithAds()
        {
            auto installed = std::make_unique<Platform::LocalAds>();
            // Ownership moves to Platform::Ads on the next line, so the plain pointer is taken
            // first. The reference returned from it holds until another network, or null, is
            // installed, which TearDown does.
            Platform::LocalAds* ads = installed.get();
            Platform::Ads::Install(std::move(installed));
            // A fresh settings instance gets the ad switch and the unit id before the services
            // start, so AdService finds both in place. Set after StartDeviceWith, they could come
            // too late for its first load.
            GameSettings::ResetInstance();
            GameSettings::Instance()->m_adsEnabled = true;
            GameSettings::Instance()->m_adsDataAndroid.m_rewardedUnitID = "video-unit";
            StartDeviceWith<GameProgressService, MetadataService, SceneService, InputService, PopupService, ProfileService, GameLegalService,
                            AdService, Extra...>();
            GamePopups::RegisterTemplates();
            m_popups = GlobalDirector::Service<PopupService>();
            return *ads;
        }

        // Lets the network's thread answer and the updates that follow run.
        void Settle(Platform::LocalAds& ads)
        {
            // One round is not enough: the step that handles an answer may send the next request,
            // such as a new load after a video was shown. Each further round waits for that
            // request and handles its answer in turn.
            for (int i = 0; i < 3; ++i)
            {
                ads.WaitIdle();
                Step();
            }
        }

        // Start fills these four. StartWithAds sets only m_popups, so the ad tests look up the
        // other services themselves.
        GameProgressService* m_park = nullptr;
        PopupService* m_popups = nullptr;
        LegalService* m_legal = nullptr;
        MetricsService* m_metrics = nullptr;
    };

    TEST_F(OnlineVariantsTest, TheGamesKindsAreFoundUnderTheirBases)
    {
        Start();
        // The cast gives null both for a service of the plain base kind and for one that was not
        // found, so a single check covers the two.
        EXPECT_NE(dynamic_cast<GameLegalService*>(GlobalDirector::Service<LegalService>()), nullptr);
        EXPECT_NE(dynamic_cast<GameAdminFlagService*>(GlobalDirector::Service<AdminFlagService>()), nullptr);
        EXPECT_NE(dynamic_cast<GameClashService*>(GlobalDirector::Service<ClashService>()), nullptr);
    }

    // A clash opens two popups in a row: a notice that only informs, then the question whose
    // closing gives the result. The cases share one device, so each must leave the queue empty for
    // the next; Tap and the dismissal branch both wait until the popup is gone.
    TEST_F(OnlineVariantsTest, TheClashIsToldThenAskedAndEveryOtherCloseCancels)
    {
        StartAndLoad();
        struct Case
        {
            const char* name;
            const char* button; // null: closed by code
            std::optional<ClashResult> expected;
        };
        const Case cases[] = {
            {"this park", GamePopupAccountClashView::k_choiceCurrent, ClashResult::Current},
            {"the other park", GamePopupAccountClashView::k_choiceOther, ClashResult::Other},
            {"closed another way", nullptr, ClashResult::Cancel},
        };
        auto* clash = GlobalDirector::Service<ClashService>();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // An empty optional means that the callback has not run yet, which must stay distinct
            // from a Cancel that was delivered.
            std::optional<ClashResult> result;
            clash->ResolveAccountClash([&](ClashResult r) { result = r; });
            PopupView* notice = WaitForPopup();
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->GetGameObject().GetName(), PopupIdentifiers::k_gameInfo);
            EXPECT_EQ(notice->BodyLabel()->GetText(), "SocialLinkClash") << "the text's key, without texts";
            Tap(notice, "ConfirmButton");
            EXPECT_FALSE(result.has_value()) << "the notice answers nothing";

            auto* question = dynamic_cast<GamePopupAccountClashView*>(WaitForPopup());
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->GetGameObject().GetName(), PopupIdentifiers::k_gameAccountClash);
            EXPECT_EQ(question->CurrentIDLabel()->GetText(), m_login->GetPlayFabID());
            EXPECT_FALSE(question->IsBackButtonEnabled());
            // Thirty frames leave room for a dismissal to happen if the key had started one. The
            // queue still holding one popup and the result still being empty show that the key
            // neither closed the question nor answered it.
            Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
            Step(30);
            ASSERT_EQ(m_popups->NormalQueue().size(), 1u) << "the back key does not close it";
            EXPECT_FALSE(result.has_value());
            if (c.button) Tap(question, c.button);
            else
            {
                // A dismissal asked for by code works even though the back button is disabled. No
                // choice was made by then, so the callback has to deliver Cancel instead of
                // staying silent.
                Platform::Handle<PopupView> handle(question);
                question->RequestDismiss();
                ASSERT_TRUE(StepUntil([&] { return !handle.Get(); }));
            }
            EXPECT_EQ(result, c.expected);
        }
    }

    // The stored opt-in has three states: no key for never asked, 0 for refused and 1 for
    // accepted. Agreeing to the terms removes a stored 0, so that player counts as never asked
    // again, while a stored 1 stays.
    TEST_F(OnlineVariantsTest, AgreeingToTheTermsForgetsARefusalOfPersonalisedAdsAndKeepsAnAcceptance)
    {
        StartAndLoad();
        struct Case
        {
            const char* name;
            std::optional<int> optIn;
            std::optional<int> kept;
        };
        const Case cases[] = {
            {"never asked", std::nullopt, std::nullopt},
            {"refused", 0, std::nullopt},
            {"accepted", 1, 1},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The round before ended with the current terms agreed, which would make CheckTerms
            // answer at once. Storing -1 makes the terms count as not agreed, so the notice opens
            // in each round.
            Platform::DeviceStore::SetInt(LegalService::k_keyCurrentTermsAgreed, -1);
            if (c.optIn) Platform::DeviceStore::SetInt(LegalService::k_keyAdOptIn, *c.optIn);
            else Platform::DeviceStore::DeleteKey(LegalService::k_keyAdOptIn);
            // Counted before the check, so events of the start and of earlier rounds do not
            // matter: opening the notice must add exactly one.
            const size_t logged = m_metrics->LoggedEvents().size();
            int answered = 0;
            m_legal->CheckTerms([&] { ++answered; });
            auto* notice = dynamic_cast<PopupPrivacyNoticeView*>(WaitForPopup());
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->GetGameObject().GetName(), PopupIdentifiers::k_gamePrivacyNotice);
            EXPECT_EQ(notice->HeaderLabel()->GetText(), GamePrivacyNoticeView::k_keyHeader) << "its own text (the key, without texts)";
            ASSERT_EQ(m_metrics->LoggedEvents().size(), logged + 1);
            EXPECT_EQ(m_metrics->LoggedEvents().back(), GameLegalService::k_eventViewed);
            ASSERT_TRUE(Platform::EventSystem::Tap(notice->AgreeToggle()->GetGameObject()));
            Step(2);
            Tap(notice, "ConfirmButton");
            EXPECT_EQ(answered, 1);
            EXPECT_EQ(m_metrics->LoggedEvents().back(), GameLegalService::k_eventAgreed);
            EXPECT_EQ(Platform::DeviceStore::GetInt(LegalService::k_keyCurrentTermsAgreed, -1), m_legal->TermsVersion());
            // Whether the key exists is checked apart from its value, because a value read with a
            // default cannot tell a removed key from a stored default. For "refused" the key must
            // be gone; for "accepted" it must exist and hold 1.
            EXPECT_EQ(Platform::DeviceStore::HasKey(LegalService::k_keyAdOptIn), c.kept.has_value());
            if (c.kept) { EXPECT_EQ(Platform::DeviceStore::GetInt(LegalService::k_keyAdOptIn, -1), *c.kept); }
            // No frame is stepped before the count is compared, so with agreed terms the callback
            // has to run inside the call itself.
            m_legal->CheckTerms([&] { ++answered; });
            EXPECT_EQ(answered, 2) << "agreed terms are not asked again";
        }
    }

    TEST_F(OnlineVariantsTest, TheOptInQuestionIsTheGamesOwn)
    {
        StartAndLoad();
        Platform::DeviceStore::DeleteKey(LegalService::k_keyAdOptIn);
        // The null callback must be accepted, since the answer is also stored. A refusal is
        // written as 0 and not left out: the key was deleted above, and the default of -1 below
        // would show an answer that was not stored.
        m_legal->SpawnOptInPopup(nullptr);
        PopupView* question = WaitForPopup();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetGameObject().GetName(), PopupIdentifiers::k_gameOptinAd);
        Tap(question, "CancelButton");
        EXPECT_EQ(Platform::DeviceStore::GetInt(LegalService::k_keyAdOptIn, -1), 0);
    }

    // The opt-in key is not set on this device, so asking for a video first brings up the
    // question. The network's request log shows the order: a non-personalised load, no show until
    // the answer, then the show and a personalised load for the videos to come.
    TEST_F(OnlineVariantsTest, APlayerNeverAskedAboutPersonalisedAdsIsAskedBeforeTheFirstVideo)
    {
        Platform::LocalAds* ads = &StartWithAds();
        ASSERT_TRUE(Connect());
        auto* adService = GlobalDirector::Service<AdService>();
        auto settle = [&] { Settle(*ads); };
        settle();
        ASSERT_TRUE(adService->AreRewardedAdsReady());
        EXPECT_EQ(ads->RequestsStartingWith("LoadRewardedAd video-unit npa=1").size(), 1u) << "not agreed: non-personalised";

        std::optional<bool> rewarded;
        adService->ShowRewardedAd([&](bool earned) { rewarded = earned; });
        PopupView* question = WaitForPopup();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetGameObject().GetName(), PopupIdentifiers::k_gameOptinAd);
        EXPECT_TRUE(ads->RequestsStartingWith("ShowRewardedAd").empty()) << "no video before the answer";
        Tap(question, "ConfirmButton");
        // Tap returns when the question has closed; the video's end, the reward callback and the
        // following load still need the network's thread and some steps.
        settle();
        EXPECT_EQ(rewarded, std::optional<bool>(true));
        EXPECT_EQ(Platform::DeviceStore::GetInt(LegalService::k_keyAdOptIn, -1), 1);
        EXPECT_FALSE(ads->RequestsStartingWith("LoadRewardedAd video-unit npa=0").empty()) << "the videos after it are personalised";

        // Answered once: the next video comes without the question.
        rewarded.reset();
        // Without the reset above, the true of the first video would pass for the second. The
        // opt-in is now stored as 1, so the call goes straight to the video and the queue stays
        // empty.
        adService->ShowRewardedAd([&](bool earned) { rewarded = earned; });
        settle();
        EXPECT_EQ(rewarded, std::optional<bool>(true));
        EXPECT_TRUE(m_popups->NormalQueue().empty());
    }

    // The flag restarts an offer only when it has expired and was not bought, but it is cleared in
    // each of the three cases. Restarting means that the expired mark goes and the end date
    // returns to the smallest date, as for an offer that has not begun.
    TEST_F(OnlineVariantsTest, ResetStarterPackRestartsOnlyAnOfferThatRanOutUnboughtAndIsAlwaysCleared)
    {
        const Platform::DateTime offerEnd(2024, 6, 1, 12, 0, 0);
        struct Case
        {
            const char* name;
            bool owned;
            bool expired;
            bool restarted;
        };
        const Case cases[] = {
            {"ran out unbought", false, true, true},
            {"bought", true, true, false},
            {"still running", false, false, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Each case gets a device of its own, so no record or flag of another case is met:
            // "device-ne" for ran out unbought, "device-oe" for bought and "device-nr" for still
            // running.
            UseDevice(std::string("device-") + (c.owned ? "o" : "n") + (c.expired ? "e" : "r"));
            StartAndLoad();
            m_park->m_starterPack = c.owned;
            m_park->m_starterPackExpired = c.expired;
            m_park->m_starterPackDate = offerEnd;
            m_park->RequestSave();
            FlushSaves();
            // The next start fetches the record from the server, so the saved state has to be
            // there before the device starts again.
            ASSERT_TRUE(StepUntil([&] { return ServerUserFile()["Progression"]["SPE"] == Json::JsonValue(c.expired); }, 20.0));
            const std::string player = m_login->GetPlayFabID();

            // The flag reaches the next start at its login, and the game is
            // online before the record has been read.
            ASSERT_TRUE(m_backend->SetAvatarUrl(player, AdminFlags::k_resetStarterPack));
            StartWithTheRecordFetchedLate();
            ASSERT_TRUE(StepUntil([&] { return m_backend->AvatarUrl(player).empty(); })) << "acted on, so cleared";
            EXPECT_TRUE(GlobalDirector::Service<AdminFlagService>()->AdminFlag().empty());
            EXPECT_EQ(m_park->m_starterPack, c.owned);
            // Expired survives only without a restart: true becomes false for "ran out unbought",
            // stays true for "bought", and was false from the beginning for "still running".
            EXPECT_EQ(m_park->m_starterPackExpired, c.expired && !c.restarted);
            EXPECT_EQ(m_park->m_starterPackDate, c.restarted ? Platform::DateTime::MinValue() : offerEnd);

            // What was changed is written to the player's data.
            Step(2);
            // The cached user data is read instead of the server's file, so two frames are enough
            // and the check does not wait for an upload.
            const Json::JsonDictionary* cached = m_data->UserContainer().CachedData();
            ASSERT_NE(cached, nullptr);
            EXPECT_EQ(cached->Get(PlayerProgressionService::k_keyProgression)["SPE"], Json::JsonValue(c.expired && !c.restarted));
        }
    }

    // The first start only gives a player whose address can be set; the second logs in with the
    // unknown flag. The 120 frames leave time for a clearing that must not come.
    TEST_F(OnlineVariantsTest, AnotherFlagIsLeftSet)
    {
        StartAndLoad();
        const std::string player = m_login->GetPlayFabID();
        ASSERT_TRUE(m_backend->SetAvatarUrl(player, "SomethingElse"));
        StartAndLoad();
        Step(120);
        EXPECT_EQ(m_backend->AvatarUrl(player), "SomethingElse");
    }
}

namespace
{
    // The skipped time depends on what is left: 90 minutes lose 60, while 30 minutes lose only 10.
    // A video closed early still answers, with a span of zero.
    TEST_F(OnlineVariantsTest, AWatchedAdSkipsAnHourOfALongTimerOrTenMinutesOfAShortOneAndAnUnwatchedOneNothing)
    {
        Platform::LocalAds* ads = &StartWithAds<GameTransactionService>();
        // With the opt-in already accepted, no question comes before the video, and the first
        // popup to appear is the one for skipping time.
        Platform::DeviceStore::SetInt(LegalService::k_keyAdOptIn, 1);
        ASSERT_TRUE(Connect());
        auto* spending = GlobalDirector::Service<GameTransactionService>();
        struct Case
        {
            const char* name;
            Platform::LocalAds::Watch watch;
            int minutesLeft;
            int skipped;
        };
        const Case cases[] = {
            {"an hour or more left", Platform::LocalAds::Watch::ToTheEnd, 90, 60},
            {"less than an hour left", Platform::LocalAds::Watch::ToTheEnd, 30, 10},
            {"closed before the end", Platform::LocalAds::Watch::ClosedEarly, 90, 0},
        };
        for (const Case& c : cases)
        {
            // Each case uses up a loaded video, so the load of the next one has to finish before
            // the popup is opened.
            Settle(*ads);
            ASSERT_TRUE(GlobalDirector::Service<AdService>()->AreRewardedAdsReady()) << c.name;
            ads->SetWatch(c.watch);
            // The optional tells a skip of zero from no answer at all, which "closed before the
            // end" depends on.
            std::optional<Platform::TimeSpan> skipped;
            spending->TrySkipTime(Platform::TimeSpan::FromMinutes(c.minutesLeft), [&](Platform::TimeSpan span) { skipped = span; });
            PopupView* popup = WaitForPopup();
            ASSERT_NE(popup, nullptr) << c.name;
            EXPECT_EQ(popup->GetGameObject().GetName(), PopupIdentifiers::k_skipTime);
            Tap(popup, "Ad");
            ASSERT_TRUE(StepUntil([&] {
                // The answer comes from the network's thread, so the wait for it belongs inside
                // the stepping; otherwise frames could run out before the network has replied.
                ads->WaitIdle();
                return skipped.has_value();
            })) << c.name;
            EXPECT_EQ(*skipped, Platform::TimeSpan::FromMinutes(c.skipped)) << c.name;
        }
        EXPECT_EQ(m_bank->GetBalance("premium"), 10) << "the new player's premium untouched";
    }
}

namespace
{
    // The reward popup stays open while its video plays, drops the offer once it was watched, and
    // pays on closing: 50 credits doubled make 100.
    TEST_F(OnlineVariantsTest, AWatchedAdDoublesARewardWhosePopupWaitsForTheAdBeforeItCloses)
    {
        Platform::LocalAds& ads = StartWithAds<RewardService>();
        Platform::DeviceStore::SetInt(LegalService::k_keyAdOptIn, 1);
        ASSERT_TRUE(Connect());
        Settle(ads);
        ASSERT_TRUE(GlobalDirector::Service<AdService>()->AreRewardedAdsReady());
        // The helper waits and steps through these two callbacks, so its popup handling advances
        // this fixture's device.
        Testing::PopupAnswers answers(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                                      [this](int frames) { Step(frames); });
        const int32_t before = m_bank->GetBalance("credits");
        // The video has to last a while, or it could be over before the back key is pressed below.
        ads.SetPlaySeconds(2);
        RewardData reward;
        reward.m_currency = CurrencyItem("credits", 50);
        bool banked = false;
        GlobalDirector::Service<RewardService>()->ShowReward(reward, [&] { banked = true; });
        ASSERT_TRUE(answers.WatchDouble());
        // The back key while the ad plays leaves the popup open.
        Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
        Step(5);
        ASSERT_EQ(m_popups->NormalQueue().size(), 1u);
        EXPECT_FALSE(m_popups->NormalQueue().front()->IsDismissing());
        // Two things must hold together: the show request has reached the network, and the watch
        // button's own object is switched off. The popup is still at the front of the queue here,
        // which the cast relies on.
        ASSERT_TRUE(StepUntil([&] {
            ads.WaitIdle();
            return !ads.RequestsStartingWith("ShowRewardedAd").empty() && !dynamic_cast<PopupRewardView*>(m_popups->NormalQueue().front())
                                                                             ->GetGameObject()
                                                                             .FindDeep(PopupRewardView::k_watchButton)
                                                                             ->IsActiveSelf();
        })) << "the offer goes once the ad was watched";
        ASSERT_TRUE(answers.Confirm());
        EXPECT_TRUE(banked);
        // The balance is compared with the one taken after connecting, so what a new player starts
        // with does not matter.
        EXPECT_EQ(m_bank->GetBalance("credits"), before + 100);
        const auto& events = GlobalDirector::Service<MetricsService>()->LoggedEvents();
        EXPECT_EQ(std::count(events.begin(), events.end(), "watched_ad"), 1);
    }
}
