/*
 * Checks the local versions of the phone services: notifications, ads, deep links, the url opener
 * and the share sheet. A test scripts how the device behaves, makes the calls a game would make,
 * and compares the answers with what the service keeps in memory or writes to its record in the
 * data folder. Waiting takes three forms: notifications follow the clock set through Time::SetNow,
 * deep links need a Step to finish, and ad callbacks arrive on another thread, so WaitIdle comes
 * before their results are read.
 */
#include "platform/ads/LocalAds.h"
#include "platform/attribution/LocalDeepLinks.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/share/LocalShareSheet.h"
#include "platform/url/LocalUrlOpener.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Platform;

namespace
{
    class PhoneServiceTest : public Testing::EngineFixture
    {
    protected:
        // Reads a whole record from the data folder. A file that cannot be opened gives an empty
        // text instead of an error, so callers compare with or search for definite content.
        std::string RecordFile(const char* name) const
        {
            std::ifstream in(DataFolder() + "/" + name);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }
    };
}

TEST_F(PhoneServiceTest, PendingNotificationsOutliveTheProgramAndCountAsDeliveredOnceTheirTimeHasCome)
{
    // The clock stands at noon, so a notification due at 14:00 is still pending until the test
    // moves the time to 15:00.
    Time::SetNow(DateTime(2025, 3, 1, 12, 0, 0));
    int breed = 0;
    {
        // Lives only to the end of this block. What the second instance knows afterwards must
        // therefore have come from the data folder.
        LocalNotifications device;
        // An id of 0 means the notification was refused; accepted ones get positive ids.
        EXPECT_EQ(device.SendNotification({"Title", "Text", "game", "gamelarge", DateTime(2025, 3, 1, 14, 0, 0)}, "Breed"), 0)
            << "no channel yet";
        device.RegisterChannel({"Breed", "Breed", "Game notifications", 4});
        breed = device.SendNotification({"Hatched", "Come and see", "game", "gamelarge", DateTime(2025, 3, 1, 14, 0, 0)}, "Breed");
        EXPECT_GT(breed, 0);
    }
    // A second program on the same data folder sees what the first left.
    LocalNotifications device;
    EXPECT_EQ(device.CheckStatus(breed), NotificationStatus::Scheduled);
    // The channel is not registered again here, so a positive id also shows that channels outlive
    // the first instance. Being due at midnight, this one is still pending at 15:00.
    const int later = device.SendNotification({"Later", "", "game", "gamelarge", DateTime(2025, 3, 2, 0, 0, 0)}, "Breed");
    EXPECT_GT(later, breed) << "ids are not reused across runs";
    Time::SetNow(DateTime(2025, 3, 1, 15, 0, 0));
    EXPECT_EQ(device.CheckStatus(breed), NotificationStatus::Delivered);
    // Cancelling works by state: CancelScheduled leaves a delivered notification alone, and
    // CancelDisplayed is what makes its id unknown.
    device.CancelScheduled(breed);
    EXPECT_EQ(device.CheckStatus(breed), NotificationStatus::Delivered) << "a delivered one is not scheduled any more";
    device.CancelDisplayed(breed);
    EXPECT_EQ(device.CheckStatus(breed), NotificationStatus::Unknown);
    // Just the one due at midnight is left.
    EXPECT_EQ(device.Scheduled().size(), 1u);
    device.CancelAll();
    EXPECT_TRUE(device.All().empty());
    EXPECT_NE(RecordFile(LocalNotifications::k_recordFileName).find("CancelAll"), std::string::npos);
}

TEST_F(PhoneServiceTest, AnUnreadableNotificationFileStartsEmpty)
{
    // The temporary stream closes at the end of the statement, so the broken text is on disk
    // before the service is created.
    std::ofstream(DataFolder() + "/" + LocalNotifications::k_stateFileName) << "{ not json";
    LocalNotifications device;
    EXPECT_TRUE(device.All().empty());
    device.RegisterChannel({"App", "App", "Game notifications", 4});
    // Starting empty must still leave a working service: a channel can be registered and a
    // notification gets a valid id.
    EXPECT_GT(device.SendNotification({"a", "b", "game", "gamelarge", Time::Now().AddDays(1)}, "App"), 0);
    EXPECT_TRUE(m_log.Contains(LogLevel::Warning, "cannot be read"));
}

