/*
 * Three end-to-end tests start a device on the local back-end, step frames until a condition
 * holds, and then compare the services with the packaged content or with the files the server
 * stores. They cover a start whose master manifest stays out of reach, the profile picture shown
 * for another player, and stored achievement progress across an offline start. Work finishes over
 * several frames, so a result is waited for with StepUntil before it is checked.
 */
#include "overlay/core/ConnectionFlowFixture.h"

#include "framework/data/MetadataService.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "overlay/social/AchievementDataLoader.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/SocialFixture.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/GameSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

// The social layer over the repository's own content, as the game starts it.
namespace Testing
{
    // The accessors look the service up at each call, so a test that starts the device twice keeps
    // no pointer from the first start.
    class SocialContentTest : public ConnectionFlowFixture
    {
    protected:
        ProfileService* Profiles() const { return GlobalDirector::Service<ProfileService>(); }
        AchievementService* Achievements() const { return GlobalDirector::Service<AchievementService>(); }
        GameDataLoader* Catalogue() const
        {
            // The cast gives null when the loader registered for GameData is of another type; the
            // caller dereferences it unchecked.
            return dynamic_cast<GameDataLoader*>(GlobalDirector::Service<MetadataService>()->GetLoader<GameData>());
        }
    };

    // The catalogue and the definitions must not wait for a master manifest
    // that never comes: the profile read waits for the catalogue, and the
    // flow for the profile.
    TEST_F(SocialContentTest, AFirstStartWhoseMasterManifestIsBlockedReachesDoneWithThePackagedContent)
    {
        StartFlowDevice();
        // Set between StartFlowDevice and StartFlow, so the flow meets the unreachable manifest
        // from its first read.
        m_backend->SetPublisherData("MasterManifest", R"({"Manifests": [{"ID": "MasterManifest.json",
            "URL": "{ContentURL}/Manifests/Blocked.json", "Type": "text", "Date": "01.01.2030 00:00:00", "MasterManifest": true}]})");
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        // Guards the premise: had the manifest arrived, the checks below would say nothing about
        // packaged content.
        EXPECT_FALSE(GlobalDirector::Service<ResourceDownloaderService>()->IsManifestDownloaded());
        EXPECT_EQ(Catalogue()->GetVisibleGameIDs(), (std::vector<std::string>{"Murro", "Hive", "Tundra"}));
        // The flow reaching Done does not promise that the achievements are ready, hence a wait of
        // their own.
        ASSERT_TRUE(StepUntil([&] { return Achievements()->IsAchievementsUpdated(); }));
        EXPECT_EQ(Achievements()->GetAchievementsForGame().size(), 14u);
        EXPECT_TRUE(Profiles()->IsProfileRetrieved());
    }

    TEST_F(SocialContentTest, TheOfferedPicturesAreCachedAndAnotherPlayersOtherPictureIsTheDefault)
    {
        ASSERT_TRUE(StartAndConnect());
        const std::vector<std::string> offered = {"ProfilePictures/Default.png", "ProfilePictures/Fox.png", "ProfilePictures/Owl.png",
                                                  "ProfilePictures/Panda.png", "ProfilePictures/Turtle.png", "ProfilePictures/Zebra.png"};
        ASSERT_TRUE(StepUntil([&] {
            return std::all_of(offered.begin(), offered.end(), [&](const std::string& id) { return Profiles()->GetProfilePicture(id) != nullptr; });
        }));
        EXPECT_EQ(Profiles()->GetProfilePicture("Images/Games/Hive.png"), nullptr);

        struct Case
        {
            const char* picture;
            const char* shown;
        };
        // The Fox row is the control: it shows that a published picture does get through, so the
        // default in the other rows is a real fallback and not what every read returns.
        const Case cases[] = {
            {"ProfilePictures/Fox.png", "ProfilePictures/Fox.png"},
            {"ProfilePictures/Unlisted.png", "ProfilePictures/Default.png"},
            {"ProfilePictures/../GameAchievements.json", "ProfilePictures/Default.png"},
            {"Images/Games/Hive.png", "ProfilePictures/Default.png"},
            {"/etc/passwd", "ProfilePictures/Default.png"},
        };
        // The other player's waits go through this fixture's StepUntil, so this device's frames
        // advance while they run.
        OtherPlayer other([this](const std::function<bool()>& condition) { return StepUntil(condition); }, m_database, "other-device");
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.picture);
            // The JSON is joined by hand, so a picture in the table must not hold quotes or
            // backslashes.
            other.PublishGlobalData(std::string(R"({"Profile": {"Name": "Olga", "Picture": ")") + c.picture + R"("}})");
            ProfilePtr read;
            Profiles()->RetrieveAccountInfo(other.m_playerID, [&](const ProfilePtr& profile) { read = profile; });
            ASSERT_TRUE(StepUntil([&] { return read != nullptr; }));
            EXPECT_EQ(read->GetDisplayName(), "Olga");
            EXPECT_EQ(read->m_pictureID, c.shown);
            // The optional tells "not called back yet" from "called back without a sprite"; a
            // plain bool would mix the two.
            std::optional<bool> pictured;
            read->RetrieveProfilePicture([&](const std::shared_ptr<Platform::Sprite>& sprite) { pictured = sprite != nullptr; });
            ASSERT_TRUE(StepUntil([&] { return pictured.has_value(); }));
            EXPECT_TRUE(*pictured);
        }
    }
}

