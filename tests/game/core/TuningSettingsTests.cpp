/*
 * Checks that tuning values start out built in and that a published JSON file overrides them key
 * by key. Values() flattens the settings service into a map of texts; the tests take one map
 * before Load() and one after it and compare the entries. Start() has to come before Load(),
 * because it sets the service pointer that Load() listens on. Values the service refuses keep
 * their former setting and are counted through the warnings in the log.
 */
#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameSettingsService.h"
#include "overlay/core/GameSettings.h"
#include "platform/backend/LocalBackend.h"
#include "support/ContentServicesFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // The file name matches the m_gameID that SetUp packages, so the two have to change together.
    constexpr const char* k_fileID = "GameSettingsData/TestGame.json";

    std::string Text(const CurrencyItem& item) { return item.m_currencyID + " " + std::to_string(item.m_value); }

    // Joins the described items with a comma and a space, in list order: two items read "premium
    // 5, premium 10", and an empty list gives an empty text. Because order is kept, comparing the
    // texts also compares the order of the lists.
    template <class List, class Describe>
    std::string Texts(const List& list, Describe describe)
    {
        std::string text;
        for (const auto& item : list) text += (text.empty() ? "" : ", ") + describe(item);
        return text;
    }

    // std::to_string would turn 0.02 into "0.020000"; the formatter gives the short form that the
    // expectations are written in.
    std::string Number(float value) { return StringFormat::Format("{0}", value); }

    // Every tuning value by the key that sets it (or its own name when no key does), as text.
    std::map<std::string, std::string> Values(const GameSettingsService& s)
    {
        auto items = [](const std::vector<CurrencyItem>& list) { return Texts(list, [](const CurrencyItem& item) { return Text(item); }); };
        auto ids = [](const std::vector<std::string>& list) { return Texts(list, [](const std::string& id) { return id; }); };
        // The keys are spelled as in the served file, which can differ from the accessor:
        // DrillPartsChance is read through FindPartsChance and DartCost through TagDartCost. A
        // wrong spelling here would make at() throw in the refusal test, and would make the
        // content server test skip the key silently.
        return {
            {"FeedAmount", std::to_string(s.FeedAmount())},
            {"ShopWatchReward", std::to_string(s.ShopWatchReward())},
            {"ShopWatchRequired", std::to_string(s.ShopWatchRequired())},
            {"ShardRange", s.ShardRange().ToString()},
            {"ShardChance", Number(s.ShardChance())},
            {"DrillPartsChance", Number(s.FindPartsChance())},
            {"EnergyChance", Number(s.EnergyChance())},
            {"OddChance", std::to_string(s.OddChance())},
            {"MurroExtraAmount", std::to_string(s.MurroExtraAmount())},
            {"TagExtraAmount", std::to_string(s.TagExtraAmount())},
            {"SocialReminderReward", std::to_string(s.SocialReminderReward())},
            {"SkipTokenCost", Number(s.SkipTokenCost())},
            {"ShardReward", Text(s.ShardReward())},
            {"ReferralReward", Text(s.ReferralReward())},
            {"DartCost", Text(s.TagDartCost())},
            {"TagExtraCost", Text(s.TagExtraCost())},
            {"TagSlowCost", Text(s.TagSlowCost())},
            {"MurroExtraCost", Text(s.MurroExtraCost())},
            {"MurroSlowCost", Text(s.MurroSlowCost())},
            {"FindExtraCost", Text(s.FindExtraCost())},
            {"NetDuration", Number(s.TagNetDuration())},
            {"DartDuration", Number(s.TagDartDuration())},
            {"RequestRewardModifier", Number(s.RequestRewardModifier())},
            {"RequestRange", s.RequestRange().ToString()},
            {"VisitorDropTime", s.VisitorDropTime().ToString()},
            {"MomentsRange", s.MomentsRange().ToString()},
            {"MomentsInitialRange", s.MomentsInitialRange().ToString()},
            {"CashierCost", Text(s.CashierCost())},
            {"CapUpgrades", items(s.CapacityUpgrades())},
            {"RateUpgrades", items(s.RateUpgrades())},
            {"VisitorDropOdds", Texts(s.VisitorDropOdds(), [](const auto& odd) { return odd.first + " " + Number(odd.second); })},
            {"SkipCosts", Texts(s.SkipCosts(), [](const SkipCostData& band) {
                 // The first built-in band reads "premium 60 4 1 60": start threshold 60, start
                 // amount 4, amount 1, 60 minutes.
                 return StringFormat::Format("{0} {1} {2} {3} {4}", band.m_currencyID, band.m_startThreshold, band.m_startAmount, band.m_amount,
                                             band.m_minutes);
             })},
            {"ZookeeperAdHours", Number(static_cast<float>(s.ZookeeperTime().TotalHours()))},
            {"StarterPackHours", Number(static_cast<float>(s.StarterPackTime().TotalHours()))},
            {"StarterPackBanner", s.StarterPackBanner()},
            {"EntranceAnimals", ids(s.EntranceAnimals())},
            {"InviteImage", s.InviteImage()},
            {"ShareRescueImage", s.ShareRescueImage()},
            {"ShareReleaseImage", s.ShareReleaseImage()},
            {"ShareSpecialImage", s.ShareSpecialImage()},
            {"ShareBabyImage", s.ShareBabyImage()},
            {"ShareAnimals", ids(s.ShareAnimals())},
            {"m_hiveReward", Text(s.HiveReward())},
            {"m_challengeObjectives",
             Texts(s.ChallengeObjectives(), [](const ObjectiveData& objective) { return std::to_string(objective.m_target) + " " + Text(objective.m_reward); })},
            {"m_drillingTeams", Texts(s.DrillingTeams(), [](const DrillTeamData& team) {
                 // The first built-in team reads "0 3 5 1h credits 5000": team 0 with 3
                 // characters, 5 items, a duration of one hour and a cost of 5000 credits.
                 return StringFormat::Format("{0} {1} {2} {3}h {4}", team.m_id, team.m_characters, team.m_itemAmount, team.m_duration.TotalHours(),
                                             Text(team.m_cost));
             })},
            {"m_retentionOffers", Texts(s.RetentionOffersByAbsence(), [](const auto& offer) { return std::to_string(offer.first.Days()) + "d " + Text(offer.second); })},
            {"m_pettingRewards", items(s.PettingRewards())},
            {"m_pettingBypassCost", Text(s.PettingBypassCost())},
        };
    }

    class TuningSettingsTest : public Testing::ContentServicesFixture
    {
    protected:
        void SetUp() override
        {
            ContentServicesFixture::SetUp();
            Package("GameSettings.json", R"js({"m_gameID": "TestGame", "m_shareImageHost": "https://images.test"})js");
            // GameSettings is one shared instance. It is reset after the file is packaged, so that
            // the game ID and image host of an earlier test are not used here.
            DazudodarUvevoro::GameSettings::ResetInstance();
        }

        void TearDown() override
        {
            ContentServicesFixture::TearDown();
            // Keeps this test's game ID and image host from reaching whatever fixture runs next.
            DazudodarUvevoro::GameSettings::ResetInstance();
        }

        GameSettingsService& Start()
        {
            // The service holds its built-in values as soon as it has started, which is why tests
            // can take their "before" map between Start and Load.
            StartContentServices<GameSettingsService>();
            m_settings = GlobalDirector::Service<GameSettingsService>();
            return *m_settings;
        }

        // Runs the content flow and returns whether the settings service reported its load. False
        // means either that the content did not start or that the event did not come while
        // stepping.
        bool Load()
        {
            int loads = 0;
            // The handler is added before the content starts, so an event raised during
            // StartContent is counted too.
            m_settings->OnSettingsLoaded.Add([&] { ++loads; });
            const bool started = StartContent() && StepUntil([&] { return loads > 0; });
            // The handler refers to the local counter, so it has to be gone before this method
            // returns; a later event would write to a variable that no longer exists.
            m_settings->OnSettingsLoaded.Clear();
            return started;
        }

        int Refusals() const
        {
            int count = 0;
            // starts_with gives a bool, which adds 1 or 0. Other warnings do not count. If the
            // service's wording changes, this prefix has to follow, or every count becomes 0.
            for (const std::string& message : m_log.Messages(Platform::LogLevel::Warning)) count += message.starts_with("Tuning setting ");
            return count;
        }

        GameSettingsService* m_settings = nullptr;
    };
}

