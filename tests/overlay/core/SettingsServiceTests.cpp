/*
 * Drives a settings service through the start of the content services and checks what a downloaded
 * JSON file changes in it. A test first publishes a file or marks it as missing, then starts the
 * services, and then the content; until the load event arrives the built-in values hold. The
 * fixture counts those events, so a test steps until the count it expects. Values are compared as
 * one line of text, and refused settings are counted through the logged warnings.
 */
#include "framework/data/JsonWrapper.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/SettingsService.h"
#include "overlay/social/AdService.h"
#include "overlay/social/FriendsService.h"
#include "platform/ads/LocalAds.h"
#include "support/ContentServicesFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    // The game's settings service as far as the tests need one: a tuning key
    // of its own, and what it found when it was handed the object.
    class TestSettingsService : public SettingsService
    {
    public:
        PLATFORM_TYPE(TestSettingsService, "Testing.TestSettingsService")

        int m_tuning = 7;
        int m_reads = 0;
        // The framework keys were read before the game's reader ran.
        int m_hoursWhenRead = -1;

    protected:
        void LoadSettings(const Json::JsonDictionary& jsonData) override
        {
            // Stays 0 when the file is not a JSON object or its download fails, which is how the
            // tests see that the game's reader was left out.
            ++m_reads;
            m_hoursWhenRead = m_friendCachingHours;
            // An absent key leaves the old value, so a tuning read from one file survives a later
            // file that lacks it.
            if (const Json::JsonValue* tuning = jsonData.Find("Tuning")) m_tuning = Json::JsonWrapper::AsInt(*tuning);
        }
    };

    // A game whose built-in friend caching differs from the framework's.
    class ShortCachingSettingsService : public TestSettingsService
    {
    public:
        PLATFORM_TYPE(ShortCachingSettingsService, "Testing.ShortCachingSettingsService")

        ShortCachingSettingsService() { m_friendCachingHours = 6; }
    };

    // Ends in the game ID that SetUp packages; the two must change together, because the service's
    // own file ID is compared with this one.
    constexpr const char* k_fileID = "GameSettingsData/TestGame.json";

    class SettingsServiceTest : public Testing::ContentServicesFixture
    {
    protected:
        void SetUp() override
        {
            ContentServicesFixture::SetUp();
            Package("GameSettings.json", R"({"m_gameID": "TestGame"})");
            // Drops an instance left by an earlier test, so the game ID packaged above is the one
            // in use.
            GameSettings::ResetInstance();
            Platform::Ads::Install(std::make_unique<Platform::LocalAds>());
        }

        void TearDown() override
        {
            // The base goes first, while the game settings and the installed ads it may still need
            // are in place.
            ContentServicesFixture::TearDown();
            GameSettings::ResetInstance();
            Platform::Ads::Install(nullptr);
        }

        template <class... Services>
        void Start()
        {
            StartContentServices<Services...>();
            // The cast is unchecked, so the list given to Start must hold TestSettingsService or a
            // class derived from it.
            m_settings = static_cast<TestSettingsService*>(GlobalDirector::Service<SettingsService>());
            ASSERT_NE(m_settings, nullptr);
            // Subscribed before any test calls StartContent(), so the first load event is counted
            // too.
            m_settings->OnSettingsLoaded.Add([this] { ++m_loadedEvents; });
        }

        // The settings as one line, for comparing cases.
        std::string Settings() const
        {
            // The purchase part appears only when that setting is on: the defaults read "invites,
            // 48 h, spacing 0, tuning 7".
            return std::string(m_settings->FacebookInvitesEnabled() ? "invites" : "no invites") + ", " +
                   std::to_string(m_settings->FriendCachingHours()) + " h, spacing " + std::to_string(m_settings->VideoAdSpacing()) +
                   (m_settings->DisableAdsAfterPurchase() ? ", no ads after a purchase" : "") + ", tuning " +
                   std::to_string(m_settings->m_tuning);
        }

        // Warnings of settings that kept their values.
        int SettingWarnings() const
        {
            int count = 0;
            // The comparison adds 0 or 1; the prefix keeps other warnings, such as those of a
            // failed download, out of the count.
            for (const std::string& message : m_log.Messages(Platform::LogLevel::Warning)) count += message.starts_with("Remote setting ");
            return count;
        }

        // Null until Start() has run; the director's service is borrowed here, not owned.
        TestSettingsService* m_settings = nullptr;
        int m_loadedEvents = 0;
    };

    struct Case
    {
        // Becomes part of the test's name, so it must be unique and hold only letters, digits or
        // underscores.
        const char* name;
        const char* file; // null: listed, but the download fails
        const char* settings;
        int gameReads;
        // One for each setting whose value was refused; an absent or null setting adds none.
        int warnings;
    };

    class SettingsFileTest : public SettingsServiceTest, public ::testing::WithParamInterface<Case>
    {
    };
}

