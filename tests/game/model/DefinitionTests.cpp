/*
 * Checks how the game's definition records are read from JSON: which field a key sets, what an
 * absent key leaves behind and which values are derived. Tests that need a loader store JSON text
 * with Package first, then call Load, then look items up by id, code or number. Others call
 * Deserialize on a single record. The helpers that split and build ids are checked with tables of
 * cases, and a few tests read the log to see whether a failed parse or lookup was reported.
 */
#include "game/model/AnimalDataLoader.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/SkipCostData.h"
#include "game/model/VehicleDataLoader.h"
#include "platform/core/Culture.h"
#include "game/model/GameDataFixture.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    class DefinitionTest : public Testing::GameDataFixture
    {
    };

    // Keeps the order of the input, so comparing the result checks the sorting as well as the
    // contents. Items are dereferenced without a null check, so the container must hold no empty
    // pointers.
    std::vector<std::string> IdsOf(const auto& items)
    {
        std::vector<std::string> ids;
        for (const auto& item : items) ids.push_back(item->m_id);
        return ids;
    }
}

TEST_F(DefinitionTest, ASpeciesWithOnlyACodeTakesEveryDefault)
{
    Package("Metadata/Animals/Okapi", R"({"Code": "x"})");
    auto loader = Load<AnimalDataLoader>();
    auto okapi = loader->GetItem("Okapi");
    ASSERT_TRUE(okapi);
    EXPECT_EQ(okapi->m_code, "x");
    EXPECT_FLOAT_EQ(okapi->m_rate, 1.0f);
    EXPECT_FLOAT_EQ(okapi->m_scale, 1.0f);
    EXPECT_EQ(okapi->m_breedTime, 300);
    EXPECT_EQ(okapi->m_sleepTime, Platform::TimeSpan(0, 10, 0));
    EXPECT_EQ(okapi->m_feedDelay, Platform::TimeSpan::Zero());
    EXPECT_EQ(okapi->m_foodNeeded, CurrencyItem("food", 1));
    EXPECT_EQ(okapi->m_returnReward, CurrencyItem("credits", 10));
    EXPECT_EQ(okapi->m_releaseReward, CurrencyItem("credits", 10));
    EXPECT_EQ(okapi->m_oddReward, CurrencyItem("credits", 0));
    EXPECT_EQ(okapi->m_breedReward, CurrencyItem("credits", 0));
    EXPECT_EQ(okapi->m_sfxPath, "Animals/");
    // The rate counts per second and the label per minute: 1.0 * 60 gives 60.00.
    EXPECT_EQ(okapi->m_rateMinutes, "60.00/m");
    EXPECT_FALSE(okapi->m_mythical);
    EXPECT_EQ(okapi->m_moveData.m_stepAmount, RangeInteger(4, 8));
    EXPECT_TRUE(okapi->m_dangerUps.empty());
}

