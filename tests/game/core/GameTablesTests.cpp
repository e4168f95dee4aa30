/*
 * Checks the game's fixed tables and the helpers that read them: danger levels, difficulty, zoo
 * ratings, costs, pictures and texts. The plain tests feed values to static functions, mostly on
 * both sides of a limit. The picture fixture points the application at a folder of its own and
 * puts the old one back afterwards. The text fixture publishes the English files, starts the
 * content services and lets the test wait for the texts, while the last test reads the game's text
 * file directly and compares it with the declared keys.
 */
#include "framework/data/MetadataService.h"
#include "game/core/DangerIdentifiers.h"
#include "game/core/Difficulty.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "platform/backend/LocalBackend.h"
#include "platform/engine/Resources.h"
#include "support/ContentServicesFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // Reads in binary because a picture passes through here as well as text. A file that cannot be
    // opened gives an empty string, not an error.
    std::string ContentFile(const std::string& id)
    {
        std::ifstream in(Platform::LocalBackend::DefaultContentFolder() + "/" + id, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
}

TEST(DangerIdentifiersTest, StatusesImproveTowardsLeastConcernAndNeverPastIt)
{
    struct Case
    {
        const char* start;
        int levels;
        const char* reached;
    };
    // Two levels up from CR pass EN and reach VU; five from EN stop at LC. Zero and negative
    // levels change nothing, and INT_MAX must not overflow when added to a position. A status
    // outside the table comes back as it was.
    const Case cases[] = {
        {"CR", 2, "VU"}, {"EN", 5, "LC"}, {"EX", 0, "EX"}, {"EX", -3, "EX"}, {"EW", INT_MAX, "LC"}, {"LC", 1, "LC"}, {"XX", 1, "XX"}, {"", 2, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DangerIdentifiers::GetEndangerment(c.start, c.levels), c.reached) << c.start << " + " << c.levels;

    // Matched by position with k_dangerLevels, so the order of that table is checked as well. LC
    // stands twice: once as the step after VU and once as its own successor. A seventh level would
    // need a seventh entry here, or the loop reads past the end.
    const std::vector<std::string> next = {"EW", "CR", "EN", "VU", "LC", "LC"};
    for (size_t i = 0; i < DangerIdentifiers::k_dangerLevels.size(); ++i)
    {
        const std::string status(DangerIdentifiers::k_dangerLevels[i]);
        EXPECT_EQ(DangerIdentifiers::GetNextEndangerment(status), next[i]);
        EXPECT_EQ(DangerIdentifiers::CanLevelUp(status), status != "LC");
        EXPECT_EQ(DangerIdentifiers::k_dangerColours().count(status), 1u) << status << " has a colour";
    }
    EXPECT_EQ(DangerIdentifiers::GetNextEndangerment("Unknown"), "Unknown");
    EXPECT_FALSE(DangerIdentifiers::CanLevelUp("Unknown"));
    const Platform::Color32 critical = DangerIdentifiers::k_dangerColours().at("CR");
    // As ints the channels print as numbers when they differ, and all four are compared at once.
    EXPECT_EQ(std::vector<int>({critical.r, critical.g, critical.b, critical.a}), std::vector<int>({223, 0, 0, 255}));
    EXPECT_TRUE(DangerIdentifiers::IsSpecialTurtle("Hawksbill+"));
    EXPECT_FALSE(DangerIdentifiers::IsSpecialTurtle("Hawksbill"));
    EXPECT_TRUE(DangerIdentifiers::IsDinosaur("Trex"));
}

TEST(DifficultyTest, TracksGiveTheDifficultyAndTheDifficultyItsAttempts)
{
    // Fewer than two tracks, negative counts included, are hard, exactly two are medium, and three
    // or more are easy.
    const std::pair<int, Difficulty> tracks[] = {{-2, Difficulty::Hard}, {0, Difficulty::Hard}, {1, Difficulty::Hard},
                                                 {2, Difficulty::Medium}, {3, Difficulty::Easy}, {7, Difficulty::Easy}};
    for (const auto& [count, difficulty] : tracks) EXPECT_EQ(DifficultyUtils::GetDifficultyForTracks(count), difficulty) << count << " tracks";
    EXPECT_EQ(DifficultyUtils::GetAttemptsForDifficulty(Difficulty::Easy), 3);
    EXPECT_EQ(DifficultyUtils::GetAttemptsForDifficulty(Difficulty::Medium), 2);
    EXPECT_EQ(DifficultyUtils::GetAttemptsForDifficulty(Difficulty::Hard), 1);
    // A value outside the enum still gives one attempt, the same as Hard, so a player is never
    // left with none.
    EXPECT_EQ(DifficultyUtils::GetAttemptsForDifficulty(static_cast<Difficulty>(9)), 1);
}

TEST(GameUtilsTest, TheScoreGivesTheRatingAndThePlaceWithinIt)
{
    // The pairs sit on both sides of a limit: 3999 is still rating 0 and 4000 is already 1. Rating
    // 5 has no upper end, and a negative score has the rating -1.
    const std::pair<int32_t, int32_t> ratings[] = {{0, 0},      {3999, 0},   {4000, 1},       {9999, 1},        {10000, 2}, {39999, 3},
                                                   {40000, 4},  {99999, 4},  {100000, 5},     {2000000000, 5},  {-1, -1}};
    for (const auto& [score, rating] : ratings) EXPECT_EQ(GameUtils::GetZooRatingIndex(score), rating) << score;

    struct Case
    {
        int32_t rating;
        int32_t score;
        int32_t place;
    };
    // The place falls as the score climbs through its rating. Rating 0 runs from 0 to 4000, so
    // 2000 is halfway and gives 250 of 500, while 3999 gives 1, never 0. Rating 5 starts at place
    // 100 and reaches 1 at 250000, so 175000, halfway from 100000, gives 50. A score just under
    // its rating's start gives the first place, here 200, and a rating outside 0 to 5 gives 0.
    const Case places[] = {
        {0, 0, 500},     {0, 2000, 250},  {0, 3999, 1},     {1, 4000, 500},   {5, 100000, 100}, {5, 175000, 50},
        {5, 250000, 1},  {5, 900000, 1},  {4, 39999, 200},  {-1, -5, 0},      {6, 300000, 0},
    };
    for (const Case& c : places) EXPECT_EQ(GameUtils::GetZooRanking(c.rating, c.score), c.place) << "rating " << c.rating << ", score " << c.score;
}

TEST(GameUtilsTest, CostsAreFreeWhenEachHasNoCurrencyOrNoAmount)
{
    EXPECT_TRUE(GameUtils::IsFree({}));
    // Each item is free for its own reason, one by its amount and the other by its currency. In
    // the next list a single item with both is enough to make the whole cost something.
    EXPECT_TRUE(GameUtils::IsFree({CurrencyItem("credits", 0), CurrencyItem("", 5)}));
    EXPECT_FALSE(GameUtils::IsFree({CurrencyItem("credits", 0), CurrencyItem("premium", 1)}));
}

namespace
{
    // A packaged resources folder of the test's own, with one picture.
    class GameUtilsPictureTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            // The resources folder belongs to the whole application, so the old one is kept here
            // for TearDown to restore.
            m_previous = Platform::Application::ResourcesFolder();
            m_resources = Testing::TestFolder("-pictures");
            Platform::Application::SetResourcesFolder(m_resources);
        }

        void TearDown() override
        {
            Platform::Application::SetResourcesFolder(m_previous);
            // Pictures already loaded from the test's folder must not be served to later tests.
            Platform::Resources::ClearLoaded();
            EngineFixture::TearDown();
        }

        // Writes a real picture under the given path, making its folders first, so that a lookup
        // can load it.
        void Picture(const std::string& path)
        {
            const std::filesystem::path file = std::filesystem::path(m_resources) / (path + ".png");
            std::filesystem::create_directories(file.parent_path());
            // The stream is a temporary, closed at the end of the statement, so the file is
            // complete before a lookup reads it.
            std::ofstream(file, std::ios::binary) << ContentFile("Images/Default.png");
        }

        std::string m_resources;
        std::string m_previous;
    };
}

