/*
 * Runs the friends service against a local back-end with two other players and checks what it
 * fetches, when it answers from the lists it holds, what it saves and how friend codes are
 * cleaned. The fixture turns callbacks into return values: Retrieve and Change start a request and
 * step frames until the answer is there. Tests then compare back-end call counts, so a needless or
 * skipped read shows as a number. StartOnline has to run first, since it creates Bob and Carla.
 * The friend code test needs no device, as it calls static functions only.
 */
#include "overlay/social/SocialFixture.h"

#include "framework/data/JsonWrapper.h"
#include "overlay/social/ProfileStates.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    class FriendsServiceTest : public SocialFixture
    {
    protected:
        using Lists = std::pair<FriendsService::ProfileList, FriendsService::ProfileList>;

        void StartOnline()
        {
            StartSocialDevice();
            // The catalogue is loaded before the device connects, and the other players are made
            // only once it is connected. Bob gets one achievement in the game and Carla none,
            // which the score check relies on.
            LoadCatalogue({{k_gameID, "{}"}});
            ASSERT_TRUE(ConnectDevice());
            m_bob = MakeOtherPlayer("bob");
            m_carla = MakeOtherPlayer("carla");
            m_bob->PublishGlobalData(R"({"Profile": {"Name": "Bob"}, "TestGame": {"Achievements": [0]}})");
            m_carla->PublishGlobalData(R"({"Profile": {"Name": "Carla"}})");
        }

        Lists Retrieve(bool force = false)
        {
            // Stays empty until the callback has run, so two empty lists still count as an answer.
            // If none comes, the expectation fails and empty lists are returned, letting the test
            // go on.
            std::optional<Lists> lists;
            m_friends->RetrieveFriendsProfile([&](const FriendsService::ProfileList& friends, const FriendsService::ProfileList& requests) {
                lists = Lists{friends, requests};
            }, force);
            EXPECT_TRUE(StepUntil([&] { return lists.has_value(); }));
            return lists.value_or(Lists{});
        }

        // One friendship change, by name: "Add", "Accept", "Refuse" or "Remove".
        bool Change(const std::string& change, const std::string& playerID)
        {
            std::optional<bool> result;
            auto answer = [&](bool success) { result = success; };
            if (change == "Add") m_friends->AddFriend(playerID, answer);
            else if (change == "Accept") m_friends->AcceptFriend(playerID, answer);
            else if (change == "Refuse") m_friends->RefuseFriend(playerID, answer);
            else m_friends->RemoveFriend(playerID, answer);
            EXPECT_TRUE(StepUntil([&] { return result.has_value(); }));
            return result.value_or(false);
        }

        static std::vector<std::string> Names(const FriendsService::ProfileList& profiles)
        {
            std::vector<std::string> names;
            for (const ProfilePtr& profile : profiles) names.push_back(profile->GetDisplayName() + ":" + profile->GetState());
            return names;
        }

        // Profile reads of other players since the last call (each lists that player's files).
        int ReadsSince()
        {
            const int now = m_backend->CallCount(Platform::BackendCallName::k_getFiles);
            const int reads = now - m_getFiles;
            // Moving the mark makes each call count only what came after the one before: with the
            // mark at 5 and the counter at 7 it returns 2, and 0 if called again at once. Tests
            // also call it just to drop earlier reads.
            m_getFiles = now;
            return reads;
        }

        std::unique_ptr<OtherPlayer> m_bob;
        std::unique_ptr<OtherPlayer> m_carla;
        int m_getFiles = 0;
    };

    TEST_F(FriendsServiceTest, ARefreshFetchesNewUnconfirmedAndStaleProfilesOnly)
    {
        StartOnline();
        const std::string me = m_login->GetPlayFabID();
        // The raw string pieces close around the id, giving {"friendID": "<id>"}. Bob makes this
        // call himself, so on this side it arrives as a received request.
        ASSERT_TRUE(m_bob->Call("makeFriendRequest", R"({"friendID": ")" + me + R"("})"));
        ASSERT_TRUE(Change("Add", m_carla->m_playerID));

        ReadsSince();
        Lists lists = Retrieve();
        EXPECT_EQ(ReadsSince(), 2);
        EXPECT_EQ(Names(lists.first), (std::vector<std::string>{"Carla:pending"}));
        EXPECT_EQ(Names(lists.second), (std::vector<std::string>{"Bob:request"}));
        EXPECT_TRUE(m_friends->HasFriendRequests());
        EXPECT_FALSE(m_friends->IsDirty());

        ASSERT_TRUE(Change("Accept", m_bob->m_playerID));
        EXPECT_TRUE(m_friends->IsDirty()) << "a change makes the next retrieval refresh";
        lists = Retrieve();
        EXPECT_EQ(ReadsSince(), 2) << "the request became a friend and the pending one is read again";
        std::vector<std::string> names = Names(lists.first);
        // The list follows the order in which the reads finished, which is not fixed, so it is
        // sorted before the comparison.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Bob:none", "Carla:pending"})) << "in the order their reads finished";
        EXPECT_TRUE(lists.second.empty());
        EXPECT_FALSE(m_friends->HasFriendRequests());

        struct Case
        {
            int hours;
            int reads;
        };
        // Bob (confirmed) is kept until the 48-hour period has run out; Carla (pending) is read every time.
        const Platform::DateTime fetched = m_friends->GetFriendProfile(m_bob->m_playerID)->m_lastRetrieved;
        // At 47 hours only Carla is read, which makes 1; at exactly 48 Bob is due as well, which
        // makes 2. The rows must run in this order, because reading Bob again renews his time.
        for (const Case& c : {Case{47, 1}, Case{48, 2}})
        {
            Platform::Time::SetNow(fetched + Platform::TimeSpan::FromHours(c.hours));
            // Forced, since the lists are held and not dirty, and a plain call would be answered
            // without a refresh.
            Retrieve(true);
            EXPECT_EQ(ReadsSince(), c.reads) << c.hours << " hours later";
        }
        EXPECT_EQ(m_friends->GetFriendProfile(m_bob->m_playerID)->GetOverallScore(), 1);
    }

    TEST_F(FriendsServiceTest, HeldListsAreAnsweredAtOnceUntilAChangeOrAnEmptyFriendsList)
    {
        StartOnline();
        ASSERT_TRUE(m_bob->Call("makeFriendRequest", R"({"friendID": ")" + m_login->GetPlayFabID() + R"("})"));
        Retrieve();
        ReadsSince();
        const int lists = m_backend->CallCount(Platform::BackendCallName::k_getFriendsList);
        Retrieve();
        EXPECT_EQ(m_backend->CallCount(Platform::BackendCallName::k_getFriendsList), lists + 1)
            << "only received requests held: the back-end is asked again";

        ASSERT_TRUE(Change("Add", m_carla->m_playerID));
        Retrieve();
        const int afterFriend = m_backend->CallCount(Platform::BackendCallName::k_getFriendsList);
        Retrieve();
        EXPECT_EQ(m_backend->CallCount(Platform::BackendCallName::k_getFriendsList), afterFriend) << "a held friends list, not stale";

        // A refused change leaves the lists as stale as they were.
        EXPECT_FALSE(Change("Accept", m_carla->m_playerID));
        EXPECT_FALSE(m_friends->IsDirty());
        // With the connection gone, even a forced retrieval must answer from the held lists and
        // leave the call count alone.
        m_connection->OnServerTimeConnectionChanged(false);
        EXPECT_EQ(Names(Retrieve(true).first), (std::vector<std::string>{"Carla:pending"})) << "offline: the held lists";
        EXPECT_EQ(m_backend->CallCount(Platform::BackendCallName::k_getFriendsList), afterFriend);
    }

    TEST_F(FriendsServiceTest, AFriendWhoLeftTheListLeavesBothListsButNotTheInvites)
    {
        StartOnline();
        const std::string me = m_login->GetPlayFabID();
        ASSERT_TRUE(m_bob->Call("makeFriendRequest", R"({"friendID": ")" + me + R"("})"));
        ASSERT_TRUE(Change("Accept", m_bob->m_playerID));
        Retrieve();
        int refreshed = 0;
        // Added after the first retrieval, so only the one that finds Bob gone is counted.
        m_friends->OnFriendsRefreshed.Add([&] { ++refreshed; });

        for (int i = 0; i < 2; ++i)
        {
            std::optional<bool> sent;
            m_friends->SendInvite(m_bob->m_playerID, [&](bool success) { sent = success; });
            ASSERT_TRUE(StepUntil([&] { return sent.has_value(); }));
            EXPECT_TRUE(*sent);
        }
        // An invite is appended without a check for duplicates, so two invites to Bob leave his id
        // in the list twice, in the saved file too.
        EXPECT_EQ(m_friends->GetInvitedFriends(), (std::vector<std::string>{m_bob->m_playerID, m_bob->m_playerID}));

        ASSERT_TRUE(m_bob->Call("removeFriend", R"({"friendID": ")" + me + R"("})"));
        Lists lists = Retrieve(true);
        EXPECT_TRUE(lists.first.empty());
        EXPECT_TRUE(lists.second.empty());
        EXPECT_EQ(refreshed, 1);
        EXPECT_TRUE(m_friends->IsInvited(m_bob->m_playerID));
        FlushSaves();
        const Json::JsonValue file = SaveFile("DazudodarUvevoro.FriendsService.json");
        EXPECT_EQ(Json::JsonWrapper::Serialize(file),
                  R"({"Friends":[],"FriendsRequests":[],"InvitedFriends":[")" + m_bob->m_playerID + R"(",")" + m_bob->m_playerID + R"("]})");
    }

    TEST_F(FriendsServiceTest, FriendsComeBackFromTheSavedFileAfterARestart)
    {
        StartOnline();
        ASSERT_TRUE(Change("Add", m_carla->m_playerID));
        Retrieve();
        FlushSaves();
        // Starting the device again stands for the restart. As the login is offline, Carla can
        // only come from the file written by FlushSaves.
        StartSocialDevice();
        m_connection->MarkInitialised();
        m_login->SetLoggedOffline();
        bool loaded = false;
        m_save->LoadCachedData([&](bool) { loaded = true; });
        ASSERT_TRUE(StepUntil([&] { return loaded; }));
        EXPECT_EQ(Names(Retrieve().first), (std::vector<std::string>{"Carla:pending"}));
        EXPECT_TRUE(m_friends->IsDirty()) << "reading the file does not make the lists fresh";
    }

    TEST_F(FriendsServiceTest, OnesOwnIdOrAListedFriendIsNoNewRequest)
    {
        StartOnline();
        const int calls = m_backend->CallCount(Platform::LocalBackend::FunctionCallName("makeFriendRequest"));
        EXPECT_FALSE(Change("Add", m_login->GetPlayFabID()));
        EXPECT_FALSE(Change("Add", ""));
        // Both refusals are decided before anything is sent: the count has not moved.
        EXPECT_EQ(m_backend->CallCount(Platform::LocalBackend::FunctionCallName("makeFriendRequest")), calls);
        ASSERT_TRUE(Change("Add", m_carla->m_playerID));
        // Brings Carla into the held list, where the second request finds her and stops without
        // another call.
        Retrieve();
        EXPECT_FALSE(Change("Add", m_carla->m_playerID)) << "a request already sent";
        EXPECT_EQ(m_backend->CallCount(Platform::LocalBackend::FunctionCallName("makeFriendRequest")), calls + 1);
    }

    TEST(FriendCodeTest, TypedCodesAreCleanedAndGroupedInFours)
    {
        struct Case
        {
            const char* typed;
            const char* shown;
            bool complete;
        };
        // Completeness goes by the length without spaces: 15 and 16 characters pass, while 11, 2
        // and 0 are too few and 20 are too many. Nothing is cut off, so the long code keeps its
        // fifth group. S becomes 5 and T becomes 7.
        const Case cases[] = {
            {"abcd-efgh ijkl oq", "ABCD -EF1 100", false},
            {"1a2b 3c4d5e6f7a8b9c0d", "1A2B 3C4D 5E6F 7A8B 9C0D", false},
            {"1a2b3c 4d5e6f7 a8", "1A2B 3C4D 5E6F 7A8", true},
            {"0123456789abcdef", "0123 4567 89AB CDEF", true},
            {"ST", "57", false},
            {"", "", false},
        };
        for (const Case& c : cases)
        {
            const std::string shown = FriendsService::CleanFriendCode(c.typed);
            EXPECT_EQ(shown, c.shown) << c.typed;
            EXPECT_EQ(FriendsService::IsFriendCodeComplete(shown), c.complete) << c.typed;
        }
        // Formatting only groups: G and H stay here, although cleaning would drop them. A last
        // group of three is left as it is.
        EXPECT_EQ(FriendsService::FormatFriendCode("ABCDEFGHIJKLMNO"), "ABCD EFGH IJKL MNO");
        // The way back removes tabs as well as spaces.
        EXPECT_EQ(FriendsService::FriendCodeToPlayerID("ABCD EFGH\tIJKL MNOP"), "ABCDEFGHIJKLMNOP");
    }
}
