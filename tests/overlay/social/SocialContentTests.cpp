#include "overlay/core/ConnectionFlowFixture.h"

#include "framework/data/MetadataService.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "overlay/social/AchievementDataLoader.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/SocialFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

// The social layer over the repository's own content, as the game starts it.
namespace Testing
{
    class SocialContentTest : public ConnectionFlowFixture
    {
    protected:
        ProfileService* Profiles() const { return GlobalDirector::Service<ProfileService>(); }
        AchievementService* Achievements() const { return GlobalDirector::Service<AchievementService>(); }
        GameDataLoader* Catalogue() const
        {
            return dynamic_cast<GameDataLoader*>(GlobalDirector::Service<MetadataService>()->GetLoader<GameData>());
        }
    };

    // The catalogue and the definitions must not wait for a master manifest
    // that never comes: the profile read waits for the catalogue, and the
    // flow for the profile.
    TEST_F(SocialContentTest, AFirstStartWhoseMasterManifestIsBlockedReachesDoneWithThePackagedContent)
    {
        StartFlowDevice();
        m_backend->SetPublisherData("MasterManifest", R"({"Manifests": [{"ID": "MasterManifest.json",
            "URL": "{ContentURL}/Manifests/Blocked.json", "Type": "text", "Date": "01.01.2030 00:00:00", "MasterManifest": true}]})");
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        EXPECT_FALSE(GlobalDirector::Service<ResourceDownloaderService>()->IsManifestDownloaded());
        EXPECT_EQ(Catalogue()->GetVisibleGameIDs(), (std::vector<std::string>{"Murro", "Hive", "Tundra"}));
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
        const Case cases[] = {
            {"ProfilePictures/Fox.png", "ProfilePictures/Fox.png"},
            {"ProfilePictures/Unlisted.png", "ProfilePictures/Default.png"},
            {"ProfilePictures/../GameAchievements.json", "ProfilePictures/Default.png"},
            {"Images/Games/Hive.png", "ProfilePictures/Default.png"},
            {"/etc/passwd", "ProfilePictures/Default.png"},
        };
        OtherPlayer other([this](const std::function<bool()>& condition) { return StepUntil(condition); }, m_database, "other-device");
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.picture);
            other.PublishGlobalData(std::string(R"({"Profile": {"Name": "Olga", "Picture": ")") + c.picture + R"("}})");
            ProfilePtr read;
            Profiles()->RetrieveAccountInfo(other.m_playerID, [&](const ProfilePtr& profile) { read = profile; });
            ASSERT_TRUE(StepUntil([&] { return read != nullptr; }));
            EXPECT_EQ(read->GetDisplayName(), "Olga");
            EXPECT_EQ(read->m_pictureID, c.shown);
            std::optional<bool> pictured;
            read->RetrieveProfilePicture([&](const std::shared_ptr<Platform::Sprite>& sprite) { pictured = sprite != nullptr; });
            ASSERT_TRUE(StepUntil([&] { return pictured.has_value(); }));
            EXPECT_TRUE(*pictured);
        }
    }
}
