/*
 * Checks how downloaded or packaged JSON becomes the catalogue of games and the running game's
 * achievements, and how these are used: filtering by store and game, finding the running game's
 * own entry and opening a store address. The rules for one entry are tested on a GameData alone;
 * the loader tests put their files in place first, then start the content services through Load
 * and wait for items. The running game is Murro, taken from the packaged settings. Settings,
 * default loaders, device model, URL opener and analytics outlive a test object, so they are reset
 * afterwards.
 */
#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/social/AchievementDataLoader.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/MetricsService.h"
#include "overlay/social/StoreLink.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/url/LocalUrlOpener.h"
#include "platform/core/Application.h"
#include "support/ContentServicesFixture.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace
{
    class CatalogueTest : public Testing::ContentServicesFixture
    {
    protected:
        void SetUp() override
        {
            ContentServicesFixture::SetUp();
            // Packaged before the settings are reset, so that the next use of Instance reads this
            // file.
            Package("GameSettings.json", R"({"m_gameID": "Murro"})");
            GameSettings::ResetInstance();
            MetadataService::ClearDefaultLoaders();
            // Registered before Load starts the metadata service, which gets its loaders from
            // these defaults.
            MetadataService::SetDefaultLoader<GameData, GameDataLoader>();
            MetadataService::SetDefaultLoader<AchievementData, AchievementDataLoader>();
        }

        void TearDown() override
        {
            MetadataService::ClearDefaultLoaders();
            GameSettings::ResetInstance();
            Platform::Application::Reset();
            ContentServicesFixture::TearDown();
        }

        // Returns the loader after waiting for its first item; files have to be published or
        // packaged before the call. The checks are EXPECTs because an ASSERT needs a function that
        // returns void. Callers therefore test for null, which comes back when the registered
        // loader is missing or of another type.
        template <class Loader, class Data>
        Loader* Load()
        {
            StartContentServices<MetadataService>();
            auto* loader = dynamic_cast<Loader*>(GlobalDirector::Service<MetadataService>()->GetLoader<Data>());
            EXPECT_NE(loader, nullptr);
            if (!loader) return nullptr;
            EXPECT_TRUE(StartContent());
            // The start without a master manifest reads the (empty) packaged copy first.
            EXPECT_TRUE(StepUntil([&] { return !loader->GetAllItems().empty(); }));
            return loader;
        }

        // Expects a file with the keys 0, 4 and x. An ID joins game and index, so Murro and 4 give
        // Murro4. The empty entry 4 shows the defaults: a Repetition of 1, shown, and text IDs
        // built from game and index. The key x is no index, so it is logged as an error and left
        // out.
        void CheckAchievements(AchievementDataLoader* loader)
        {
            ASSERT_NE(loader, nullptr);
            EXPECT_EQ(loader->GetAllLoadedIDs(), (std::vector<std::string>{"Murro0", "Murro4"}));
            auto empty = loader->GetItem("Murro4");
            ASSERT_TRUE(empty);
            EXPECT_EQ(empty->m_gameID, "Murro");
            EXPECT_EQ(empty->m_index, 4);
            EXPECT_EQ(empty->m_nameID, "Murro_4_Name");
            EXPECT_EQ(empty->m_descriptionID, "Murro_4_Description");
            EXPECT_EQ(empty->m_repetition, 1);
            EXPECT_TRUE(empty->m_show);
            EXPECT_EQ(loader->GetItem("Murro0")->m_repetition, 3);
            EXPECT_EQ(loader->GetItem("Murro0")->m_event, "born");
            EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "not an achievement index"));
        }
    };
}