TEST_F(DefinitionTest, ASpeciesReadsEveryKey)
{
    AnimalData data;
    // The plus at the end of the id is what makes m_mythical true below; the record has no flag
    // for it.
    data.SetId("Hawksbill+");
    // The raw string needs the ~ delimiter because "(2,4)" contains a closing bracket followed by
    // a quote, which would end a plain raw string early.
    data.Deserialize(Parse(R"~({"Code": "HB", "Rate": 0.5, "Scale": 1.5, "BreedTime": 4000, "BreedReward": 25,
        "MythicalCost": 30, "IncubateTime": 600, "IncubateCost": 12, "Birth": "Sea", "SFX": "Turtle", "Danger": "Marine",
        "DangerStart": "CR", "DangerUps": [2, 5, 10], "MoveData": {"StepDist": 0.5, "StepTime": 2, "StepAmount": "(2,4)"},
        "OddReward": 7, "FeedSeconds": 90, "SleepTime": 120, "Food": 3, "ReturnReward": 15, "ReleaseReward": 40})~"));
    EXPECT_TRUE(data.m_mythical);
    EXPECT_EQ(data.m_rateMinutes, "30.00/m");
    EXPECT_EQ(data.m_breedTime, 4000);
    EXPECT_EQ(data.m_breedReward, CurrencyItem("credits", 25));
    EXPECT_EQ(data.m_mythicalCost, 30);
    EXPECT_EQ(data.m_incubateTime, 600);
    EXPECT_EQ(data.m_incubateCost, 12);
    EXPECT_EQ(data.m_birthType, "Sea");
    EXPECT_EQ(data.m_sfxPath, "Animals/Turtle");
    EXPECT_EQ(data.m_endangeredType, "Marine");
    EXPECT_EQ(data.m_endangeredStart, "CR");
    EXPECT_EQ(data.m_dangerUps, (std::vector<int32_t>{2, 5, 10}));
    EXPECT_FLOAT_EQ(data.m_moveData.m_stepDistance, 0.5f);
    EXPECT_FLOAT_EQ(data.m_moveData.m_stepTime, 2.0f);
    EXPECT_EQ(data.m_moveData.m_stepAmount, RangeInteger(2, 4));
    EXPECT_EQ(data.m_oddReward, CurrencyItem("credits", 7));
    // Both times are stored in seconds: 90 becomes 1 minute 30, and 120 becomes 2 minutes.
    EXPECT_EQ(data.m_feedDelay, Platform::TimeSpan(0, 1, 30));
    EXPECT_EQ(data.m_sleepTime, Platform::TimeSpan(0, 2, 0));
    EXPECT_EQ(data.m_foodNeeded, CurrencyItem("food", 3));
    EXPECT_EQ(data.m_returnReward, CurrencyItem("credits", 15));
    EXPECT_EQ(data.m_releaseReward, CurrencyItem("credits", 40));
}

// The label takes the culture that is current while the record is read, so the culture is set
// first. It is the rate times 60 with two decimals: 0.0125 gives 0.75, and 120 gives 7200.00 with
// no thousands separator.
TEST_F(DefinitionTest, ThePerMinuteLabelFollowsTheRateAndTheCulture)
{
    struct Case
    {
        const char* language;
        float rate;
        const char* label;
    };
    const Case cases[] = {{"English", 0.5f, "30.00/m"}, {"English", 0.0125f, "0.75/m"}, {"English", 120.0f, "7200.00/m"},
                          {"German", 0.5f, "30,00/m"}};
    for (const Case& c : cases)
    {
        Platform::Culture::SetCurrent(c.language);
        AnimalData data;
        // Doubled braces come out as single literal ones, so a rate of 0.5 produces {"Rate": 0.5}.
        data.Deserialize(Parse(StringFormat::Format(R"({{"Rate": {0}}})", c.rate)));
        EXPECT_EQ(data.m_rateMinutes, c.label) << c.language << " " << c.rate;
    }
}

// The plus is added or removed at most once: the mythical form of Hawksbill+ is itself, not
// Hawksbill++, and a regular id passes through GetRegularID unchanged. The empty id counts as
// regular.
TEST(AnimalData, MythicalIdsEndInThePlus)
{
    struct Case
    {
        const char* id;
        bool mythical;
        const char* regular;
        const char* mythicalID;
    };
    const Case cases[] = {
        {"Hawksbill", false, "Hawksbill", "Hawksbill+"},
        {"Hawksbill+", true, "Hawksbill", "Hawksbill+"},
        {"", false, "", "+"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AnimalData::IsMythical(c.id), c.mythical) << c.id;
        EXPECT_EQ(AnimalData::GetRegularID(c.id), c.regular) << c.id;
        EXPECT_EQ(AnimalData::GetMythicalID(c.id), c.mythicalID) << c.id;
    }
}

// A species and its mythical form share their save code; the progress
// record keeps the counters under the regular id, so the lookup must find
// the regular form whichever was loaded first.
TEST_F(DefinitionTest, TheCodeLookupPrefersTheRegularForm)
{
    auto loader = Load<AnimalDataLoader>();
    // Adds a species straight to the loader, so the calls below fix the order of insertion. The
    // code is spliced into the JSON unescaped and must hold no quotes.
    auto add = [&](const std::string& id, const std::string& code) {
        auto item = std::make_shared<AnimalData>();
        item->SetId(id);
        item->Deserialize(Parse(R"({"Code": ")" + code + R"("})"));
        loader->AddItem(item, "");
    };
    // The mythical form goes in first, so a lookup that simply returned the first match for FA
    // would give Fairy+ and fail.
    add("Fairy+", "FA");
    add("Fairy", "FA");
    add("Unicorn+", "UN");
    ASSERT_TRUE(loader->GetItemWithCode("FA"));
    EXPECT_EQ(loader->GetItemWithCode("FA")->m_id, "Fairy");
    // Only a mythical form holds the code: it is still found.
    ASSERT_TRUE(loader->GetItemWithCode("UN"));
    EXPECT_EQ(loader->GetItemWithCode("UN")->m_id, "Unicorn+");
    EXPECT_EQ(loader->GetItemWithCode("ZZ"), nullptr);
}

