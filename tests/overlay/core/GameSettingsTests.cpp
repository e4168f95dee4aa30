/*
 * Checks how GameSettings finds, parses and answers from its record. The fixture remembers the
 * real resources folder, lets a test put a folder of its own in place, and restores the real one
 * afterwards. A loaded record is kept behind the static Instance, so a change of folder goes
 * together with ResetInstance before Instance is asked again. The remaining checks skip the folder
 * and build records straight from text or by default construction, then ask them for derived
 * values such as manifest keys, page visibility and versions.
 */
#include "framework/data/JsonWrapper.h"
#include "framework/util/IBuildSettings.h"
#include "overlay/core/GameSettings.h"
#include "platform/core/Application.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

using namespace DazudodarUvevoro;
namespace Json = CoreFramework::Json;

class GameSettingsTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the folder remembered below is the one it leaves in
        // place. The reset drops a record that an earlier test in the same process may have
        // loaded.
        EngineFixture::SetUp();
        m_packaged = Platform::Application::ResourcesFolder();
        GameSettings::ResetInstance();
    }
    void TearDown() override
    {
        // The instance is dropped before the folder changes back, so a record read from a test
        // folder does not outlive its test.
        GameSettings::ResetInstance();
        Platform::Application::SetResourcesFolder(m_packaged);
        EngineFixture::TearDown();
    }

    // A resources folder holding only the given files.
    void UseResources(const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::string folder = Testing::TestFolder("-resources");
        // Each stream is a temporary, closed at the end of its own statement, so the files are
        // complete on disk before the folder is made current.
        for (const auto& [name, text] : files) std::ofstream(folder + "/" + name) << text;
        Platform::Application::SetResourcesFolder(folder);
        GameSettings::ResetInstance();
    }

    // Reads through the remembered folder, not the current one, so it still reaches the packaged
    // files after UseResources. A file that cannot be opened gives an empty string and no error.
    std::string Packaged(const std::string& name) const
    {
        std::ifstream in(m_packaged + "/" + name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string m_packaged;
};

TEST_F(GameSettingsTest, PackagedDefaultsHoldEveryFieldAndTheGameRecordIsRead)
{
    // The default record is exactly a record nobody has set anything of.
    Json::JsonValue defaults = Json::JsonWrapper::Deserialize(Packaged("GameSettings_Default.json"));
    // Both sides pass through the same serialiser, so the layout of the packaged file does not
    // count, while a missing, extra or changed field makes the two strings differ.
    EXPECT_EQ(Json::JsonWrapper::Serialize(defaults), Json::JsonWrapper::Serialize(GameSettings().ToJson()));

    GameSettings* settings = GameSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->m_gameID, "Murro");
    EXPECT_EQ(CoreFramework::IBuildSettings::Current(), settings) << "the framework reads the loaded record";
    EXPECT_EQ(settings->PrivacyURL(), GameSettings::k_defaultPrivacyURL);
    EXPECT_EQ(settings->GetTitleManifestKey(), "GameManifest") << "the local back-end publishes the live lists";
    EXPECT_EQ(settings->GetPublisherManifestKey(), "MasterManifest");
    EXPECT_EQ(settings->ReferralReward(), CoreFramework::CurrencyItem("premium", 10));
    EXPECT_EQ(GameSettings::Instance(), settings) << "loaded once";
}

TEST_F(GameSettingsTest, FallsBackToTheDefaultRecord)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* gameID; // null: no record at all
        // Empty means the log is not checked, not that it has to be empty.
        const char* logged;
    };
    const std::string fallback = R"({"m_gameID": "Fallback"})";
    // In the second row the game's file is valid JSON but a list, so the kind of value, not a
    // syntax error, sends the loader on to the default file. In the third row both files are
    // usable and the game's own one wins, giving "Own" instead of "Fallback".
    const Case cases[] = {
        {"only the default record", {{"GameSettings_Default.json", fallback}}, "Fallback", ""},
        {"a record of another kind", {{"GameSettings.json", "[1, 2]"}, {"GameSettings_Default.json", fallback}}, "Fallback",
         "The packaged GameSettings is not a settings record"},
        {"both", {{"GameSettings.json", R"({"m_gameID": "Own"})"}, {"GameSettings_Default.json", fallback}}, "Own", ""},
        {"neither", {}, nullptr, "Neither GameSettings nor GameSettings_Default is packaged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this, a message logged by an earlier row could satisfy the check of a later one.
        m_log.Clear();
        UseResources(c.files);
        GameSettings* settings = GameSettings::Instance();
        if (!c.gameID)
        {
            EXPECT_EQ(settings, nullptr);
        }
        else
        {
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(settings->m_gameID, c.gameID);
        }
        if (*c.logged)
        {
            EXPECT_TRUE(m_log.Contains(c.logged));
        }
    }
    // A record appearing later is found on the next call.
    UseResources({{"GameSettings_Default.json", fallback}});
    // The last row of the loop ended with no record. UseResources has also reset the instance, so
    // this call starts a fresh load in the new folder.
    ASSERT_NE(GameSettings::Instance(), nullptr);
}