namespace Testing
{
    // A start offline whose cache holds no copy of the server's per-game
    // file cannot read the stored progress; what is counted then must not
    // be written over it, and once online the stored progress is read.
    TEST_F(SocialContentTest, AnOfflineStartThenOnlineKeepsTheStoredProgress)
    {
        ASSERT_TRUE(StartAndConnect());
        ASSERT_TRUE(StepUntil([&] { return Achievements()->IsAchievementsUpdated(); }));
        Achievements()->LogEvent("FindMine");
        Achievements()->LogEvent("FindMine");
        Achievements()->LogEvent("Tourist");
        // Both containers must be uploaded before the restart, because the server's copy is the
        // stored progress the rest of the test relies on.
        ASSERT_TRUE(StepUntil([&] { return !m_data->UserContainer().IsUploadPending() && !m_data->GlobalContainer().IsUploadPending(); }, 60.0));
        FlushSaves();

        StartFlowDevice();
        // Must come after the device is started again and before the flow runs, so that the
        // offline start finds no usable cached copy.
        m_data->SetUserCacheDirty();
        m_backend->SetOffline(true);
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        ASSERT_FALSE(m_connection->IsOnline());
        // A few extra frames give a wrong late update the chance to show before the negative
        // check.
        Step(10);
        EXPECT_FALSE(Achievements()->IsAchievementsUpdated());
        // FindMine is logged once more on purpose: overwriting the stored 2 would leave 1, and
        // adding to it would give 3.
        Achievements()->LogEvent("FindMine");
        Achievements()->LogEvent("Raise");

        m_backend->SetOffline(false);
        m_connection->RequestConnect({});
        auto* question = dynamic_cast<PopupYesNoView*>(WaitForPopup());
        ASSERT_NE(question, nullptr);
        Tap(question, "ConfirmButton");
        ASSERT_TRUE(StepUntilDone());
        ASSERT_TRUE(m_connection->IsOnline());
        ASSERT_TRUE(StepUntil([&] { return Achievements()->IsAchievementsUpdated(); }));
        // A fresh event after the stored progress is read makes the service write the file again.
        // Without it the server could still hold the first session's file, and the counts would
        // prove nothing.
        Achievements()->LogEvent("UpgradeUnique");
        ASSERT_TRUE(StepUntil([&] { return !m_data->UserContainer().IsUploadPending() && !m_data->GlobalContainer().IsUploadPending(); }, 60.0));

        const std::vector<int> counts = Json::JsonWrapper::AsList<int>(ServerUserFile()["Achievements"]["I"]);
        // Fatal, because the checks below index up to 13.
        ASSERT_EQ(counts.size(), 14u);
        EXPECT_EQ(counts[11], 2) << "the stored count, not the one counted offline";
        EXPECT_EQ(counts[5], 1);
        EXPECT_EQ(counts[13], 1);
        const Json::JsonValue global = ServerFile(MasterEntity());
        EXPECT_EQ(Json::JsonWrapper::AsList<int>(global[GameSettings::Instance()->m_gameID]["Achievements"]), (std::vector<int>{5, 8, 13}));
    }
}