TEST_F(TuningSettingsTest, WithoutAFileEveryValueIsBuiltIn)
{
    // Load must still succeed here: the loaded event comes even when the server has no file to
    // give.
    PublishMissing(k_fileID);
    GameSettingsService& settings = Start();
    ASSERT_TRUE(Load());
    const std::map<std::string, std::string> values = Values(settings);
    EXPECT_EQ(values.at("FeedAmount"), "4");
    EXPECT_EQ(values.at("ShardRange"), "(100,300)");
    EXPECT_EQ(values.at("ShardChance"), "0.02");
    EXPECT_EQ(values.at("ShardReward"), "shard 1");
    EXPECT_EQ(values.at("ReferralReward"), "premium 100");
    EXPECT_EQ(values.at("DartDuration"), "0.1");
    EXPECT_EQ(values.at("RequestRange"), "(1,3)");
    EXPECT_EQ(values.at("VisitorDropTime"), "(5,15)");
    EXPECT_EQ(values.at("MomentsRange"), "(180,300)");
    EXPECT_EQ(values.at("MomentsInitialRange"), "(60,80)");
    EXPECT_EQ(values.at("CapUpgrades"), "premium 5, premium 10, premium 20, premium 40");
    EXPECT_EQ(values.at("VisitorDropOdds"), "ShardSmall 0.2, PremiumSmall 0.05, CreditsSmall 1, CreditsMedium 0.25, FoodSmall 1, FoodMedium 0.25");
    EXPECT_EQ(values.at("SkipCosts"), "premium 60 4 1 60, premium 2 1 1 10, premium 0 0 0 2");
    EXPECT_EQ(values.at("ZookeeperAdHours"), "1");
    // 72 hours are three days. Values() uses TotalHours, which covers the whole span, where the
    // hours part alone would read 0.
    EXPECT_EQ(values.at("StarterPackHours"), "72");
    EXPECT_EQ(values.at("EntranceAnimals"), "Giraffe, Elephant, Oryx, Snowleopard, Wildyak, Redpanda, Polarbear, Arcticfox, Snowbunting, Quokka");
    // The list is too long to write out, so its length and its last entry stand for it.
    EXPECT_EQ(settings.ShareAnimals().size(), 123u);
    EXPECT_EQ(settings.ShareAnimals().back(), "Hallomonster");
    EXPECT_EQ(values.at("InviteImage"), "https://images.test/Landing/Trevass/Trevass_Invite.jpg");
    // The packaged host goes in front of the built-in path, while the {0} stays in the address as
    // an unfilled placeholder.
    EXPECT_EQ(values.at("ShareReleaseImage"), "https://images.test/Landing/Trevass/Animals/{0}_Rescue.jpg");
    EXPECT_EQ(values.at("ShareBabyImage"), "https://images.test/Landing/Trevass/Animals/{0}_Baby.jpg");
    EXPECT_EQ(values.at("m_challengeObjectives"), "25 premium 5, 150 premium 30, 500 premium 100");
    EXPECT_EQ(values.at("m_drillingTeams"), "0 3 5 1h credits 5000, 1 10 40 4h premium 20, 2 30 100 8h premium 40");
    // The longer absence comes first, and the text comparison fixes that order as well.
    EXPECT_EQ(values.at("m_retentionOffers"), "14d premium 100, 7d premium 50");
    EXPECT_EQ(values.at("m_pettingRewards"), "credits 5, credits 10, credits 20, credits 40, credits 100");
    EXPECT_EQ(values.at("m_pettingBypassCost"), "premium 10");
    EXPECT_EQ(values.at("m_hiveReward"), "premium 20");
}