TEST_P(SettingsFileTest, EachMasterManifestReadsTheFileAndKeysItLacksOrCannotReadKeepTheirValues)
{
    const Case& c = GetParam();
    if (c.file) Publish(k_fileID, c.file);
    else PublishMissing(k_fileID);
    Start<AdService, TestSettingsService>();
    EXPECT_EQ(m_settings->GetSettingsFileID(), k_fileID);
    EXPECT_EQ(Settings(), "invites, 48 h, spacing 0, tuning 7") << "built-in until a file is read";

    ASSERT_TRUE(StartContent());
    // The event is also raised for a file that is no object or fails to download. Such a service
    // counts as loaded too, with its values unchanged.
    ASSERT_TRUE(StepUntil([&] { return m_loadedEvents == 1; }));
    EXPECT_TRUE(m_settings->IsLoaded());
    EXPECT_EQ(Settings(), c.settings);
    EXPECT_EQ(m_settings->m_reads, c.gameReads);
    // Without a game read m_hoursWhenRead is still -1 and would match no caching period.
    if (c.gameReads)
    {
        EXPECT_EQ(m_settings->m_hoursWhenRead, m_settings->FriendCachingHours()) << "the framework keys come first";
    }
    // The spacing is handed on to the ad service during the load, so both must agree afterwards.
    EXPECT_EQ(GlobalDirector::Service<AdService>()->m_adSpacing, m_settings->VideoAdSpacing());
    EXPECT_EQ(SettingWarnings(), c.warnings);
}

