/*
 * Checks how the hive, petting and statistics records turn into JSON and back. Serialize leaves
 * out what equals a new record, Deserialize fills absent keys with a new record's values, and Read
 * also pulls values into bounds and adds a note to RecordNotes for what it changed. Expected texts
 * go through the same JSON writer as the records, so the comparison is about content and not
 * layout.
 */
#include "framework/data/JsonWrapper.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/PettingModel.h"
#include "game/model/RecordNotes.h"
#include "game/model/StatsModel.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Murro;
using namespace CoreFramework;
using Platform::DateTime;

namespace
{
    class ParkRecordTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            // Resetting a hive stamps the current time, so the clock has to stand still for the
            // expected text to match.
            Platform::Time::SetNow(m_noon);
        }

        const DateTime m_noon{2024, 5, 1, 12, 0, 0};
    };

    std::string Written(const Json::ISerializable& record) { return Json::JsonWrapper::Serialize(record.Serialize()); }
    // Parsing and writing the literal again gives it the writer's own spacing and number format,
    // so it can be compared with Written().
    std::string Canonical(const char* text) { return Json::JsonWrapper::Serialize(Json::JsonWrapper::Deserialize(text)); }
}

TEST_F(ParkRecordTest, RecordsWriteOnlyWhatDiffersFromANewOne)
{
    BeekeepingModel hive;
    PettingModel petting;
    StatsModel stats;
    EXPECT_EQ(Written(hive), "{}");
    EXPECT_EQ(Written(petting), "{}");
    EXPECT_EQ(Written(stats), "{}");

    hive.m_bees = 3;
    EXPECT_EQ(Written(hive), Canonical(R"({"A":3})"));
    hive.Reset();
    // Reset drops the bees but sets the date to now, so a reset hive is not the same as a new one,
    // which writes nothing.
    EXPECT_EQ(Written(hive), Canonical(R"({"D":"2024/05/01-12:00:00"})"));

    stats.m_fieldTrips = 2;
    EXPECT_EQ(Written(stats), Canonical(R"({"FT":2})"));

    // Choice 0 is a real animal and is written, because the default is k_unchosen and not zero.
    petting.m_chosen = 0;
    petting.m_pettingAnimals.assign({0, 2});
    // The owned animals are written as a hexadecimal bit set: 0 and 2 give 1 + 4 = 5.
    EXPECT_EQ(Written(petting), Canonical(R"({"A":"5","C":0})"));
}

// A brand-new park's petting zoo is open; an account reset leaves it closed.
TEST_F(ParkRecordTest, AClearedPettingZooIsClosedAndSaysSo)
{
    PettingModel petting;
    // "7" holds the animals 0, 1 and 2, "3" the stickers 0 and 1.
    petting.Deserialize(Json::JsonWrapper::Deserialize(R"({"A": "7", "S": "3", "C": 2, "D": "2024/04/30-09:00:00"})"));
    EXPECT_TRUE(petting.m_open);
    EXPECT_TRUE(petting.IsChosen());
    petting.Clear();
    EXPECT_FALSE(petting.IsChosen());
    EXPECT_TRUE(petting.m_pettingAnimals.empty());
    EXPECT_EQ(petting.StickersLeft(), 6);
    EXPECT_EQ(Written(petting), Canonical(R"({"O":false})"));

    // The closed state has to be in the text: an absent O would read back as open.
    PettingModel reread;
    reread.Deserialize(petting.Serialize());
    EXPECT_FALSE(reread.m_open);
}

TEST_F(ParkRecordTest, StickersCountDownToReady)
{
    PettingModel petting;
    petting.m_stickers.assign({0, 2, 5});
    EXPECT_EQ(petting.StickersLeft(), 3);
    EXPECT_FALSE(petting.IsReady());
    petting.SetReady();
    EXPECT_EQ(petting.StickersLeft(), 0);
    EXPECT_TRUE(petting.IsReady());
    // SetReady adds the missing slots 1, 3 and 4 and does not repeat those already peeled, so
    // there are exactly six; as bits 0 to 5 they make hexadecimal 3f.
    EXPECT_EQ(petting.m_stickers.size(), 6u);
    EXPECT_EQ(Written(petting), Canonical(R"({"S":"3f"})"));
}