TEST_F(TuningSettingsTest, AServedFileReplacesExactlyItsKeysAndRangesAndItemsChangeInPlace)
{
    // The keys are of several kinds. FriendCachingHours belongs to the framework, HiveReward,
    // PettingRewards and RetentionOffers name values that no key sets, and Unknown names nothing.
    // None of them may cause a refusal, which is why the count at the end is 0.
    Publish(k_fileID, R"js({"FriendCachingHours": 12, "ShardRange": "(50,200)", "VisitorDropOdds": {"CreditsSmall": 1},
        "ZookeeperAdHours": 2, "ShardReward": {"CurrencyID": "shard", "Value": 3}, "CapUpgrades": [{"CurrencyID": "credits", "Value": 100}],
        "SkipCosts": [{"Currency": "premium", "StartThreshold": 0, "StartAmount": 1, "Amount": 1, "Minutes": 5}],
        "EntranceAnimals": ["Quokka"], "ShareBabyImage": "https://other.test/{0}.jpg", "MomentsRange": "(100.5,200)",
        "HiveReward": {"CurrencyID": "premium", "Value": 1}, "PettingRewards": [], "RetentionOffers": {}, "Unknown": 1})js");
    GameSettingsService& settings = Start();
    // Held by the shop before the file arrives.
    const RangeInteger& shardRange = settings.ShardRange();
    const CurrencyItem& shardReward = settings.ShardReward();
    const std::map<std::string, std::string> before = Values(settings);
    ASSERT_TRUE(Load());
    const std::map<std::string, std::string> after = Values(settings);

    std::set<std::string> changed;
    // Both maps come from Values() and so have the same keys; at() finds each one.
    for (const auto& [key, value] : after)
        if (before.at(key) != value) changed.insert(key);
    // Comparing whole sets works in both directions: a key that was not applied is missing from
    // the set, and a value changed by mistake is an extra entry.
    EXPECT_EQ(changed, (std::set<std::string>{"ShardRange", "VisitorDropOdds", "ZookeeperAdHours", "ShardReward", "CapUpgrades", "SkipCosts",
                                              "EntranceAnimals", "ShareBabyImage", "MomentsRange"}))
        << "the built-in-only values stay whatever the file names";
    // Read through the references taken before the load. The new numbers appear only if the load
    // wrote into the same objects; putting new objects in their place would leave holders with old
    // values.
    EXPECT_EQ(shardRange.Lower(), 50);
    EXPECT_EQ(shardRange.Upper(), 200);
    EXPECT_EQ(shardReward.m_value, 3);
    // CreditsSmall was already 1, so the change lies in the other five built-in entries, which are
    // gone and not merged with the served one.
    EXPECT_EQ(after.at("VisitorDropOdds"), "CreditsSmall 1") << "the table is replaced whole";
    EXPECT_EQ(settings.ZookeeperTime(), Platform::TimeSpan(2, 0, 0));
    // This range keeps a fractional bound, unlike ShardRange, which is a RangeInteger.
    EXPECT_EQ(after.at("MomentsRange"), "(100.5,200)");
    EXPECT_EQ(settings.FriendCachingHours(), 12) << "the framework's keys are read beside the game's";
    EXPECT_EQ(Refusals(), 0);
}