// In WrongKindsKeepTheirValues "no", "many", 2.5 and the number 1 are refused, giving four
// warnings, while Tuning still becomes 3: one bad key does not stop the others. Texts are accepted
// where they can be read, so "36" gives 36 hours and " True " counts as true despite its spaces
// and capital. The JSON key is spelled DisableAdAfterPurchase, unlike the accessor
// DisableAdsAfterPurchase().
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileTest,
    ::testing::Values(Case{"OneKey", R"({"FriendCachingHours": 24})", "invites, 24 h, spacing 0, tuning 7", 1, 0},
                      Case{"EveryKeyBesideTheGames",
                           R"({"FacebookInvitesEnabled": false, "FriendCachingHours": 12, "VideoAdSpacing": 4, "Tuning": 9})",
                           "no invites, 12 h, spacing 4, tuning 9", 1, 0},
                      Case{"NumbersAsTexts", R"({"FriendCachingHours": "36", "VideoAdSpacing": "2"})", "invites, 36 h, spacing 2, tuning 7", 1, 0},
                      Case{"NoAdsAfterAPurchase", R"({"DisableAdAfterPurchase": true})",
                           "invites, 48 h, spacing 0, no ads after a purchase, tuning 7", 1, 0},
                      Case{"NoAdsAfterAPurchaseAsText", R"({"DisableAdAfterPurchase": " True "})",
                           "invites, 48 h, spacing 0, no ads after a purchase, tuning 7", 1, 0},
                      Case{"NullsCountAsAbsent", R"({"FacebookInvitesEnabled": null, "VideoAdSpacing": null})",
                           "invites, 48 h, spacing 0, tuning 7", 1, 0},
                      Case{"WrongKindsKeepTheirValues",
                           R"({"FacebookInvitesEnabled": "no", "FriendCachingHours": "many", "VideoAdSpacing": 2.5, "Tuning": 3,)"
                           R"( "DisableAdAfterPurchase": 1})",
                           "invites, 48 h, spacing 0, tuning 3", 1, 4},
                      Case{"AnUnreadableTextKeepsTheValue", R"({"DisableAdAfterPurchase": "yes"})", "invites, 48 h, spacing 0, tuning 7", 1, 1},
                      Case{"NotAnObject", "[1, 2]", "invites, 48 h, spacing 0, tuning 7", 0, 0},
                      Case{"FailedDownload", nullptr, "invites, 48 h, spacing 0, tuning 7", 0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(SettingsServiceTest, ASecondMasterManifestReadsTheFileAgainAndTheGameFindsItsSubclass)
{
    Publish(k_fileID, R"({"VideoAdSpacing": 1})");
    Start<AdService, TestSettingsService>();
    EXPECT_EQ(GlobalDirector::Service<TestSettingsService>(), m_settings) << "a lookup of the base type finds the game's service";
    ASSERT_TRUE(StartContent());
    ASSERT_TRUE(StepUntil([&] { return m_loadedEvents == 1; }));
    EXPECT_EQ(m_settings->VideoAdSpacing(), 1);

    Publish(k_fileID, R"({"VideoAdSpacing": 5, "Tuning": 11})", "02.01.2020 00:00:00");
    ASSERT_TRUE(LoadMasterManifest());
    ASSERT_TRUE(StepUntil([&] { return m_loadedEvents == 2; }));
    // Neither file names the caching hours, so they are still the built-in 48.
    EXPECT_EQ(Settings(), "invites, 48 h, spacing 5, tuning 11");
    EXPECT_EQ(GlobalDirector::Service<AdService>()->m_adSpacing, 5);
    EXPECT_EQ(m_settings->m_reads, 2);
}

TEST_F(SettingsServiceTest, AGameWithoutASettingsFileKeepsItsDefaultsAndIsNeverLoaded)
{
    // An unrelated file gives the manifest content while the settings file stays unlisted.
    Publish("Other/Data.json", "{}");
    Start<TestSettingsService>();
    ASSERT_TRUE(StartContent());
    ASSERT_TRUE(LoadMasterManifest());
    // There is no event to wait for, so a fixed number of frames gives an unwanted one time to
    // show up.
    Step(10);
    EXPECT_FALSE(m_settings->IsLoaded());
    EXPECT_EQ(m_loadedEvents, 0);
    EXPECT_EQ(Settings(), "invites, 48 h, spacing 0, tuning 7");
}

TEST_F(SettingsServiceTest, WithoutAnAdServiceTheSpacingIsStillReadAndKept)
{
    Publish(k_fileID, R"({"VideoAdSpacing": 6})");
    Start<TestSettingsService>();
    ASSERT_TRUE(StartContent());
    ASSERT_TRUE(StepUntil([&] { return m_loadedEvents == 1; }));
    EXPECT_EQ(m_settings->VideoAdSpacing(), 6);
    EXPECT_FALSE(m_log.Contains("AdService")) << "the ad service is optional";
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Error), 0);
}

TEST_F(SettingsServiceTest, TheFriendsServiceTakesTheCachingHoursInPlaceWhenItStarts)
{
    Publish(k_fileID, R"({"FriendCachingHours": 24})");
    // The subclass sets 6 hours in its constructor, which tells its built-in value apart from the
    // usual 48 and from the 24 in the file.
    Start<ShortCachingSettingsService, FriendsService>();
    auto* friends = GlobalDirector::Service<FriendsService>();
    EXPECT_EQ(friends->GetFriendCachingPeriod(), Platform::TimeSpan::FromHours(6));
    ASSERT_TRUE(StartContent());
    ASSERT_TRUE(StepUntil([&] { return m_loadedEvents == 1; }));
    EXPECT_EQ(m_settings->FriendCachingHours(), 24);
    EXPECT_EQ(friends->GetFriendCachingPeriod(), Platform::TimeSpan::FromHours(6)) << "read once, at the start";
}