TEST_F(ParkRecordTest, AbsentKeysReadAsANewRecordsValues)
{
    StatsModel stats;
    // Set beforehand to show that Deserialize overwrites a field whose key is absent and does not
    // leave its old value.
    stats.m_rating = 4;
    stats.Deserialize(Json::JsonWrapper::Deserialize(R"({"FT": 2, "ZS": 4100})"));
    EXPECT_EQ(stats.m_fieldTrips, 2);
    EXPECT_EQ(stats.m_score, 4100);
    EXPECT_EQ(stats.m_rating, 0);
    EXPECT_EQ(stats.m_fed, 0);

    BeekeepingModel hive;
    hive.Deserialize(Json::JsonWrapper::Deserialize(R"({"H": 40})"));
    EXPECT_EQ(hive.m_bees, 0);
    EXPECT_EQ(hive.m_honey, 40);
    EXPECT_EQ(hive.m_date, DateTime::MinValue());
}

// A hive of a billion bees would fill the park map with them, an unknown
// petting number would count towards having every animal, and a rating
// past the zoo ratings names no rating at all.
TEST_F(ParkRecordTest, TheHivePettingAndStatisticsReadWithinTheRulesBounds)
{
    struct Case
    {
        const char* name;
        // The readers capture the models by reference, so the results can be checked after the
        // loop.
        std::function<void(const Json::JsonValue&, RecordNotes&)> read;
        const char* record;
        std::vector<std::string> notes;
    };
    BeekeepingModel hive;
    PettingModel petting;
    StatsModel stats;
    const std::vector<int32_t> animals = {0, 1, 2};
    // In hexadecimal "13" has the bits 0, 1 and 4, and 4 is not in the animals list; "c1" has 0, 6
    // and 7, and the slots end at 5. The score of 5000 is in bounds and gets no note.
    const Case cases[] = {
        {"hive", [&](const Json::JsonValue& data, RecordNotes& notes) { hive.Read(data, notes); }, R"({"A": 1000000000, "H": -4})",
         {"BK.A (bees) 1000000000 is above 20", "BK.H (honey) -4 is below 0"}},
        {"petting", [&](const Json::JsonValue& data, RecordNotes& notes) { petting.Read(data, animals, notes); }, R"({"A": "13", "S": "c1", "C": 9})",
         {"PZ.A (petting animals) holds 4, no petting animal", "PZ.S (stickers) holds the slot 7, not one of 0 to 5",
          "PZ.S (stickers) holds the slot 6, not one of 0 to 5", "PZ.C (chosen petting animal) 9 is no petting animal"}},
        {"statistics", [&](const Json::JsonValue& data, RecordNotes& notes) { stats.Read(data, notes); }, R"({"FT": -3, "ZS": 5000, "ZR": 9})",
         {"Stats.FT (rescue trips) -3 is below 0", "Stats.ZR (zoo rating) 9 is above 5"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordNotes notes;
        c.read(Json::JsonWrapper::Deserialize(c.record), notes);
        std::vector<std::string> noted;
        for (const RecordNotes::Note& note : notes.Notes()) noted.push_back(note.m_what);
        // The whole list is compared, so the order of the notes counts too: slot 7 is reported
        // before slot 6.
        EXPECT_EQ(noted, c.notes);
    }
    // Numbers past a bound move to it, 9 becoming 5 for the rating, while unknown animals and
    // slots are dropped and an unknown choice becomes unchosen.
    EXPECT_EQ(hive.m_bees, BeekeepingModel::k_maxBees);
    EXPECT_EQ(hive.m_honey, 0);
    EXPECT_EQ(std::vector<int32_t>(petting.m_pettingAnimals.begin(), petting.m_pettingAnimals.end()), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(std::vector<int32_t>(petting.m_stickers.begin(), petting.m_stickers.end()), (std::vector<int32_t>{0}));
    EXPECT_EQ(petting.m_chosen, PettingModel::k_unchosen);
    EXPECT_EQ(stats.m_fieldTrips, 0);
    EXPECT_EQ(stats.m_score, 5000);
    EXPECT_EQ(stats.m_rating, 5);
}