TEST_F(GameUtilsPictureTest, PicturesAreFoundByIdAndAnIdThatIsAPathFindsNone)
{
    // Some of these are bait: from the animals' folder, "../Vehicles/Sea2" and "../../Sea2" would
    // lead to files that exist. Finding nothing for them below therefore shows that the id was
    // refused, not that the file was missing.
    for (const char* path : {"Images/Vehicles/Sea2", "Images/Babies/Giraffe", "Images/Animals/Giraffe+", "Images/Badges/EN", "Images/Prints/premium", "Sea2"})
        Picture(path);
    EXPECT_NE(GameUtils::GetVehicleSprite("Sea", 2), nullptr);
    EXPECT_EQ(GameUtils::GetVehicleSprite("Sea", 3), nullptr);
    EXPECT_NE(GameUtils::GetBabySprite("Giraffe+"), nullptr) << "a mythical baby has its regular's picture";
    EXPECT_NE(GameUtils::GetMythicalSprite("Giraffe"), nullptr);
    // Only "Giraffe+" was written to the animals' folder, and the plain species must not borrow
    // it.
    EXPECT_EQ(GameUtils::GetAnimalSprite("Giraffe"), nullptr) << "mythical forms have pictures of their own";
    EXPECT_NE(GameUtils::GetEndangeredSprite("EN"), nullptr);
    EXPECT_NE(GameUtils::GetCurrencySprite("premium"), nullptr) << "currencies live beside the prints";

    // The misses above may have logged warnings too, so the count is taken here and only growth is
    // checked after the refused ids.
    const int warnings = static_cast<int>(m_log.Messages(Platform::LogLevel::Warning).size());
    for (const char* id : {"../Vehicles/Sea2", "../../Sea2", "..", "Babies/Giraffe", "Babies\\Giraffe", ""})
    {
        EXPECT_EQ(GameUtils::GetSprite(GameUtils::k_animalPath, id), nullptr) << id;
        EXPECT_EQ(GameUtils::GetBabySprite(id), nullptr) << id;
    }
    EXPECT_EQ(GameUtils::GetVehicleSprite("../Sea", 2), nullptr);
    EXPECT_EQ(GameUtils::CreateMoodlight("../Night", nullptr), nullptr);
    EXPECT_GT(static_cast<int>(m_log.Messages(Platform::LogLevel::Warning).size()), warnings);
}