TEST_F(TuningSettingsTest, ValuesThatWouldBreakTheGameAreRefusedAndTheRestStillRead)
{
    struct Case
    {
        const char* key;
        // Raw JSON that is pasted behind the key, so a string value has to bring its own quotes.
        const char* value;
    };
    // Together the rows give the rules: ranges need two readable, non-negative bounds in ascending
    // order, odds need numbers, none negative, with something to draw, images need https, and a
    // currency item needs its value. The odds -1 and 2 add up to 1, so that row shows that one
    // negative entry is enough for a refusal.
    const Case refused[] = {
        {"VisitorDropTime", R"js("(0,0)")js"},          // a drop every frame
        {"VisitorDropTime", R"js("(15,5)")js"},         // backwards
        {"VisitorDropTime", R"js("5 to 15")js"},        // unreadable: the JSON layer would make it (0, 0)
        {"VisitorDropTime", R"js("(1,2,3)")js"},
        {"VisitorDropTime", R"js(7)js"},
        {"MomentsInitialRange", R"js("(-10,80)")js"},
        {"MomentsRange", R"js("(NaN,300)")js"},
        {"ShardRange", R"js("(300,100)")js"},
        {"RequestRange", R"js("(-1,3)")js"},
        {"VisitorDropOdds", R"js({})js"},               // nothing to draw
        {"VisitorDropOdds", R"js({"CreditsSmall": 0})js"},
        {"VisitorDropOdds", R"js({"CreditsSmall": -1, "FoodSmall": 2})js"},
        {"VisitorDropOdds", R"js({"CreditsSmall": "lots"})js"},
        {"InviteImage", R"js("http://images.test/invite.jpg")js"},
        {"ShareRescueImage", R"js("file:///etc/passwd")js"},
        {"CashierCost", R"js({"CurrencyID": "premium"})js"},
        {"FeedAmount", R"js("four")js"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        // Every case gets a new fixture, so Refusals counts the warnings of that case alone. The
        // qualified calls bypass this class's own overrides, which is why the packaging and the
        // reset are repeated below.
        Testing::ContentServicesFixture::TearDown();
        Testing::ContentServicesFixture::SetUp();
        Package("GameSettings.json", R"js({"m_gameID": "TestGame", "m_shareImageHost": "https://images.test"})js");
        DazudodarUvevoro::GameSettings::ResetInstance();
        // For the last row this builds {"OddChance": 9, "FeedAmount": "four"}. OddChance is valid
        // in every case and shows that one refused key does not stop the rest of the file from
        // being read.
        Publish(k_fileID, std::string(R"js({"OddChance": 9, ")js") + c.key + R"js(": )js" + c.value + "}");
        GameSettingsService& settings = Start();
        const std::map<std::string, std::string> before = Values(settings);
        ASSERT_TRUE(Load());
        const std::map<std::string, std::string> after = Values(settings);
        EXPECT_EQ(after.at(c.key), before.at(c.key));
        EXPECT_EQ(settings.OddChance(), 9);
        EXPECT_EQ(Refusals(), 1);
    }
}

TEST_F(TuningSettingsTest, AShareImageHostThatIsNotHttpsLeavesTheLinksWithoutAPicture)
{
    // The host ends in a slash here and has none in SetUp; both forms must give exactly one slash
    // before the path.
    EXPECT_EQ(GameSettingsService::ImageAddress("https://images.test/", "a.jpg"), "https://images.test/a.jpg");
    EXPECT_EQ(GameSettingsService::ImageAddress("http://images.test", "a.jpg"), "");
    EXPECT_EQ(GameSettingsService::ImageAddress("", "a.jpg"), "");
    // A scheme with no host behind it is refused just like a missing https.
    EXPECT_EQ(GameSettingsService::ImageAddress("https://", "a.jpg"), "");
}

TEST_F(TuningSettingsTest, TheContentServersFileChangesAFewKeysAndEveryOneOfThemReads)
{
    // The game's real content file is read from disk but published under the test's file ID,
    // because the fixture runs with the game ID TestGame.
    std::ifstream in(Platform::LocalBackend::DefaultContentFolder() + "/GameSettingsData/Murro.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Json::JsonValue file = Json::JsonWrapper::Deserialize(text);
    // Has to hold before the loop below, which dereferences TryObject without a check of its own.
    ASSERT_TRUE(file.IsObject());
    Publish(k_fileID, text);
    GameSettingsService& settings = Start();
    const std::map<std::string, std::string> before = Values(settings);
    ASSERT_TRUE(Load());
    const std::map<std::string, std::string> after = Values(settings);
    int gameKeys = 0;
    for (const auto& [key, value] : *file.TryObject())
    {
        // Keys that Values() does not list, such as the framework's own, are skipped and not
        // counted.
        if (!before.contains(key)) continue;
        ++gameKeys;
        // An equal text means that the key was not applied or that the file repeats the built-in
        // value; either one fails.
        EXPECT_NE(after.at(key), before.at(key)) << key << " is served at its built-in value";
    }
    // Without a minimum, a file whose keys were all skipped would pass with nothing compared.
    EXPECT_GE(gameKeys, 3);
    EXPECT_EQ(Refusals(), 0);
}