TEST_F(CatalogueTest, GamesAreHiddenByStoreOrGameAndCrossPromotedOnlyWhereVisible)
{
    struct Case
    {
        const char* device;
        const char* entry;
        bool visible, crossPromo;
    };
    // A Pixel counts as a Google device, an Amazon Fire does not. HideFrom takes stores and game
    // IDs, and a match with either hides the entry. A hidden entry is not promoted even with an
    // empty HideCrossPromo, while a match in HideCrossPromo alone leaves the entry visible.
    const Case cases[] = {
        {"Pixel", R"({})", true, true},
        {"Pixel", R"({"HideFrom": ["Google"]})", false, false},
        {"Amazon Fire", R"({"HideFrom": ["Google"]})", true, true},
        {"Pixel", R"({"HideFrom": ["Murro"]})", false, false},
        {"Pixel", R"({"HideFrom": ["Google"], "HideCrossPromo": []})", false, false},
        {"Pixel", R"({"HideCrossPromo": ["Murro"]})", true, false},
        {"Pixel", R"({"HideCrossPromo": ["Elsewhere"]})", true, true},
    };
    for (const Case& c : cases)
    {
        // Set before Deserialize, which works out both flags for the current device and the
        // running game.
        Platform::Application::SetDeviceModel(c.device);
        GameData game;
        game.SetId("Other");
        game.Deserialize(Json::JsonWrapper::Deserialize(c.entry));
        EXPECT_EQ(game.m_visible, c.visible) << c.device << " " << c.entry;
        EXPECT_EQ(game.m_crossPromo, c.crossPromo) << c.device << " " << c.entry;
    }
}

TEST_F(CatalogueTest, AnEntryTakesItsDefaultsAndListsEnglishFirstAndOnce)
{
    GameData game;
    game.SetId("Hive");
    game.Deserialize(Json::JsonWrapper::Deserialize(R"({"Name": "Hive", "Languages": ["French", "English", "Klingon", "French"]})"));
    EXPECT_EQ(game.m_description, "Hive_Description");
    // French, English, Klingon, French becomes English, French: English moves to the front, the
    // second French is dropped, and the unknown name is left out with a warning.
    EXPECT_EQ(game.m_supportedLanguages, (std::vector<SystemLanguage>{SystemLanguage::English, SystemLanguage::French}));
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Klingon"));
}

TEST_F(CatalogueTest, TheLoaderListsVisibleAndCrossPromotedGamesInFileOrder)
{
    Publish("Games.json", R"({"Murro": {"Name": "Murro", "HideCrossPromo": ["Murro"]}, "Hidden": {"HideFrom": ["Google"]},)"
                          R"( "Hive": {"Name": "Hive"}})");
    auto* loader = Load<GameDataLoader, GameData>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetVisibleGameIDs(), (std::vector<std::string>{"Murro", "Hive"}));
    // Murro is visible but excludes itself from promotion, which leaves Hive alone.
    ASSERT_EQ(loader->GetCrossPromoGames().size(), 1u);
    EXPECT_EQ(loader->GetCrossPromoGames()[0]->m_id, "Hive");
}

TEST_F(CatalogueTest, TheBuildSettingsFindThisGamesEntryOnceTheCatalogueHoldsItAndKeepIt)
{
    Publish("Games.json", R"({"Hive": {"Name": "Hive"}})");
    auto* loader = Load<GameDataLoader, GameData>();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(StepUntil([&] { return loader->IsLoaded("Hive"); }));
    GameSettings* settings = GameSettings::Instance();
    EXPECT_EQ(settings->GetGameData(), nullptr) << "a catalogue without this game";
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "no entry for the game 'Murro'"));

    // A missing entry is looked up again: a later catalogue lists the game.
    Publish("Games.json", R"({"Hive": {"Name": "Hive"}, "Murro": {"Name": "Murro"}})", "02.01.2020 00:00:00");
    // The manifest is loaded again so that the running loader fetches the second file; the
    // settings object stays the same, which shows that the earlier miss was not kept.
    ASSERT_TRUE(LoadMasterManifest());
    ASSERT_TRUE(StepUntil([&] { return loader->IsLoaded("Murro"); }));
    const GameData* entry = settings->GetGameData();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_id, "Murro");
    // The settings hand out the loader's own item and not a copy.
    EXPECT_EQ(entry, loader->GetItem("Murro").get());
    EXPECT_EQ(settings->GetGameData(), entry) << "kept once found";
}

