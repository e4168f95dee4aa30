/*
 * Drives the profile service on a simulated device: reading the player's own profile and other
 * players' profiles, changing name and picture, and keeping state intact when a read or an upload
 * fails. A test starts the device, loads a catalogue and connects, then steps the simulation until
 * a callback has filled a local variable. Cross-game data is seeded on the server, and the cache
 * must be marked dirty before the next read can see it. Outcomes are compared across the service's
 * getters, the device store keys and the server's file, which have to agree after a success and
 * stay unchanged after a failure.
 */
#include "overlay/social/SocialFixture.h"

#include "framework/data/JsonWrapper.h"
#include "platform/device/DeviceStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    class ProfileServiceTest : public SocialFixture
    {
    protected:
        // Starts the device online with a catalogue in which G1 is visible and G2 is not.
        void StartOnline()
        {
            StartSocialDevice();
            // The HideFrom entry naming Google is what hides G2 on this device; G1 and the
            // k_gameID entry carry no settings and stay visible.
            LoadCatalogue({{"G1", "{}"}, {"G2", R"({"HideFrom": ["Google"]})"}, {k_gameID, "{}"}});
            // A failed ASSERT leaves only this helper, not the calling test, so a connection
            // failure here can be followed by further failures in the test body.
            ASSERT_TRUE(ConnectDevice());
        }

        // Steps on after the first answer so that a second callback would still be counted. The
        // wait uses EXPECT because an ASSERT cannot be used in a function that returns a value; on
        // a timeout the result is null, which callers have to check.
        ProfilePtr RetrieveOwn()
        {
            ProfilePtr answer;
            int answers = 0;
            m_profile->RetrieveAccountInfo([&](const ProfilePtr& profile) {
                answer = profile;
                ++answers;
            });
            EXPECT_TRUE(StepUntil([&] { return answers > 0; }));
            Step(5);
            EXPECT_EQ(answers, 1) << "a read calls back exactly once";
            return answer;
        }

        // Waits for a profile that is not null, so a null answer counts as no answer and ends in a
        // timeout. The number of callbacks is not checked here, unlike in RetrieveOwn.
        ProfilePtr RetrieveOther(const std::string& playerID)
        {
            ProfilePtr answer;
            m_profile->RetrieveAccountInfo(playerID, [&](const ProfilePtr& profile) { answer = profile; });
            EXPECT_TRUE(StepUntil([&] { return answer != nullptr; }));
            return answer;
        }

        // Replaces the player's cross-game file on the server and makes the next read fetch it.
        void PutOwnGlobalData(const std::string& json)
        {
            PutServerFile(MasterEntity(), "GlobalData.json", json);
            m_data->SetGlobalCacheDirty();
        }
    };

    // The device neither connects nor loads a catalogue here, so the getters must cope with no
    // data at all: an empty name, the default picture and both flags false.
    TEST_F(ProfileServiceTest, AFirstStartWithoutDeviceKeysHasNoProfile)
    {
        StartSocialDevice();
        EXPECT_EQ(m_profile->GetDisplayName(), "");
        EXPECT_EQ(m_profile->GetProfilePictureID(), ProfileData::k_defaultProfilePicture);
        EXPECT_FALSE(m_profile->HasProfile());
        EXPECT_FALSE(m_profile->IsProfileRetrieved());
    }

    // The cases run in order on one device. The second file has no Profile member, so it also
    // proves that a read replaces the name, picture and device keys left by the first case instead
    // of keeping Ana and the owl.
    TEST_F(ProfileServiceTest, TheOwnProfileComesFromTheCrossGameDataOfVisibleGamesAndRewritesTheDeviceKeys)
    {
        StartOnline();
        struct Case
        {
            const char* name;
            const char* globalData;
            const char* displayName;
            const char* picture;
            // Pairs of game id and expected score. The score is the number of achievements, so [1,
            // 4] gives 2 and an empty list gives 0.
            std::vector<std::pair<std::string, int>> games;
        };
        // G2 appears twice in the first file, inside the profile's GameList and at the top level,
        // and neither may bring the hidden game into the result. In the second file G1 has no
        // achievements but is still listed.
        const Case cases[] = {
            {"profile and games",
             R"({"Profile": {"Name": "Ana", "Picture": "ProfilePictures/Owl.png", "GameList": {"G2": {"Achievements": [7]}}},)"
             R"( "G1": {"Achievements": [1, 4]}, "G2": {"Achievements": [2]}})",
             "Ana", "ProfilePictures/Owl.png", {{"G1", 2}}},
            {"no profile", R"({"G1": {"Achievements": []}})", "", ProfileData::k_defaultProfilePicture, {{"G1", 0}}},
        };
        for (const Case& c : cases)
        {
            PutOwnGlobalData(c.globalData);
            ProfilePtr profile = RetrieveOwn();
            ASSERT_NE(profile, nullptr) << c.name;
            EXPECT_TRUE(profile->m_isPlayer) << c.name;
            // The answer must be the very profile the service holds, not merely one with the same
            // contents.
            EXPECT_EQ(profile, m_profile->GetProfile()) << c.name;
            EXPECT_EQ(profile->m_displayName, c.displayName) << c.name;
            EXPECT_EQ(profile->m_pictureID, c.picture) << c.name;
            std::vector<std::pair<std::string, int>> games;
            for (const GameDetailData& game : profile->GetGamesDetail()) games.emplace_back(game.m_gameID, game.m_score);
            EXPECT_EQ(games, c.games) << c.name;
            // The fallback "?" differs from the empty name expected in the second case, so a
            // missing key fails the check: the key has to exist and hold an empty text.
            EXPECT_EQ(Platform::DeviceStore::GetString("Name", "?"), c.displayName) << c.name;
            EXPECT_EQ(Platform::DeviceStore::GetString("Picture", "?"), c.picture) << c.name;
        }
        EXPECT_TRUE(m_profile->IsProfileRetrieved());
    }

    TEST_F(ProfileServiceTest, AFailedReadAnswersTheProfileHeldSoFar)
    {
        StartOnline();
        PutOwnGlobalData(R"({"Profile": {"Name": "Ana"}})");
        ProfilePtr first = RetrieveOwn();
        ASSERT_EQ(first->m_displayName, "Ana");
        // Marking the cache dirty sends the read to the server, where it meets the injected error.
        // Without it the read could succeed from the cache and the test would prove nothing about
        // failures.
        m_data->SetGlobalCacheDirty();
        m_backend->InjectError(Platform::BackendCallName::k_getFiles, {Platform::BackendErrorCode::k_serviceUnavailable, "down"}, 10);
        // RetrieveOwn still demands exactly one callback, so a failed read has to answer, and with
        // the earlier profile instead of null.
        EXPECT_EQ(RetrieveOwn(), first);
        m_backend->ClearInjectedErrors();
    }

    TEST_F(ProfileServiceTest, AnotherPlayersProfileIsReadFromTheirFileOrIsTheIdAlone)
    {
        StartOnline();
        auto bob = MakeOtherPlayer("bob");
        auto carla = MakeOtherPlayer("carla");
        bob->PublishGlobalData(R"({"Profile": {"Name": "Bob", "Picture": "ProfilePictures/Fox.png"}, "G1": {"Achievements": [0]}})");

        ProfilePtr read = RetrieveOther(bob->m_playerID);
        EXPECT_EQ(read->m_playfabID, bob->m_playerID);
        EXPECT_EQ(read->GetDisplayName(), "Bob");
        // Achievement 0 counts as one, because the score counts entries and does not add up their
        // values.
        EXPECT_EQ(read->GetOverallScore(), 1);
        EXPECT_FALSE(read->m_isPlayer);

        // Carla has published nothing. Her id then stands in for the display name, the picture is
        // the default and no games are listed, while the read still answers with a profile.
        ProfilePtr empty = RetrieveOther(carla->m_playerID);
        EXPECT_EQ(empty->m_playfabID, carla->m_playerID);
        EXPECT_EQ(empty->GetDisplayName(), carla->m_playerID);
        EXPECT_EQ(empty->m_pictureID, ProfileData::k_defaultProfilePicture);
        EXPECT_TRUE(empty->GetGamesDetail().empty());
        EXPECT_EQ(m_profile->GetProfile()->m_displayName, "") << "another player's read leaves the own profile alone";
    }

    // Read before the catalogue, a friend who plays would be offered the invitation.
    TEST_F(ProfileServiceTest, AnotherPlayersGamesAreReadOnceTheCatalogueHasLoaded)
    {
        // Connecting without a catalogue reverses the order in StartOnline, which is what leaves
        // the read waiting.
        StartSocialDevice();
        ASSERT_TRUE(ConnectDevice());
        auto bob = MakeOtherPlayer("bob");
        bob->PublishGlobalData(R"({"Profile": {"Name": "Bob"}, "G1": {"Achievements": [0]}})");
        ProfilePtr answer;
        m_profile->RetrieveAccountInfo(bob->m_playerID, [&](const ProfilePtr& profile) { answer = profile; });
        // Time enough for the file to arrive.
        EXPECT_FALSE(StepUntil([&] { return answer != nullptr; }, 1.0)) << "no answer before the catalogue";
        // No second read is requested: loading the catalogue has to release the one already
        // waiting, through the same callback.
        LoadCatalogue({{"G1", "{}"}, {k_gameID, "{}"}});
        ASSERT_TRUE(StepUntil([&] { return answer != nullptr; }));
        EXPECT_EQ(answer->GetDisplayName(), "Bob");
        EXPECT_TRUE(answer->IsPlaying("G1"));
    }

    TEST_F(ProfileServiceTest, ANewNameGoesIntoTheProfileMemberAndOnceIntoTheTitleDisplayName)
    {
        StartOnline();
        // Taken as a baseline so that calls made while starting and connecting do not affect the
        // expected increase of one.
        const int titleNames = m_backend->CallCount(Platform::BackendCallName::k_updateTitleDisplayName);
        std::optional<DisplayNameResult> result;
        m_profile->SetDisplayName("Ana", [&](DisplayNameResult r) { result = r; });
        ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, DisplayNameResult::Success);
        EXPECT_EQ(m_profile->GetDisplayName(), "Ana");
        EXPECT_TRUE(m_profile->HasProfile());
        EXPECT_EQ(Platform::DeviceStore::GetString("Name"), "Ana");
        // Compares the whole member, so a default picture written along with the name would fail.
        EXPECT_EQ(ServerFile(MasterEntity())["Profile"], Json::JsonValue(Json::JsonDictionary{{"Name", "Ana"}}));
        EXPECT_EQ(m_backend->CallCount(Platform::BackendCallName::k_updateTitleDisplayName), titleNames + 1);

        // The picture changes only its own member; the same name is not sent again.
        std::optional<ProfilePictureResult> picture;
        m_profile->SetProfilePicID("ProfilePictures/Owl.png", [&](ProfilePictureResult r) { picture = r; });
        ASSERT_TRUE(StepUntil([&] { return picture.has_value(); }));
        EXPECT_EQ(*picture, ProfilePictureResult::Success);
        EXPECT_EQ(ServerFile(MasterEntity())["Profile"], Json::JsonValue(Json::JsonDictionary{{"Name", "Ana"}, {"Picture", "ProfilePictures/Owl.png"}}));
        // Asks for the update outright, then steps so that a request would have time to go out.
        // The count still stands one above the baseline, which covers the picture change as well.
        m_profile->UpdateTitleDisplayName();
        Step(5);
        EXPECT_EQ(m_backend->CallCount(Platform::BackendCallName::k_updateTitleDisplayName), titleNames + 1);
    }

    TEST_F(ProfileServiceTest, TheTitleDisplayNameIsTheNameAndThePlayerIdAndIsSentOnlyWhenItChangedOnline)
    {
        StartOnline();
        const std::string player = m_login->GetPlayFabID();
        // Waits for the result and then steps further, since the title name may be sent after the
        // callback has come. If no result arrives, the wait reports a failure and Error is
        // returned.
        auto setName = [&](const std::string& name) {
            std::optional<DisplayNameResult> result;
            m_profile->SetDisplayName(name, [&](DisplayNameResult r) { result = r; });
            EXPECT_TRUE(StepUntil([&] { return result.has_value(); }));
            Step(5);
            return result.value_or(DisplayNameResult::Error);
        };
        ASSERT_EQ(setName("Ana"), DisplayNameResult::Success);
        EXPECT_EQ(m_backend->TitleDisplayName(player, k_gameID), "Ana" + player);

        struct Case
        {
            const char* name;
            bool online;
        };
        // Each case blocks the update for a different reason: the name is the one already sent,
        // the name is empty, or the name is new but the device is offline. The title name
        // therefore stays "Ana" plus the player id throughout.
        for (const Case c : {Case{"Ana", true}, Case{"", true}, Case{"Bo", false}})
        {
            SCOPED_TRACE(c.name);
            m_connection->OnServerTimeConnectionChanged(c.online);
            const int calls = m_backend->CallCount(Platform::BackendCallName::k_updateTitleDisplayName);
            // The result is not compared here, but the helper still requires that one arrives,
            // even offline.
            setName(c.name);
            EXPECT_EQ(m_backend->CallCount(Platform::BackendCallName::k_updateTitleDisplayName), calls);
            EXPECT_EQ(m_backend->TitleDisplayName(player, k_gameID), "Ana" + player);
        }
    }

    // The player is told the change failed: it must not be published with the next upload.
    TEST_F(ProfileServiceTest, AFailedChangeLeavesTheCacheTheDeviceKeyAndTheProfileAsTheyWere)
    {
        StartOnline();
        // A successful change comes first so that there is a real name to fall back to, and the
        // failing cases can tell "kept" from "empty".
        std::optional<DisplayNameResult> named;
        m_profile->SetDisplayName("Ana", [&](DisplayNameResult r) { named = r; });
        ASSERT_TRUE(StepUntil([&] { return named.has_value(); }));
        ASSERT_EQ(*named, DisplayNameResult::Success);

        // Returns a copy, so the value taken before a change is not altered by it. A missing
        // Profile member yields a default value, which can be compared all the same.
        auto cachedProfile = [&] {
            const Json::JsonValue* profile = m_data->GlobalContainer().CachedData()->Find("Profile");
            return profile ? *profile : Json::JsonValue();
        };
        struct Case
        {
            const char* member;
            // Starts the change and reports plain success or failure, which lets one loop handle
            // the two different result types.
            std::function<void(std::function<void(bool)>)> change;
            std::function<std::string()> held;
        };
        const Case cases[] = {
            {"Name",
             [&](std::function<void(bool)> done) { m_profile->SetDisplayName("Bo", [done](DisplayNameResult r) { done(r == DisplayNameResult::Success); }); },
             [&] { return m_profile->GetDisplayName(); }},
            {"Picture",
             [&](std::function<void(bool)> done) {
                 m_profile->SetProfilePicID("ProfilePictures/Fox.png", [done](ProfilePictureResult r) { done(r == ProfilePictureResult::Success); });
             },
             [&] { return m_profile->GetProfilePictureID(); }},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.member);
            // The upload that restores the previous case's member goes first:
            // the failure injected next is met by the upload carrying this change.
            ASSERT_TRUE(StepUntil([&] { return !m_data->GlobalContainer().IsUploadPending(); }, 60.0));
            const Json::JsonValue before = cachedProfile();
            const std::string held = c.held();
            // The fallback keeps an absent key distinct from one holding an empty text, so the
            // comparison after the failure covers both.
            const std::string key = Platform::DeviceStore::GetString(c.member, "?");
            // Injected only after the earlier upload has finished and the state has been recorded;
            // set any sooner, the error could hit that upload and let this change succeed.
            m_backend->InjectError(Platform::BackendCallName::k_initiateFileUpload, {Platform::BackendErrorCode::k_serviceUnavailable, "down"}, 1);
            std::optional<bool> success;
            c.change([&](bool ok) { success = ok; });
            ASSERT_TRUE(StepUntil([&] { return success.has_value(); }));
            EXPECT_FALSE(*success);
            EXPECT_EQ(c.held(), held);
            EXPECT_EQ(Platform::DeviceStore::GetString(c.member, "?"), key);
            EXPECT_EQ(cachedProfile(), before);
        }
        // The next upload carries the profile as it was.
        ASSERT_TRUE(StepUntil([&] { return !m_data->GlobalContainer().IsUploadPending(); }, 60.0));
        // Neither "Bo" nor the fox picture may surface. Picture was never set successfully in this
        // test, so the member must be absent, not present with a default.
        EXPECT_EQ(ServerFile(MasterEntity())["Profile"], Json::JsonValue(Json::JsonDictionary{{"Name", "Ana"}}));
    }
}
