/*
 * Feeds short JSON texts to the activity records and checks what each record holds afterwards:
 * defaults that outlive a missing key, fields that a missing key resets, tables put together by
 * position from parallel lists, and bad entries that are dropped with a logged error. The tests
 * pass a literal through Parse into a record's Deserialize and then read its public fields, while
 * KeysOf flattens a table into texts so that its keys and their order are compared at once. The
 * fixture's m_log shows whether faulty input was reported.
 */
#include "framework/data/JsonWrapper.h"
#include "game/activities/DrillData.h"
#include "game/activities/FindData.h"
#include "game/activities/MurroData.h"
#include "game/activities/TagData.h"
#include "game/world/MoveData.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    class ActivityRecordTest : public Testing::EngineFixture
    {
    };

    Json::JsonValue Parse(const char* text) { return Json::JsonWrapper::Deserialize(text); }

    // Returns the keys in the table's own iteration order. A text key is copied; a currency key
    // becomes its id and value, so CurrencyItem("premium", 2) gives "premium:2".
    template <class Table>
    std::vector<std::string> KeysOf(const Table& table)
    {
        std::vector<std::string> keys;
        for (const auto& [key, value] : table)
        {
            // The choice has to be made at compile time: with a plain if, the second branch would
            // not compile for std::string, which has no m_currencyID. decay_t drops the const that
            // map keys carry.
            if constexpr (std::is_same_v<std::decay_t<decltype(key)>, std::string>) keys.push_back(key);
            else keys.push_back(key.m_currencyID + ":" + std::to_string(key.m_value));
        }
        return keys;
    }
}

TEST_F(ActivityRecordTest, MovementDataDefaultToWalksOfFourToSevenSteps)
{
    MoveData defaults;
    EXPECT_FLOAT_EQ(defaults.m_stepDistance, 1.0f);
    EXPECT_FLOAT_EQ(defaults.m_stepTime, 1.0f);
    EXPECT_EQ(defaults.m_stepAmount, RangeInteger(4, 8));

    MoveData read;
    // The two missing keys behave differently: "StepTime" keeps its default of 1, while
    // "StepAmount" falls from (4, 8) to (0, 0) and logs an error.
    read.Deserialize(Parse(R"({"StepDist": 0.5})"));
    EXPECT_FLOAT_EQ(read.m_stepDistance, 0.5f);
    EXPECT_FLOAT_EQ(read.m_stepTime, 1.0f);
    EXPECT_EQ(read.m_stepAmount, RangeInteger(0, 0)) << "without \"StepAmount\" every walk is one step";
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "StepAmount"));

    // The ~ in the raw string's delimiter is needed because the range text ends in )" and would
    // otherwise close the literal early.
    read.Deserialize(Parse(R"~({"StepTime": 0.25, "StepAmount": "(2,6)"})~"));
    EXPECT_FLOAT_EQ(read.m_stepTime, 0.25f);
    EXPECT_EQ(read.m_stepAmount, RangeInteger(2, 6));
    // Even a filled record serializes to null, so it cannot be written out and read back.
    EXPECT_TRUE(read.Serialize().IsNull());
}

TEST_F(ActivityRecordTest, TheTrackBoardTableTakesItsValuesByPosition)
{
    FindData empty;
    empty.Deserialize(Parse("{}"));
    EXPECT_EQ(empty.m_size, 5);
    EXPECT_EQ(empty.m_attempts, 10);
    EXPECT_EQ(empty.m_mines, 0);
    EXPECT_TRUE(empty.m_tilesTable.empty());

    FindData board;
    // Entry i of "List" takes the values at index i of the other lists: Giraffe gets 3 tiles and
    // premium, the third, gets 1 tile and amount 5. The 9 in "Tiles" has no name beside it and is
    // ignored. "Chances" holds a single value, yet all three entries end with 100.
    board.Deserialize(Parse(R"({"Size": "6", "Attempts": 8, "Mines": 2, "List": ["Giraffe", "Mine", "premium"],
        "Tiles": [3, 2, 1, 9], "Chances": [100], "Amounts": [1, 1, 5]})"));
    EXPECT_EQ(board.m_size, 6) << "a number given as text is parsed";
    EXPECT_EQ(board.m_attempts, 8);
    EXPECT_EQ(board.m_mines, 2);
    // The listed order is also the byte order of these ids, capitals before small letters, so this
    // does not tell insertion order from sorted order.
    EXPECT_EQ(KeysOf(board.m_tilesTable), (std::vector<std::string>{"Giraffe", "Mine", "premium"}));
    struct Expected
    {
        const char* id;
        int32_t tiles, chance, amount;
    };
    for (const Expected& e : {Expected{"Giraffe", 3, 100, 1}, Expected{"Mine", 2, 100, 1}, Expected{"premium", 1, 100, 5}})
    {
        const FindData::TileData& tile = board.m_tilesTable.find(e.id)->second;
        EXPECT_EQ(tile.m_tiles, e.tiles) << e.id;
        EXPECT_EQ(tile.m_chance, e.chance) << e.id;
        EXPECT_EQ(tile.m_amount, e.amount) << e.id;
    }

    FindData twice;
    // The first entry wins: Okapi keeps 4 tiles, and the 7 is dropped with an error.
    twice.Deserialize(Parse(R"({"List": ["Okapi", "Okapi"], "Tiles": [4, 7]})"));
    ASSERT_EQ(twice.m_tilesTable.size(), 1u);
    EXPECT_EQ(twice.m_tilesTable.find("Okapi")->second.m_tiles, 4);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "'Okapi' twice"));
}