TEST_F(PhoneServiceTest, AdsAnswerOnTheirOwnThreadAsScriptedAndNeverAfterDestroy)
{
    // The fill decides whether loading succeeds, the watch what happens on Show; the flags in the
    // last line are the callbacks expected from the two together.
    struct Case
    {
        const char* name;
        bool fill;
        LocalAds::Watch watch;
        bool loaded, opened, rewarded, closed, failedToShow;
    };
    // A video closed early opens and closes but earns no reward. Without a fill nothing was
    // loaded, so Show ends in onFailedToShow even though the watch is set to run to the end.
    const Case cases[] = {
        {"watched", true, LocalAds::Watch::ToTheEnd, true, true, true, true, false},
        {"closed early", true, LocalAds::Watch::ClosedEarly, true, true, false, true, false},
        {"fails to show", true, LocalAds::Watch::FailsToShow, true, false, false, false, true},
        {"no fill", false, LocalAds::Watch::ToTheEnd, false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        // A new instance for each row keeps the request log to one load, which the count at the
        // end of the loop relies on.
        LocalAds ads;
        ads.SetVideoFill(c.fill);
        ads.SetWatch(c.watch);
        // The callbacks set these from the ads' thread while the test reads them, hence the
        // atomics. The video is declared after them and so is destroyed first, before the flags
        // its callbacks refer to.
        std::atomic<bool> loaded{false}, failedToLoad{false}, opened{false}, rewarded{false}, closed{false}, failedToShow{false};
        RewardedAdEvents events;
        events.onLoaded = [&] { loaded = true; };
        events.onFailedToLoad = [&](const std::string&) { failedToLoad = true; };
        events.onOpening = [&] { opened = true; };
        events.onUserEarnedReward = [&] { rewarded = true; };
        events.onClosed = [&] { closed = true; };
        events.onFailedToShow = [&](const std::string&) { failedToShow = true; };
        auto video = ads.CreateRewardedAd("unit", std::move(events));
        video->Load({{{"npa", "1"}}});
        // Lets the queued answers run. Without the wait the flags could be read before the load
        // has been answered.
        ads.WaitIdle();
        EXPECT_EQ(loaded.load(), c.loaded) << c.name;
        EXPECT_EQ(failedToLoad.load(), !c.fill) << c.name;
        video->Show();
        ads.WaitIdle();
        EXPECT_EQ(opened.load(), c.opened) << c.name;
        EXPECT_EQ(rewarded.load(), c.rewarded) << c.name;
        EXPECT_EQ(closed.load(), c.closed) << c.name;
        EXPECT_EQ(failedToShow.load(), c.failedToShow) << c.name;
        EXPECT_FALSE(video->IsLoaded()) << c.name << ": a video shows once";
        EXPECT_EQ(ads.RequestsStartingWith("LoadRewardedAd unit npa=1").size(), 1u) << c.name;
    }

    LocalAds ads;
    std::atomic<int> events{0};
    RewardedAdEvents counting;
    counting.onLoaded = [&] { ++events; };
    auto video = ads.CreateRewardedAd("unit", std::move(counting));
    // Queues many answers so that some are likely to be waiting when Destroy is called. How many
    // got through by then varies from run to run, so the test only demands that the number stops
    // growing.
    for (int i = 0; i < 100; ++i) video->Load({});
    video->Destroy();
    const int delivered = events.load();
    ads.WaitIdle();
    EXPECT_EQ(events.load(), delivered) << "answers still queued at the destruction are dropped";
}

TEST_F(PhoneServiceTest, BannersCountAsVisibleUntilHiddenOrDestroyed)
{
    LocalAds ads;
    std::atomic<bool> loaded{false};
    auto banner = ads.CreateBanner("banner", {[&] { loaded = true; }, nullptr});
    banner->Load({});
    ads.WaitIdle();
    EXPECT_TRUE(loaded);
    banner->Show();
    // Showing a visible banner again must not count it twice.
    banner->Show();
    EXPECT_EQ(ads.VisibleBanners(), 1);
    banner->Hide();
    EXPECT_EQ(ads.VisibleBanners(), 0);
    banner->Show();
    // Letting go of the handle takes a banner that is still showing off the count, without a Hide.
    banner.reset();
    EXPECT_EQ(ads.VisibleBanners(), 0);
}

TEST_F(PhoneServiceTest, DeepLinksAnswerInALaterFrameAndRedeemOnlyTheWaitingCredits)
{
    LocalDeepLinks links;
    links.SetOpeningLink({{"Reward", "{}"}}, "YouTube");
    // The answer is an operation that is still open when the call returns and is done after one
    // frame.
    auto session = links.Initialise();
    EXPECT_FALSE(session->IsDone());
    Step();
    ASSERT_TRUE(session->IsDone());
    EXPECT_TRUE(session->Result().hasContent);
    EXPECT_EQ(session->Result().channel, "YouTube");

    links.SetCredits(2);
    auto load = links.LoadRewards();
    EXPECT_EQ(links.Credits(), 2);
    struct Case
    {
        const char* name;
        int count;
        std::string error;
        bool redeemed;
    };
    // The rows share one service and their order matters. The first two are refused and leave both
    // credits waiting; the last takes them, so it has to come at the end. Asking for 5 when 2 wait
    // fails as a whole instead of redeeming the 2.
    const Case cases[] = {
        {"more than wait", 5, "", false},
        {"a failing platform", 2, "Referral service unavailable", false},
        {"what waits", 2, "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        links.SetRedeemError(c.error);
        auto redeem = links.RedeemRewards(c.count);
        Step();
        ASSERT_TRUE(redeem->IsDone());
        EXPECT_EQ(redeem->IsError(), !c.redeemed);
        EXPECT_EQ(links.RedeemedCredits(), c.redeemed ? 2 : 0);
        EXPECT_EQ(links.WaitingCredits(), c.redeemed ? 0 : 2);
    }
    EXPECT_EQ(links.Credits(), 0);

    // Without a scripted link the data folder's file opens the game, read anew at each start.
    LocalDeepLinks fromFile;
    auto none = fromFile.Initialise();
    Step();
    EXPECT_FALSE(none->Result().hasContent);
    // The reward is itself JSON inside a JSON string, so its quotes are escaped once here and
    // arrive plain in the metadata. Count is a number and is left out.
    std::ofstream(Application::DataFolder() + "/" + LocalDeepLinks::k_openingLinkFileName)
        << R"({"Metadata": {"Reward": "{\"ID\": \"spring\"}", "Count": 3}, "Channel": "Mail"})";
    auto opened = fromFile.Initialise();
    Step();
    EXPECT_TRUE(opened->Result().hasContent);
    EXPECT_EQ(opened->Result().metadata, (std::map<std::string, std::string>{{"Reward", R"({"ID": "spring"})"}})) << "only texts";
    EXPECT_EQ(opened->Result().channel, "Mail");
    // Opening the stream truncates the file, so the valid link is replaced by the broken text.
    std::ofstream(Application::DataFolder() + "/" + LocalDeepLinks::k_openingLinkFileName) << "[1, 2";
    EXPECT_FALSE(LocalDeepLinks().Initialise()->Result().hasContent) << "an unreadable file opens nothing";

    // A cancelled share finishes with an empty result, yet the request is still recorded.
    links.SetShare(LocalDeepLinks::Share::Cancelled);
    auto shared = links.ShareLink("https://link", "Come");
    Step();
    EXPECT_TRUE(shared->Result().empty());
    EXPECT_NE(RecordFile(LocalDeepLinks::k_recordFileName).find("ShareLink https://link"), std::string::npos);
}