TEST_F(DefinitionTest, TheLoaderFilesEachSpeciesUnderItsFileNameAndReportsBrokenFiles)
{
    Package("Metadata/Animals/Giraffe", R"({"Code": "GI"})");
    Package("Metadata/Animals/Giraffe+", R"({"Code": "GI", "Rate": 2})");
    // The text breaks off before its value, so parsing fails. The species is still filed under its
    // name, with an empty code, and the failure goes to the log.
    Package("Metadata/Animals/Broken", R"({"Code": )");
    auto loader = Load<AnimalDataLoader>();
    EXPECT_EQ(loader->GetAllLoadedIDs(), (std::vector<std::string>{"Broken", "Giraffe", "Giraffe+"}));
    EXPECT_TRUE(loader->GetItem("Giraffe+")->m_mythical);
    EXPECT_EQ(loader->GetItem("Broken")->m_code, "");
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Could not parse file 'Broken' of type Murro.AnimalData"));
    // This lookup has to run before the log check that follows: asking for an unknown id returns
    // null and writes the error searched for there.
    EXPECT_EQ(loader->GetItem("Okapi"), nullptr);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "The item Okapi is missing from loader of type Murro.AnimalDataLoader"));
}

TEST_F(DefinitionTest, AMinimalEnclosureOffersTripsAndListsItsMythicalForms)
{
    Package("Metadata/Categories/Savanna", R"({"Index": 0, "Code": "SA", "Animals": ["A", "B"],
        "DrillData": {"List": ["A"], "Chances": [1]}})");
    auto loader = Load<CategoryDataLoader>();
    auto savanna = loader->GetItem("Savanna");
    ASSERT_TRUE(savanna);
    EXPECT_EQ(savanna->m_regulars, (std::vector<std::string>{"A", "B"}));
    // Mythical ids are derived from "Animals" by adding a plus, and m_animals holds the regular
    // ids followed by the mythical ones, so two names in the file give four ids.
    EXPECT_EQ(savanna->m_mythicals, (std::vector<std::string>{"A+", "B+"}));
    EXPECT_EQ(savanna->m_animals, (std::vector<std::string>{"A", "B", "A+", "B+"}));
    EXPECT_TRUE(savanna->m_canPlay);
    EXPECT_TRUE(savanna->m_canEstimate);
    EXPECT_FALSE(savanna->m_canDrill);
    EXPECT_FALSE(savanna->m_drillData) << "a drilling block without \"CanDrill\" is ignored";
    EXPECT_TRUE(savanna->m_displayed);
    EXPECT_FALSE(savanna->IsUnderwater());
    EXPECT_EQ(savanna->m_maxPopulation, 10);
    EXPECT_EQ(savanna->m_maxBabies, 5);
    EXPECT_EQ(savanna->m_unlockSeconds, 0);
    EXPECT_FLOAT_EQ(savanna->m_peopleScale, 1.0f);
    EXPECT_TRUE(savanna->m_keeperCost.IsFree());

    const UnlockableData& unlock = savanna->m_unlockData;
    EXPECT_EQ(unlock.m_id, "Savanna");
    EXPECT_EQ(unlock.m_displayID, "Savanna");
    EXPECT_EQ(unlock.m_amount, 1);
    EXPECT_EQ(unlock.m_type, "");
    EXPECT_EQ(unlock.m_target, "");
    EXPECT_TRUE(unlock.m_costs.empty());
    // The currency is empty because the record has no "UnlockData". A block without bypass keys,
    // as in the Reef record of the next test, gives 0 premium instead.
    EXPECT_EQ(unlock.m_bypassCost, CurrencyItem("", 0));

    EXPECT_EQ(loader->GetItemWithCode("SA"), savanna);
    EXPECT_EQ(loader->GetItemWithCode("XX"), nullptr);
}