namespace
{
    // The game's English texts as the content server serves them, loaded by the text service.
    class GameTextsTest : public Testing::ContentServicesFixture
    {
    protected:
        void SetUp() override
        {
            ContentServicesFixture::SetUp();
            // Default loaders are shared by the whole process: they are cleared before the text
            // loader is set and again in TearDown, so none passes from one test to another.
            MetadataService::ClearDefaultLoaders();
            MetadataService::SetDefaultLoader<DazudodarUvevoro::LocalisedTextData, DazudodarUvevoro::LocalisedTextLoader>();
            Platform::Application::SetSystemLanguage("English");
            for (const char* category : {"Game", "Animals", "Infos"})
            {
                // One id serves twice, as the path of the file to read and as the name it is
                // published under, so the service asks for just what was put there.
                const std::string id = DazudodarUvevoro::LocalisedTextLoader::GetResourceID(category, "English");
                Publish(id, ContentFile(id));
            }
            StartContentServices<MetadataService, DazudodarUvevoro::LocalisationService>();
            auto* texts = GlobalDirector::Service<DazudodarUvevoro::LocalisationService>();
            for (const char* category : {"Game", "Animals", "Infos"}) texts->AddCategoryToLoad(category, nullptr);
            // The texts arrive some steps after the start. This listener raises the flag that the
            // test waits for before it reads any of them.
            texts->OnLanguageChanged.Add([this] { m_loaded = true; });
        }

        void TearDown() override
        {
            MetadataService::ClearDefaultLoaders();
            ContentServicesFixture::TearDown();
        }

        bool m_loaded = false;
    };
}