TEST_F(PhoneServiceTest, TheUrlOpenerOpensOnlyHttpsAddressesAndRecordsEveryRequest)
{
    struct Case
    {
        const char* url;
        bool opened;
    };
    // The scheme is accepted in either case but a host must follow it, and an address with a space
    // or line break is refused. The last row holds a line break followed by what would look like a
    // record entry of its own.
    const Case cases[] = {
        {"https://murro.example/store/google", true},
        {"HTTPS://murro.example/", true},
        {"http://murro.example/store", false},
        {"murro.example/store", false},
        {"https://", false},
        {"https:///path", false},
        {"javascript:alert(1)", false},
        {"https://murro.example/a b", false},
        {"https://murro.example/\nOpen https://evil.example", false},
    };
    LocalUrlOpener opener;
    for (const Case& c : cases) EXPECT_EQ(opener.Open(c.url), c.opened) << c.url;
    // Accepted addresses are kept as given and in order, with no change to the capital letters of
    // the scheme.
    EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"https://murro.example/store/google", "HTTPS://murro.example/"}));
    ASSERT_EQ(opener.Requests().size(), std::size(cases));

    std::istringstream lines(RecordFile(LocalUrlOpener::k_recordFileName));
    std::vector<std::string> recorded;
    for (std::string line; std::getline(lines, line);) recorded.push_back(line);
    // A line break written as it stands would give ten lines for nine requests. The record puts a
    // question mark in its place, as the last check shows. Stopping here on a wrong count also
    // protects the indexing below.
    ASSERT_EQ(recorded.size(), std::size(cases)) << "one line per request, whatever the address holds";
    EXPECT_EQ(recorded[0], "Open https://murro.example/store/google");
    EXPECT_EQ(recorded[2], "Refused http://murro.example/store");
    EXPECT_EQ(recorded[8], "Refused https://murro.example/?Open https://evil.example");
}

TEST_F(PhoneServiceTest, TheShareSheetRecordsEachShareOnALineOfItsOwn)
{
    LocalShareSheet sheet;
    sheet.Share("Play Murro with me", "My code: ABCD EF12\nhttps://murro.example/invite");
    sheet.Share("Second", "text");
    ASSERT_EQ(sheet.SharedItems().size(), 2u);
    EXPECT_EQ(sheet.SharedItems()[0].text, "My code: ABCD EF12\nhttps://murro.example/invite") << "handed over as given";
    // In the record the line break inside the text becomes a space, which keeps one share to a
    // line, while the item in memory keeps the break.
    EXPECT_EQ(RecordFile(LocalShareSheet::k_recordFileName),
              "Share Play Murro with me | My code: ABCD EF12 https://murro.example/invite\nShare Second | text\n");
}