TEST_F(ActivityRecordTest, EstimateAndTagSettingsKeepTheirDefaultsWhereKeysAreMissing)
{
    MurroData estimate;
    estimate.Deserialize(Parse("{}"));
    EXPECT_EQ(estimate.m_total, 100);
    EXPECT_EQ(estimate.m_rewardMax, 100);
    EXPECT_EQ(estimate.m_penalty, 10);
    EXPECT_EQ(estimate.m_targetRange, RangeInteger(0, 0));
    estimate.Deserialize(Parse(R"~({"Total": 40, "RewardMax": 150, "Penalty": 15, "Targets": "(12,20)"})~"));
    EXPECT_EQ(estimate.m_total, 40);
    EXPECT_EQ(estimate.m_rewardMax, 150);
    EXPECT_EQ(estimate.m_penalty, 15);
    EXPECT_EQ(estimate.m_targetRange, RangeInteger(12, 20));

    TagData built;
    EXPECT_EQ(built.Pattern(), "Linear");
    EXPECT_EQ(built.TargetRange(), RangeInteger(2, 5));
    EXPECT_EQ(built.MoveLow().m_stepAmount, RangeInteger(4, 8));

    TagData tag;
    tag.Deserialize(Parse(R"~({"Targets": "(3,6)", "MoveHigh": {"StepDist": 2, "StepTime": 0.5, "StepAmount": "(1,2)"}})~"));
    // Reading does not preserve what construction set: without a "Pattern" key the "Linear" of a
    // new record becomes an empty text.
    EXPECT_EQ(tag.Pattern(), "");
    EXPECT_EQ(tag.TargetRange(), RangeInteger(3, 6));
    EXPECT_EQ(tag.MoveLow().m_stepAmount, RangeInteger(0, 0)) << "an absent movement reads as one without keys";
    EXPECT_FLOAT_EQ(tag.MoveHigh().m_stepDistance, 2.0f);
    EXPECT_FLOAT_EQ(tag.MoveHigh().m_stepTime, 0.5f);

    // A run speeds its own copy up; the definition's record stays as read.
    TagData run(tag);
    // The copy has to own its movement records. The step time drops to 0.45 and the range becomes
    // (5, 6) in the run alone; a shared record would change every later run.
    run.m_moveHigh.m_stepTime *= 0.9f;
    run.m_moveHigh.m_stepAmount.Deserialize(Json::JsonValue("(5,6)"));
    EXPECT_FLOAT_EQ(tag.MoveHigh().m_stepTime, 0.5f);
    EXPECT_EQ(tag.MoveHigh().m_stepAmount, RangeInteger(1, 2));
}

TEST_F(ActivityRecordTest, DrillingLootListsCurrenciesFirstAndSpeciesAfterThem)
{
    DrillData loot;
    // Positions count over the whole list, so Okapi, the fourth entry, takes the fourth chance,
    // 15. "Amounts" may stop after the currencies because species have none.
    loot.Deserialize(Parse(R"({"List": ["credits", "premium", "Giraffe", "Okapi"], "Chances": [50, 5, 30, 15],
        "Amounts": [500, 2]})"));
    EXPECT_EQ(KeysOf(loot.m_currencyTable), (std::vector<std::string>{"credits:500", "premium:2"}));
    EXPECT_EQ(KeysOf(loot.m_tokenTable), (std::vector<std::string>{"Giraffe", "Okapi"}));
    // The amount is part of a currency's key, so the lookup needs the 2 as well as the id.
    EXPECT_FLOAT_EQ(loot.m_currencyTable.find(CurrencyItem("premium", 2))->second, 5.0f);
    EXPECT_FLOAT_EQ(loot.m_tokenTable.find("Okapi")->second, 15.0f);

    DrillData faulty;
    // The second Giraffe is dropped along with its 20, and Okapi at index 2 lies past the two
    // chances, so it gets no entry.
    faulty.Deserialize(Parse(R"({"List": ["Giraffe", "Giraffe", "Okapi"], "Chances": [10, 20]})"));
    EXPECT_EQ(KeysOf(faulty.m_tokenTable), (std::vector<std::string>{"Giraffe"}));
    EXPECT_FLOAT_EQ(faulty.m_tokenTable.find("Giraffe")->second, 10.0f);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "'Giraffe' twice"));
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "'Okapi' has no chance"));

    DrillData none;
    none.Deserialize(Parse("{}"));
    EXPECT_TRUE(none.m_tokenTable.empty() && none.m_currencyTable.empty());
}
