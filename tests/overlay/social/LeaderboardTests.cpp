// Leaderboards over the local back-end: best scores posted through the
// queue that the saved file keeps, and the page's four listings beside
// other players, also offline, with the back-end refusing and with no
// statistic configured.
#include "overlay/social/SocialPagesFixture.h"

#include "overlay/core/ui/NavigationButton.h"
#include "overlay/social/LeaderboardPageController.h"
#include "overlay/social/LeaderboardPageView.h"
#include "overlay/social/LeaderboardService.h"
#include "overlay/social/ProfileService.h"
#include "platform/backend/Backend.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    // Follows a score from SetNewScore through the service's post queue to the back-end and the
    // saved file, then back through the page's listings. The helpers look at each stop: Queue for
    // what waits, Saved for what the file holds, Posts and Reads for the calls made, BackEndScore
    // for what arrived. Time passes only as the tests step frames, so a wait of a minute is
    // measured in game time. The page tests build on the same helpers and read the labels, tabs
    // and error object. Settings and save files must be in place before the device starts.
    class LeaderboardTest : public SocialPagesTest
    {
    protected:
        static constexpr const char* k_score = "ZooScore";
        static constexpr const char* k_file = "DazudodarUvevoro.LeaderboardService.json";

        // Looked up afresh on each call, so that after a restart the tests reach the service of
        // the new run, not one of the old.
        static LeaderboardService* Service() { return GlobalDirector::FindService<LeaderboardService>(); }

        // The name and picture a post needs.
        void GiveProfile(const std::string& name)
        {
            // The name is answered before the picture is set, and HasProfile is checked after
            // both. Each request steps frames, so game time passes in here, which the test of the
            // one-minute wait has to count in.
            auto* profiles = GlobalDirector::Service<ProfileService>();
            std::optional<DisplayNameResult> named;
            std::optional<ProfilePictureResult> pictured;
            profiles->SetDisplayName(name, [&](DisplayNameResult r) { named = r; });
            ASSERT_TRUE(StepUntil([&] { return named.has_value(); }));
            profiles->SetProfilePicID("ProfilePictures/Fox.png", [&](ProfilePictureResult r) { pictured = r; });
            ASSERT_TRUE(StepUntil([&] { return pictured.has_value(); }));
            ASSERT_TRUE(profiles->HasProfile());
        }

        // Counts calls made, not successes: a refused post raises it as well, and it runs on
        // across a restart within one test.
        int Posts() const { return m_backend->CallCount(Platform::BackendCallName::k_updatePlayerStatistics); }
        int Reads() const { return m_backend->CallCount(Platform::BackendCallName::k_getLeaderboard); }

        // The value everybody's listing holds for this device's player; nullopt without an entry.
        std::optional<int> BackEndScore()
        {
            Platform::BackendLeaderboardRequest request;
            request.statisticName = k_score;
            // A listing of one entry around the player should hold the player's own. The id is
            // still compared, so that another player's entry is not taken for it. An empty
            // optional equals no number, so tests can compare the result with a plain value.
            request.aroundPlayer = true;
            request.maxResults = 1;
            auto reply = m_backend->GetLeaderboard(request);
            EXPECT_TRUE(StepUntil([&] { return reply->IsDone(); }));
            if (reply->IsError() || reply->Result().empty() || reply->Result().front().playerId != m_login->GetPlayFabID()) return std::nullopt;
            return reply->Result().front().value;
        }

        // Seconds of game time, in frames of half a second, until the next
        // post goes out (at most two minutes).
        double SecondsUntilPost()
        {
            const int before = Posts();
            // The half-second frames make the result coarse, so callers allow some slack. If no
            // post goes out, the result is about 120, well over the upper bounds the callers
            // check.
            const double start = Platform::Time::TimeSinceStart();
            while (Posts() == before && Platform::Time::TimeSinceStart() - start < 120) Step(1, 0.5f);
            return Platform::Time::TimeSinceStart() - start;
        }

        // Steps until the post under way has been answered.
        bool Answered() { return StepUntil([&] { return !Service()->IsPostInProgress(); }); }

        // The saved records as "name:value:post".
        std::vector<std::string> Saved() const
        {
            std::vector<std::string> records;
            const Json::JsonValue file = SaveFile(k_file);
            const Json::JsonArray* saved = file[LeaderboardService::k_keyLeaderboards].TryArray();
            // When the file holds no array of records, the pointer is null and the list stays
            // empty.
            for (size_t i = 0; saved && i < saved->size(); ++i)
            {
                const Json::JsonValue& record = (*saved)[i];
                const std::string* name = record[LeaderboardData::k_keyName].TryString();
                const Json::JsonValue& value = record[LeaderboardData::k_keyValue];
                // The number may come back as an int or a long. Anything else becomes "?", which
                // makes a malformed record fail the comparison instead of being skipped. A value
                // of 120 with a true mark reads "ZooScore:120:post"; a mark that is false or
                // absent reads "done".
                const std::string number = value.TryInt() ? std::to_string(*value.TryInt()) : value.TryLong() ? std::to_string(*value.TryLong()) : "?";
                records.push_back((name ? *name : "?") + ":" + number + ":" +
                                  (record[LeaderboardData::k_keyPost] == Json::JsonValue(true) ? "post" : "done"));
            }
            return records;
        }

        // The queue holds pointers to the records, so each entry shows the record's present value,
        // not the one it had when queued. The same record can stand in it more than once.
        std::vector<std::string> Queue() const
        {
            std::vector<std::string> names;
            for (const LeaderboardData* record : Service()->GetPostQueue()) names.push_back(record->m_leaderboardName + ":" + std::to_string(record->m_value));
            return names;
        }
    };

    TEST_F(LeaderboardTest, APostWaitsAMinuteOfGameTimeForAProfileOrAfterAFailureAndASuccessIsSaved)
    {
        Connect();
        ASSERT_NE(Service(), nullptr);
        EXPECT_EQ(Service()->GetLeaderboardName(0), k_score);
        // A name that is not among the configured statistics queues nothing.
        Service()->SetNewScore("NoSuchStatistic", 50);
        EXPECT_TRUE(Queue().empty());

        // No profile yet: nothing is sent and the record waits a minute,
        // while the profile is made.
        Service()->SetNewScore(k_score, 120);
        Step();
        EXPECT_EQ(Queue(), std::vector<std::string>{"ZooScore:120"});
        FlushSaves();
        EXPECT_EQ(Saved(), std::vector<std::string>{"ZooScore:120:post"});
        // The clock starts before the profile is made, because making it uses up part of the
        // minute. If that took 2 seconds, SecondsUntilPost would measure about 58 and the sum
        // would still be about 60.
        const double start = Platform::Time::TimeSinceStart();
        GiveProfile("Keeper");
        // Completing the profile does not cut the wait short.
        EXPECT_EQ(Posts(), 0);
        const double waited = Platform::Time::TimeSinceStart() - start + SecondsUntilPost();
        EXPECT_GE(waited, LeaderboardService::k_postDelayTime);
        EXPECT_LE(waited, LeaderboardService::k_postDelayTime + 1);
        ASSERT_TRUE(Answered());
        EXPECT_TRUE(Queue().empty());
        EXPECT_EQ(BackEndScore(), 120);
        EXPECT_FALSE(Service()->GetLeaderboards().front().ShouldPost());
        FlushSaves();
        EXPECT_EQ(Saved(), std::vector<std::string>{"ZooScore:120:done"});

        // A lower score changes nothing; a refused post waits a minute and is sent again.
        Service()->SetNewScore(k_score, 90);
        // 120 has already been posted, so 90 leaves the queue empty. While a post is still
        // pending, a lower score does queue the record again, as the next test shows.
        EXPECT_TRUE(Queue().empty());
        m_backend->InjectError(Platform::BackendCallName::k_updatePlayerStatistics, {Platform::BackendErrorCode::k_serviceUnavailable, "down"});
        Service()->SetNewScore(k_score, 150);
        // With a profile and no wait running, the new best goes out without the minute's delay.
        // This second call is the one that meets the injected error.
        EXPECT_TRUE(StepUntil([&] { return Posts() == 2; }));
        ASSERT_TRUE(Answered());
        // The refused record stays in the queue, and the back-end keeps the earlier 120.
        EXPECT_EQ(Queue(), std::vector<std::string>{"ZooScore:150"});
        EXPECT_EQ(BackEndScore(), 120);
        const double retried = SecondsUntilPost();
        // The minute runs from the refusal, which came before this measurement began, so the
        // measured time may fall slightly short of it.
        EXPECT_GE(retried, LeaderboardService::k_postDelayTime - 0.5);
        EXPECT_LE(retried, LeaderboardService::k_postDelayTime + 1);
        ASSERT_TRUE(Answered());
        EXPECT_TRUE(Queue().empty());
        EXPECT_EQ(BackEndScore(), 150);
    }

    TEST_F(LeaderboardTest, ARecordQueuedTwicePostsTwiceWithItsCurrentValueAndTheQueueSurvivesARestart)
    {
        Connect();
        // Still waiting for a profile: a second, lower score queues the record again.
        Service()->SetNewScore(k_score, 300);
        Service()->SetNewScore(k_score, 200);
        // The record keeps its best, 300, so both entries show that value and the 200 appears
        // nowhere.
        EXPECT_EQ(Queue(), (std::vector<std::string>{"ZooScore:300", "ZooScore:300"}));
        GiveProfile("Keeper");
        // The restart below reads the records from the file, so they have to be written out first.
        FlushSaves();
        ASSERT_EQ(Posts(), 0) << "still within the minute";

        // The saved mark brings the record back into the queue, once: it
        // goes out as soon as the device is online again.
        OverlayLocalDirector::ResetStatics();
        ASSERT_TRUE(StartAndConnect());
        LoadSceneUnderOverlay();
        ASSERT_NE(Service(), nullptr);
        EXPECT_TRUE(StepUntil([&] { return Queue().empty() && !Service()->IsPostInProgress(); }));
        // Two entries were waiting before the restart but one post goes out: the file stores a
        // mark on the record, not the queue itself.
        EXPECT_EQ(Posts(), 1);
        EXPECT_EQ(BackEndScore(), 300);

        // Both stand in the queue: each is posted in turn.
        m_backend->InjectError(Platform::BackendCallName::k_updatePlayerStatistics, {Platform::BackendErrorCode::k_serviceUnavailable, "down"});
        Service()->SetNewScore(k_score, 400);
        EXPECT_TRUE(StepUntil([&] { return Posts() == 2; }));
        ASSERT_TRUE(Answered());
        Service()->SetNewScore(k_score, 350);
        EXPECT_EQ(Queue(), (std::vector<std::string>{"ZooScore:400", "ZooScore:400"}));
        // The measured time is not needed here. The call steps through the minute in large frames,
        // and the next line then lets both entries go out.
        SecondsUntilPost();
        EXPECT_TRUE(StepUntil([&] { return Queue().empty() && !Service()->IsPostInProgress(); }));
        // One post after the restart, one refused, and one for each of the two queued entries make
        // 4. The last two both carry 400.
        EXPECT_EQ(Posts(), 4);
        EXPECT_EQ(BackEndScore(), 400);
    }

    TEST_F(LeaderboardTest, SavedRecordsAreKeptOnlyWherePositionAndNameMatchTheSettings)
    {
        // Set before the start, when the service matches the saved records against these names by
        // position. Position 0 agrees and keeps its 70. Position 1 holds Rescues where Visitors is
        // expected, and position 2 the reverse, so both start again at 0. Extra, at position 3,
        // has no counterpart and is dropped.
        GameSettings::Instance()->m_leaderboardNames = {"ZooScore", "Visitors", "Rescues"};
        WriteSaveFile(k_file, R"({"Leaderboards": [
            {"LeaderboardName": "ZooScore", "LeaderboardValue": 70, "LeaderboardPost": true},
            {"LeaderboardName": "Rescues", "LeaderboardValue": 9, "LeaderboardPost": true},
            {"LeaderboardName": "Visitors", "LeaderboardValue": 800, "LeaderboardPost": false},
            {"LeaderboardName": "Extra", "LeaderboardValue": 5, "LeaderboardPost": true}]})");
        // A new player: the record waits for a profile.
        ASSERT_TRUE(StartAndConnect());
        ASSERT_NE(Service(), nullptr);
        std::vector<std::string> records;
        for (const LeaderboardData& record : Service()->GetLeaderboards())
            records.push_back(record.m_leaderboardName + ":" + std::to_string(record.m_value) + (record.ShouldPost() ? ":post" : ""));
        EXPECT_EQ(records, (std::vector<std::string>{"ZooScore:70:post", "Visitors:0", "Rescues:0"}));
        // The mark on Rescues goes with its discarded record, so ZooScore alone is queued.
        EXPECT_EQ(Queue(), std::vector<std::string>{"ZooScore:70"});
        EXPECT_EQ(Service()->GetLeaderboardName(2), "Rescues");
    }

    // Adds the page to the score helpers. Opening the board already reads one listing, and each
    // tap on a tab or button asks for another combination of audience and range.
    class LeaderboardPageTest : public LeaderboardTest
    {
    protected:
        LeaderboardPageView* OpenBoard() { return ViewOf<LeaderboardPageView>(Open<LeaderboardPageController>(PageType::Leaderboard)); }

        static std::vector<std::string> Lines(LeaderboardPageView* view)
        {
            std::vector<std::string> lines;
            // The view has a fixed set of labels, and those without an entry stay blank. Skipping
            // them lets a test compare just the places shown.
            for (Platform::UI::Label* line : view->Lines())
                if (!line->GetText().empty()) lines.push_back(line->GetParsedText());
            return lines;
        }

        // The lines drawn in the player's own colour.
        static std::vector<std::string> OwnLines(LeaderboardPageView* view)
        {
            std::vector<std::string> lines;
            for (Platform::UI::Label* line : view->Lines())
            {
                if (line->GetText().empty()) continue;
                // The else belongs to this inner test: a line not in the player's colour must be
                // in the other players' colour, so a third colour fails the test even though the
                // line is not returned.
                if (line->GetColor() == view->m_playerStandingColour) lines.push_back(line->GetParsedText());
                else EXPECT_EQ(line->GetColor(), view->m_otherPlayerStandingColour) << line->GetText();
            }
            return lines;
        }

        // Waits for the cover to go, so the new listing has arrived or failed by the time the
        // caller looks at the labels. Declaring this overload hides the inherited Tap, which the
        // using declaration below brings back.
        void Tap(NavigationButton* button)
        {
            ASSERT_NE(button, nullptr);
            Press(&button->GetGameObject());
            EXPECT_TRUE(StepUntil([] { return CoverDown(); }));
        }
        using LeaderboardTest::Tap;

        // With no statistic to read: the error object, no title, the cover
        // gone, on every tab, and no request.
        void ExpectErrorWithoutRead()
        {
            // Counted before the page opens, because opening it would normally read a listing by
            // itself.
            const int reads = Reads();
            LeaderboardPageView* view = OpenBoard();
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(view->ErrorObject()->IsActiveSelf());
            EXPECT_EQ(view->Title()->GetText(), "");
            Tap(view->LocalTab());
            Tap(view->FriendsButton());
            EXPECT_TRUE(view->ErrorObject()->IsActiveSelf());
            EXPECT_EQ(Reads(), reads);
        }
    };

    TEST_F(LeaderboardPageTest, TheFourListingsShowPlacesNamesAndGroupedScoresWithTheOwnLineInItsColour)
    {
        Connect();
        GiveProfile("Keeper");
        Service()->SetNewScore(k_score, 1234);
        // The own score must have reached the back-end before the page opens, or the listings
        // would lack the Keeper's line.
        ASSERT_TRUE(StepUntil([&] { return Queue().empty() && !Service()->IsPostInProgress(); }));
        struct Other
        {
            const char* id;
            const char* name;
            int score;
            bool befriended;
        };
        // Ann outranks the player but is no friend, so she is missing from the friends' listings
        // and the Keeper moves from place 2 to 1 there. Bob's name carries markup, cat has no
        // name, and Dan is a friend whose score is 0.
        const Other others[] = {
            {"ann", "Ann", 5000, false}, {"bob", "<b>Bob</b>", 700, true}, {"cat", "", 300, false}, {"dan", "Dan", 0, true},
        };
        std::vector<std::unique_ptr<OtherPlayer>> players;
        for (const Other& other : others)
        {
            players.push_back(Player(other.id, other.name));
            players.back()->PostStatistic(k_score, other.score);
            if (other.befriended) Befriend(*players.back());
        }

        LeaderboardPageView* view = OpenBoard();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->GlobalButton()->IsSelected());
        EXPECT_TRUE(view->Top10Tab()->IsSelected());
        EXPECT_FALSE(view->ErrorObject()->IsActiveSelf());
        ASSERT_GE(view->Lines().size(), 10u);

        // A null tap stands for the listing the page opens with. The cases must run in this order,
        // because each tap changes one half of the choice and keeps the other: friends with top
        // ten, then friends around the player, then everybody around the player.
        struct Case
        {
            const char* name;
            NavigationButton* tap;
            const char* title;
            std::vector<std::string> lines;
            std::vector<std::string> own;
        };
        // Dan's 0 is left out; a name without its player id is the chosen
        // one, markup as typed; a player without a name shows "".
        const Case cases[] = {
            {"everybody's top ten", nullptr, "LeaderboardTitleTop10Player",
             {"1. Ann - 5,000", "2. Keeper - 1,234", "3. <b>Bob</b> - 700", "4.  - 300"}, {"2. Keeper - 1,234"}},
            {"the friends' top ten", view->FriendsButton(), "LeaderboardTitleTop10Friends",
             {"1. Keeper - 1,234", "2. <b>Bob</b> - 700"}, {"1. Keeper - 1,234"}},
            {"around the player among the friends", view->LocalTab(), "LeaderboardTitleMyPlacing",
             {"1. Keeper - 1,234", "2. <b>Bob</b> - 700"}, {"1. Keeper - 1,234"}},
            {"around the player among everybody", view->GlobalButton(), "LeaderboardTitleMyPlacing",
             {"1. Ann - 5,000", "2. Keeper - 1,234", "3. <b>Bob</b> - 700", "4.  - 300"}, {"2. Keeper - 1,234"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            if (c.tap) Tap(c.tap);
            ExpectText(view->Title(), c.title);
            EXPECT_EQ(Lines(view), c.lines);
            EXPECT_EQ(OwnLines(view), c.own);
            EXPECT_FALSE(view->ErrorObject()->IsActiveSelf());
        }
        // After the last case the selection is everybody, around the player: tapping the audience
        // button has left the range tab as it was.
        EXPECT_TRUE(view->GlobalButton()->IsSelected());
        EXPECT_FALSE(view->FriendsButton()->IsSelected());
        EXPECT_TRUE(view->LocalTab()->IsSelected());
        EXPECT_FALSE(view->Top10Tab()->IsSelected());
        // One read for opening the page and one for each of the three taps.
        EXPECT_EQ(Reads(), 4);
    }

    TEST_F(LeaderboardPageTest, AListingThatCannotBeReadShowsTheErrorWithAnEmptyTitleAndTheCoverGoes)
    {
        Connect();
        LeaderboardPageView* view = OpenBoard();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(Lines(view).empty()) << "nobody has scored";
        EXPECT_FALSE(view->ErrorObject()->IsActiveSelf());
        // An empty board says so rather than nothing.
        Platform::GameObject* empty = view->GetGameObject().FindDeep("LeaderboardEmptyText");
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->IsActiveSelf());

        // Injected after the page has opened, so it meets the friends' listing. The tap on the
        // other button afterwards reads normally and takes the error away again.
        m_backend->InjectError(Platform::BackendCallName::k_getLeaderboard, {Platform::BackendErrorCode::k_serviceUnavailable, "down"});
        Tap(view->FriendsButton());
        EXPECT_TRUE(view->ErrorObject()->IsActiveSelf());
        EXPECT_FALSE(empty->IsActiveSelf()) << "an unread board is no empty one";
        EXPECT_EQ(view->Title()->GetText(), "");
        Tap(view->GlobalButton());
        EXPECT_FALSE(view->ErrorObject()->IsActiveSelf());

        RestartOffline();
        // The board is opened anew, as the earlier view belongs to the run before the restart.
        view = OpenBoard();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->ErrorObject()->IsActiveSelf());
        EXPECT_EQ(view->Title()->GetText(), "");
        EXPECT_TRUE(CoverDown());
    }

    TEST_F(LeaderboardPageTest, AfterTheRecordsAreClearedThePageShowsTheErrorWithoutAskingTheBackEnd)
    {
        Connect();
        ASSERT_NE(Service(), nullptr);
        Service()->Clear();
        EXPECT_EQ(Service()->GetLeaderboardName(0), "");
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "no statistic at position 0"));
        // With the records cleared, even the configured statistic's name is unknown, so the score
        // is dropped just as one for an unlisted name would be.
        Service()->SetNewScore(k_score, 10);
        EXPECT_TRUE(Queue().empty());
        ExpectErrorWithoutRead();
    }

    TEST_F(LeaderboardPageTest, WithNoStatisticConfiguredThePageShowsTheErrorWithoutAskingTheBackEnd)
    {
        // Emptied before connecting, so the service starts without any records. The page must then
        // behave as it does after Clear.
        GameSettings::Instance()->m_leaderboardNames.clear();
        Connect();
        ASSERT_NE(Service(), nullptr);
        EXPECT_EQ(Service()->GetLeaderboardName(0), "");
        ExpectErrorWithoutRead();
    }
}