// The packaged copy is read like a download, so that a first start without
// a connection still has the running game's achievements.
TEST_F(CatalogueTest, AchievementsBelongToTheRunningGameWhetherDownloadedOrPackaged)
{
    const std::string file = R"({"0": {"Event": "born", "Repetition": 3}, "4": {}, "x": {}})";
    Publish("GameAchievements.json", file);
    CheckAchievements(Load<AchievementDataLoader, AchievementData>());
}

TEST_F(CatalogueTest, PackagedAchievementsBelongToTheRunningGameToo)
{
    // With no download to be had, the items can come from the packaged copy alone. It has the same
    // content as the download above, so the same check fits.
    PublishMissing("GameAchievements.json");
    Package("Cache/GameAchievements.json", R"({"0": {"Event": "born", "Repetition": 3}, "4": {}, "x": {}})");
    CheckAchievements(Load<AchievementDataLoader, AchievementData>());
}

// The catalogue is downloaded: its store addresses open only when they are
// https addresses of a store host the build settings list.
TEST_F(CatalogueTest, OnlyAnHttpsStoreAddressOfAListedHostIsOpenedAndCounted)
{
    // The second host is in mixed case and its address below ends in a dot, which shows that
    // neither matters in the comparison.
    GameSettings::Instance()->m_storeHosts = {"murro.example", "Store.Example"};
    auto opener = std::make_unique<Platform::LocalUrlOpener>();
    // Taken before the move, because Install receives the ownership. This pointer and the one for
    // analytics are used only until Install(nullptr) at the end.
    Platform::LocalUrlOpener* urls = opener.get();
    Platform::UrlOpener::Install(std::move(opener));
    auto analytics = std::make_unique<Platform::LocalAnalytics>();
    Platform::LocalAnalytics* events = analytics.get();
    Platform::Analytics::Install(std::move(analytics));
    MetricsService metrics;

    struct Case
    {
        const char* google;
        const char* amazon;
        const char* device;
        bool opened;
    };
    // The Amazon Fire uses the Amazon address and does not fall back to the Google one. A listed
    // name does not count when it stands before an @ or is followed by further labels, and a
    // listed host is still refused with port 8443 or with http or intent in place of https.
    const Case cases[] = {
        {"https://murro.example/store/hive", "", "Pixel", true},
        {"https://store.example./hive", "", "Pixel", true},
        {"", "https://murro.example/store/hive/amazon", "Amazon Fire", true},
        {"https://murro.example/store/hive", "", "Amazon Fire", false},
        {"", "", "Pixel", false},
        {"http://murro.example/store/hive", "", "Pixel", false},
        {"https://evil.example/store/hive", "", "Pixel", false},
        {"https://murro.example@evil.example/", "", "Pixel", false},
        {"https://murro.example:8443/store", "", "Pixel", false},
        {"https://murro.example.evil.example/", "", "Pixel", false},
        {"intent://murro.example/store", "", "Pixel", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.google) + c.amazon);
        Platform::Application::SetDeviceModel(c.device);
        GameData game;
        game.SetId("Hive");
        game.m_name = "Hive Keeper";
        game.m_urlGoogle = c.google;
        game.m_urlAmazon = c.amazon;
        // Both recorders keep what earlier cases added, so each case is measured by the increase.
        const size_t opened = urls->Opened().size();
        const size_t promoted = events->EventsNamed("crosspromo").size();
        EXPECT_EQ(StoreLink::Open(game, &metrics), c.opened);
        EXPECT_EQ(urls->Opened().size(), opened + (c.opened ? 1 : 0));
        ASSERT_EQ(events->EventsNamed("crosspromo").size(), promoted + (c.opened ? 1 : 0));
        // After a refusal, back() would give the event of an earlier case.
        if (c.opened)
        {
            // The event carries the name Hive Keeper, not the ID Hive; the two differ here so that
            // a mix-up would show.
            EXPECT_EQ(events->EventsNamed("crosspromo").back().parameters,
                      (std::vector<Platform::AnalyticsParameter>{{"item_name", std::string("Hive Keeper")}}));
        }
    }
    Platform::UrlOpener::Install(nullptr);
    Platform::Analytics::Install(nullptr);
}