TEST_F(DefinitionTest, AnEnclosureReadsItsBlocksOnlyWhereItsFlagsAllowThem)
{
    // The same four blocks go into both records below, once with the flags on and once with them
    // off.
    const std::string blocks = R"~("MurroData": {"Targets": "(5,9)"}, "TagData": {"Targets": "(1,3)"},
        "FindData": {"Size": 4}, "DrillData": {"List": ["A"], "Chances": [1]})~";
    // "CanPlay" and "CanEstimate" are left out because they default to true, while drilling
    // defaults to false and has to be switched on.
    CategoryData all;
    all.SetId("Reef");
    all.Deserialize(Parse(R"({"Type": "Underwater", "CanDrill": true, "UnlockSeconds": 3600, "Displayed": false,
        "UnlockData": {"Type": "Release", "Amount": 5, "Cost": 2000}, "KeeperCost": {"CurrencyID": "premium", "Value": 8}, )" +
                          blocks + "}"));
    EXPECT_TRUE(all.IsUnderwater());
    EXPECT_FALSE(all.m_displayed);
    EXPECT_EQ(all.m_unlockSeconds, 3600);
    ASSERT_TRUE(all.m_murroData && all.m_tagData && all.m_findData && all.m_drillData);
    EXPECT_EQ(all.m_murroData->m_targetRange, RangeInteger(5, 9));
    EXPECT_EQ(all.m_tagData->m_targetRange, RangeInteger(1, 3));
    EXPECT_EQ(all.m_findData->m_size, 4);
    EXPECT_EQ(all.m_drillData->m_tokenTable.size(), 1u);
    EXPECT_EQ(all.m_unlockData.m_id, "Reef");
    EXPECT_EQ(all.m_unlockData.m_type, "Release");
    EXPECT_EQ(all.m_unlockData.m_amount, 5);
    EXPECT_EQ(all.m_unlockData.m_costs, (std::vector<CurrencyItem>{{"credits", 2000}}));
    EXPECT_EQ(all.m_unlockData.m_bypassCost, CurrencyItem("premium", 0));
    EXPECT_EQ(all.m_keeperCost, CurrencyItem("premium", 8));

    CategoryData none;
    // "CanDrill" is absent, which counts as false, so no flag is left to let a block in.
    none.Deserialize(Parse(R"({"CanPlay": false, "CanEstimate": false, )" + blocks + "}"));
    EXPECT_FALSE(none.m_murroData || none.m_tagData || none.m_findData || none.m_drillData);
}

TEST_F(DefinitionTest, EnclosuresSortByIndex)
{
    std::vector<CategoryData> categories(3);
    const int32_t indexes[] = {2, 0, 1};
    for (size_t i = 0; i < categories.size(); ++i) categories[i].m_index = indexes[i];
    // SortByIndex returns a signed number, negative when a comes first, while std::sort wants a
    // bool, hence the comparison with 0. Indexes 2, 0, 1 end up as 0, 1, 2.
    std::sort(categories.begin(), categories.end(), [](const auto& a, const auto& b) { return CategoryData::SortByIndex(a, b) < 0; });
    EXPECT_EQ(categories.front().m_index, 0);
    EXPECT_EQ(categories.back().m_index, 2);

    // The ends of the int32_t range rule out a plain subtraction as the comparison: min - max is
    // -4294967295, which does not fit in 32 bits and could turn up with the wrong sign.
    CategoryData lowest, highest;
    lowest.m_index = std::numeric_limits<int32_t>::min();
    highest.m_index = std::numeric_limits<int32_t>::max();
    EXPECT_LT(CategoryData::SortByIndex(lowest, highest), 0);
    EXPECT_GT(CategoryData::SortByIndex(highest, lowest), 0);
}