TEST_F(GameTextsTest, PricesRewardsAndSpeciesReadAsTheGameShowsThem)
{
    ASSERT_TRUE(StartContent());
    // Nothing below holds before the texts are loaded, so a timeout ends the test here.
    ASSERT_TRUE(StepUntil([&] { return m_loaded; }));
    using T = GameTextIdentifiers;
    EXPECT_EQ(T::GetLocalisedCost("credits", 0), "Free");
    // A negative cost reads as free, like zero.
    EXPECT_EQ(T::GetLocalisedCost("credits", -5), "Free");
    EXPECT_EQ(T::GetLocalisedReward("credits", 0), "0 coins") << "a reward of nothing still reads as a reward";
    EXPECT_EQ(T::LocaliseCost(CurrencyItem("credits", 12345)), "12,345 coins");
    EXPECT_EQ(T::LocaliseCosts({}), "Free");
    EXPECT_EQ(T::LocaliseCosts({CurrencyItem("credits", 500), CurrencyItem("premium", 3)}), "500 coins, 3 gems");
    EXPECT_EQ(T::GetSkipFlatText(CurrencyItem("premium", 0)), "Skip: Free");
    EXPECT_EQ(T::GetSkipFlatText(CurrencyItem("premium", 4)), "Skip for 4 gems");
    // The dictionary keeps the order in which it was filled, and the text follows it: gems,
    // shards, coins, and not by amount or name.
    OrderedDictionary<std::string, int32_t> pack{{"premium", 20}, {"shard", 5}, {"credits", 1000}};
    EXPECT_EQ(T::GetLocalisedRewards(pack), "+20 gems, +5 shards, +1,000 coins");
    // The store's text leaves the shards out and keeps the order of the rest.
    EXPECT_EQ(T::GetIAPLocalisedRewards(pack), "+20 gems, +1,000 coins");
    EXPECT_EQ(T::GetLocalisedRewards({}), "");
    EXPECT_EQ(T::LocaliseRewardAmount(CurrencyItem("premium", 7)), "+7");
    // The plus sign of a mythical form does not show: it has the name of its regular species.
    EXPECT_EQ(T::LocaliseAnimal("Giraffe+"), T::LocaliseAnimal("Giraffe"));
    EXPECT_EQ(T::LocaliseAnimalLong("Giraffe+"), "Reticulated giraffe");
    EXPECT_EQ(T::LocaliseBaby("Giraffe+"), "Baby " + T::LocaliseAnimal("Giraffe"));
    EXPECT_NE(T::LocaliseInfo("Giraffe"), "Giraffe");
    EXPECT_EQ(T::LocaliseUnlock("Giraffe"), T::LocaliseAnimal("Giraffe")) << "an unlock named by a species";
    EXPECT_EQ(T::LocaliseUnlock("Savanna"), "Savanna") << "else a game text";
    // The rating number completes the key, and the text found under that key is shown.
    EXPECT_EQ(T::LocaliseUnlock(StringFormat::Format(T::k_zooRatingFormat, 5)), "Legendary zoo");
}

TEST(GameTextKeysTest, EveryKeyIsDeclaredOnceAndTheShownOnesHaveAnEnglishText)
{
    // A set drops repeats, so equal sizes below mean that no key is declared twice.
    std::set<std::string_view> keys(GameTextIdentifiers::k_keys.begin(), GameTextIdentifiers::k_keys.end());
    // The number is fixed on purpose: adding or removing a key has to be matched here.
    EXPECT_EQ(GameTextIdentifiers::k_keys.size(), 306u);
    EXPECT_EQ(keys.size(), GameTextIdentifiers::k_keys.size()) << "no key twice";
    EXPECT_EQ(std::string(GameTextIdentifiers::k_cantAffordHeader), "CantAffordHeader");
    EXPECT_EQ(std::string(GameTextIdentifiers::k_trevasssDone), "TrevasssDone");

    const Json::JsonValue file = Json::JsonWrapper::Deserialize(ContentFile("Localisation/English/Game.json"));
    // The pointer leads into the parsed file, which must therefore live as long as it is used. It
    // is null when "Text" is missing or is not an object.
    const Json::JsonDictionary* texts = file["Text"].TryObject();
    ASSERT_NE(texts, nullptr);
    using T = GameTextIdentifiers;
    // The keys the built park shows: prices, rewards, the baby name, the zoo ratings and
    // ranking, the account clash restart, and the retention and notification texts.
    std::vector<std::string> shown = {T::k_cost, T::k_reward, T::k_free, T::k_skipButtonFlat, T::k_skipButtonFlatWatch, T::k_babyName,
                                      T::k_zooRanking, T::k_accountClashRestart};
    // The six ratings that GetZooRatingIndex gives for scores from zero up.
    for (int rating = 0; rating <= 5; ++rating) shown.push_back(StringFormat::Format(T::k_zooRatingFormat, rating));
    // Every currency of the game has its names: none shows by its id.
    for (const std::string& currency : DazudodarUvevoro::OverlayBankIdentifiers::k_currencies)
        for (const char* format : {T::k_currencyNameFormat, T::k_currencyNameOneFormat}) shown.push_back(StringFormat::Format(format, currency));
    // Keys with these prefixes are gathered from the table, so a new one needs its English text
    // without being added to the list above.
    for (std::string_view key : T::k_keys)
        if (key.starts_with("Retention") || key.starts_with("Notification")) shown.emplace_back(key);
    for (const std::string& key : shown)
    {
        const Json::JsonValue* text = texts->Find(key);
        ASSERT_NE(text, nullptr) << key;
        EXPECT_TRUE(text->IsString() && !text->TryString()->empty()) << key;
    }
    // Entries outside the shown list may be empty, but they must still be strings.
    for (const auto& [key, text] : *texts) EXPECT_TRUE(text.IsString()) << key;
}