TEST_F(GameSettingsTest, FieldsManifestKeysPagesAndVersion)
{
    // Two members are broken on purpose: m_debugBuild holds text where a flag belongs, and
    // m_referralReward names a currency without an amount. Each is logged under the label passed
    // as second argument, and the members around them are still read.
    auto settings = GameSettings::FromJson(R"({"m_adsEnabled": true, "m_debugBuild": "yes", "m_leaderboardNames": ["Stars"],
        "m_adsDataAndroid": {"m_appID": "app", "m_childDirected": true}, "m_referralReward": {"CurrencyID": "credits"}})", "test");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->AdsEnabled());
    EXPECT_FALSE(settings->m_debugBuild);
    EXPECT_TRUE(m_log.Contains("test m_debugBuild is of the wrong kind"));
    EXPECT_TRUE(m_log.Contains("test m_referralReward is of the wrong kind"));
    EXPECT_EQ(settings->ReferralReward(), CoreFramework::CurrencyItem("premium", 10)) << "a broken member keeps its default";
    EXPECT_EQ(settings->LeaderboardNames(), std::vector<std::string>{"Stars"});
    EXPECT_EQ(settings->GetAdsData().m_appID, "app");
    EXPECT_TRUE(settings->GetAdsData().m_childDirected);
    EXPECT_EQ(settings->m_adsDataiOS, AdsData());
    // Text that does not parse gives no record at all, whereas a broken member above cost only
    // itself.
    EXPECT_EQ(GameSettings::FromJson("not json", "test"), nullptr);

    struct Keys
    {
        bool sandbox, live;
        const char* title;
        const char* publisher;
    };
    // The sandbox key wins when both flags are set, the live key needs the sandbox flag off, and
    // with neither flag the key is empty. So {true, true} gives "GameManifestSandbox" and {false,
    // false} gives "".
    for (const Keys& k : {Keys{true, true, "GameManifestSandbox", "MasterManifestSandbox"}, Keys{false, true, "GameManifest", "MasterManifest"},
                          Keys{true, false, "GameManifestSandbox", "MasterManifestSandbox"}, Keys{false, false, "", ""}})
    {
        GameSettings record;
        record.m_checkTitleManifestSandbox = record.m_checkPublisherManifestSandbox = k.sandbox;
        record.m_checkTitleManifestLive = record.m_checkPublisherManifestLive = k.live;
        EXPECT_EQ(record.GetTitleManifestKey(), k.title);
        EXPECT_EQ(record.GetPublisherManifestKey(), k.publisher);
    }

    GameSettings pages;
    EXPECT_TRUE(pages.IsPageVisible(PageType::Friends));
    EXPECT_FALSE(pages.IsPageVisible(PageType::Leaderboard));
    EXPECT_FALSE(pages.IsPageVisible(PageType::FriendProfile)) << "detail pages are not in the table";
    // The calls above have already built the visibility table, so changing a flag it was built
    // from has no effect on this object any more.
    pages.m_friendsDisplayed = false;
    EXPECT_TRUE(pages.IsPageVisible(PageType::Friends)) << "built once";
    // Counted after the FriendProfile lookup, which must not have added an entry of its own.
    EXPECT_EQ(pages.GetPagesVisibility().size(), 5u);

    struct Version
    {
        const char* text;
        std::optional<GameSettings::Version> parsed;
    };
    // Two to four numeric parts are accepted, and a part left out becomes -1, so "1.2" gives {1,
    // 2, -1, -1}. A single part, a fifth part, an empty part, a sign or a trailing letter rejects
    // the whole text instead of giving a partial version.
    const Version versions[] = {
        {"1.2", GameSettings::Version{1, 2, -1, -1}}, {"1.2.3.4", GameSettings::Version{1, 2, 3, 4}}, {"10.0.7", GameSettings::Version{10, 0, 7, -1}},
        {"1", std::nullopt}, {"1.2.3.4.5", std::nullopt}, {"1..2", std::nullopt}, {"1.-2", std::nullopt}, {"1.2a", std::nullopt}, {"", std::nullopt},
    };
    for (const Version& v : versions) EXPECT_EQ(GameSettings::ParseVersion(v.text), v.parsed) << v.text;
    Platform::Application::SetVersion("2.5.1");
    EXPECT_EQ(pages.GetCurrentVersion(), (GameSettings::Version{2, 5, 1, -1}));
    Platform::Application::SetVersion("3.0");
    EXPECT_EQ(pages.GetCurrentVersion(), (GameSettings::Version{2, 5, 1, -1})) << "kept after the first call";

    Platform::Application::SetDeviceModel("Amazon KFTRWI");
    settings->m_urlAmazon = "amazon";
    settings->m_urlGoogle = "google";
    // The store follows the device model at the time of the call, unlike the version, which is
    // kept: the same record answers "amazon" here and "google" once the model has changed.
    EXPECT_EQ(settings->GetStoreURL(), "amazon");
    Platform::Application::SetDeviceModel("Pixel 8");
    EXPECT_EQ(settings->GetStoreURL(), "google");
}