TEST(UnlockableData, ThePriceStartsEmptyAndTheBypassIsAlwaysRead)
{
    struct Case
    {
        const char* record;
        std::vector<CurrencyItem> costs;
        CurrencyItem bypass;
    };
    // "Cost" gives one price, in credits unless "Currency" names another. A "Costs" list takes
    // precedence, so the 500 beside it in the fourth row is ignored, and an empty list means no
    // price. Without its own keys the bypass is 0 premium.
    const Case cases[] = {
        {R"({})", {}, {"premium", 0}},
        {R"({"Cost": 500})", {{"credits", 500}}, {"premium", 0}},
        {R"({"Cost": 3, "Currency": "food", "BypassCurrency": "credits", "BypassCost": 90})", {{"food", 3}}, {"credits", 90}},
        {R"({"Costs": [{"CurrencyID": "premium", "Value": 20}, {"CurrencyID": "bolt", "Value": 2}], "Cost": 500})",
         {{"premium", 20}, {"bolt", 2}},
         {"premium", 0}},
        {R"({"Costs": []})", {}, {"premium", 0}},
    };
    for (const Case& c : cases)
    {
        UnlockableData unlock("Id");
        // An old price is planted to show that reading clears the list: {} must leave it empty,
        // not at 1 credit.
        unlock.m_costs = {{"credits", 1}};
        unlock.Deserialize(Json::JsonWrapper::Deserialize(c.record));
        EXPECT_EQ(unlock.m_costs, c.costs) << c.record;
        EXPECT_EQ(unlock.m_bypassCost, c.bypass) << c.record;
    }

    UnlockableData unlock("Id");
    unlock.Deserialize(Json::JsonWrapper::Deserialize(R"({"DisplayID": "Shown", "Type": "Vehicle", "Target": "Sea2", "Amount": 3})"));
    EXPECT_EQ(unlock.m_id, "Id");
    EXPECT_EQ(unlock.m_displayID, "Shown");
    EXPECT_EQ(unlock.m_type, "Vehicle");
    EXPECT_EQ(unlock.m_target, "Sea2");
    EXPECT_EQ(unlock.m_amount, 3);
}

TEST_F(DefinitionTest, AVehicleFileIsItsLevelledUpgrade)
{
    // Levels get their ids from their place in the list, counted from 1, so index 0 becomes V1 and
    // index 1 becomes V2. Their display id stays V, without the number.
    Package("Metadata/Vehicles/V", R"({"Levels": [{"Cost": 500}, {"Costs": [{"CurrencyID": "premium", "Value": 20}]}]})");
    Package("Metadata/Vehicles/Bare", R"({})");
    auto loader = Load<VehicleDataLoader>();
    auto vehicle = loader->GetVehicle("V");
    ASSERT_TRUE(vehicle);
    EXPECT_EQ(vehicle->m_upgrades.m_upgradeID, "V");
    ASSERT_EQ(vehicle->m_upgrades.m_levels.size(), 2u);
    const UnlockableData& first = vehicle->m_upgrades.m_levels[0];
    const UnlockableData& second = vehicle->m_upgrades.m_levels[1];
    EXPECT_EQ(first.m_id, "V1");
    EXPECT_EQ(second.m_id, "V2");
    EXPECT_EQ(first.m_costs, (std::vector<CurrencyItem>{{"credits", 500}}));
    EXPECT_EQ(second.m_costs, (std::vector<CurrencyItem>{{"premium", 20}}));
    for (const UnlockableData* level : {&first, &second})
    {
        EXPECT_EQ(level->m_displayID, "V");
        EXPECT_EQ(level->m_amount, 1);
        EXPECT_EQ(level->m_bypassCost, CurrencyItem("premium", 0));
    }
    EXPECT_TRUE(loader->GetVehicle("Bare")->m_upgrades.m_levels.empty());

    // Clearing the log limits the check to this lookup. Unlike GetItem of the species loader,
    // GetVehicle returns null for an unknown id without an error that names it.
    m_log.Clear();
    EXPECT_EQ(loader->GetVehicle("Air"), nullptr);
    EXPECT_FALSE(m_log.Contains(Platform::LogLevel::Error, "Air"));
}

// The level is the last character if that is a digit, and the base is what stands before it. Sea19
// is therefore level 9 of Sea1, not level 19 of Sea, so the scheme covers levels 0 to 9. An id
// without a digit has level 0, just like Sea0.
TEST(UpgradeData, LevelIdsEndInOneDigit)
{
    struct Case
    {
        const char* id;
        const char* base;
        int32_t level;
    };
    const Case cases[] = {{"V2", "V", 2}, {"V", "V", 0}, {"Sea0", "Sea", 0}, {"Sea19", "Sea1", 9}, {"", "", 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(UpgradeData::GetBaseID(c.id), c.base) << c.id;
        EXPECT_EQ(UpgradeData::GetLevel(c.id), c.level) << c.id;
    }
    EXPECT_EQ(UpgradeData::GetUnlockableID("Sea", 2), "Sea2");
}

TEST_F(DefinitionTest, BannersAreSpeciesBannersForSaleByDefaultAndOrderedByOrder)
{
    Package("Metadata/Banners/Alpha", R"({"Index": 5, "Order": 3})");
    Package("Metadata/Banners/Beta", R"({"Index": 1, "Order": 1, "IsAnimal": false, "CanBuy": false, "SpecialEvent": true,
        "Cost": {"CurrencyID": "premium", "Value": 15}})");
    Package("Metadata/Banners/Gamma", R"({"Index": 2, "Order": 2})");
    auto loader = Load<BannerDataLoader>();
    auto alpha = loader->GetItem("Alpha");
    EXPECT_TRUE(alpha->m_animal);
    EXPECT_TRUE(alpha->m_canBuy);
    EXPECT_FALSE(alpha->m_specialEvent);
    EXPECT_TRUE(alpha->m_cost.IsFree());
    // An integer is matched against "Index": 1 finds Beta, and 4, which lies below Alpha's 5 but
    // belongs to no banner, gives null further down.
    auto beta = loader->GetItem(1);
    ASSERT_TRUE(beta);
    EXPECT_EQ(beta->m_id, "Beta");
    EXPECT_FALSE(beta->m_animal || beta->m_canBuy);
    EXPECT_TRUE(beta->m_specialEvent);
    EXPECT_EQ(beta->m_cost, CurrencyItem("premium", 15));
    // Ascending "Order" gives 1, 2, 3; sorted by name, Alpha would lead.
    EXPECT_EQ(IdsOf(loader->GetOrderedBanners()), (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));
    EXPECT_EQ(loader->GetItem(4), nullptr);
}

TEST_F(DefinitionTest, PettingAnimalsAreFoundByTheirNumber)
{
    Package("Metadata/Petting/Goat", R"~({"Index": 1, "Scale": 0.8, "SFX": "Goat", "MoveData": {"StepAmount": "(1,3)"}})~");
    // With no "Index" the lamb is numbered 0, which is how GetItem(0) finds it.
    Package("Metadata/Petting/Lamb", R"({})");
    auto loader = Load<PettingDataLoader>();
    auto goat = loader->GetItem(1);
    ASSERT_TRUE(goat);
    EXPECT_EQ(goat->m_id, "Goat");
    EXPECT_FLOAT_EQ(goat->m_scale, 0.8f);
    EXPECT_EQ(goat->m_sfxPath, "Animals/Goat");
    EXPECT_EQ(goat->m_moveData.m_stepAmount, RangeInteger(1, 3));
    auto lamb = loader->GetItem(0);
    ASSERT_TRUE(lamb);
    EXPECT_EQ(lamb->m_sfxPath, "Animals/");
    EXPECT_EQ(lamb->m_moveData.m_stepAmount, RangeInteger(4, 8));
    EXPECT_EQ(loader->GetItem(2), nullptr);
}

TEST(SkipCostData, ReadsEachKeyThatIsPresent)
{
    SkipCostData band;
    band.Deserialize(Json::JsonValue());
    EXPECT_EQ(band.m_currencyID, "premium");
    EXPECT_EQ(band.m_minutes, 10);
    EXPECT_EQ(band.m_amount, 1);
    // This second read goes into the same object, and missing keys keep the earlier value:
    // m_amount stays 1 while m_minutes changes from 10 to 30. UnlockableData differs here, as its
    // price list is emptied on reading.
    band.Deserialize(Json::JsonWrapper::Deserialize(R"({"StartThreshold": 60, "StartAmount": 5, "Minutes": 30})"));
    EXPECT_EQ(band.m_startThreshold, 60);
    EXPECT_EQ(band.m_startAmount, 5);
    EXPECT_EQ(band.m_minutes, 30);
    EXPECT_EQ(band.m_amount, 1);
    EXPECT_EQ(band.m_currencyID, "premium");
}
