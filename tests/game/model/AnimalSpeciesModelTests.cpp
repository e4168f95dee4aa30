/*
 * Checks how a species' progress record is written, read back and kept within bounds, and how its
 * adult and baby models follow the counters. Text goes through JsonWrapper into a model, and the
 * tests compare fields, list sizes or the JSON written again. The array A is positional: slots 0
 * to 5 hold enclosed, captured, released, born, tokens and mythicals, slot 6 the number of babies
 * and slot 7 the danger level, while BF lists feed amounts. Deserialize applies the default limits
 * and logs what it changed; Read takes the caller's limits and collects notes instead.
 */
#include "framework/data/JsonWrapper.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/RecordNotes.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // Adds nothing of its own; the fixture underneath supplies m_log, which the bounds test
    // searches for warnings.
    class SpeciesModelTest : public Testing::EngineFixture
    {
    };

    // Parsing the expected text and serializing it again gives it the writer's own formatting, so
    // a string comparison with Written fails on content and not on spacing.
    std::string Canonical(const char* text) { return Json::JsonWrapper::Serialize(Json::JsonWrapper::Deserialize(text)); }
    std::string Written(const Json::ISerializable& record) { return Json::JsonWrapper::Serialize(record.Serialize()); }

    // Keeps the order of m_babies, so comparing the result checks the number of babies and their
    // order as well as the amounts.
    std::vector<int32_t> FeedAmounts(const AnimalSpeciesModel& model)
    {
        std::vector<int32_t> amounts;
        for (const auto& baby : model.m_babies) amounts.push_back(baby->m_feedAmount);
        return amounts;
    }

    // Appends babies directly, unfed ones included, without going through a record. An amount of 0
    // still makes a baby and so counts in slot 6.
    void AddBabies(AnimalSpeciesModel& model, const std::vector<int32_t>& feedAmounts)
    {
        for (int32_t amount : feedAmounts)
        {
            model.m_babies.push_back(std::make_shared<BabyModel>(model.m_animalID));
            model.m_babies.back()->m_feedAmount = amount;
        }
    }
}

TEST_F(SpeciesModelTest, TheRecordKeepsTheCountersWithoutTrailingZerosAndOnlyFedBabies)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> counters; // enclosed, captured, released, born, tokens, mythicals, danger level
        std::vector<int32_t> babies;   // feed amounts
        bool discovered;
        const char* expected;
    };
    // Trailing zeros are dropped but inner ones stay, because a value is known by its position: a
    // danger level of 1 alone needs seven zeros before it. Amounts 0, 3, 0, 2 give 4 in slot 6 and
    // BF [3,2], so the hungry babies survive as a count without an entry of their own.
    const Case cases[] = {
        {"two enclosed, two captured", {2, 2, 0, 0, 0, 0, 0}, {}, true, R"({"A":[2,2]})"},
        {"nothing at all", {0, 0, 0, 0, 0, 0, 0}, {}, true, R"({"A":[]})"},
        {"undiscovered", {0, 0, 0, 0, 0, 0, 0}, {}, false, R"({"A":[],"D":false})"},
        {"only a danger level", {0, 0, 0, 0, 0, 0, 1}, {}, true, R"({"A":[0,0,0,0,0,0,0,1]})"},
        {"every counter", {1, 2, 3, 4, 5, 6, 7}, {0}, true, R"({"A":[1,2,3,4,5,6,1,7]})"},
        {"fed and hungry babies", {0, 0, 0, 0, 0, 0, 0}, {0, 3, 0, 2}, true, R"({"A":[0,0,0,0,0,0,4],"BF":[3,2]})"},
        {"no baby fed yet", {0, 0, 0, 0, 0, 0, 0}, {0, 0}, true, R"({"A":[0,0,0,0,0,0,2]})"},
    };
    for (const Case& c : cases)
    {
        AnimalSpeciesModel model("Giraffe", "GI");
        model.m_discovered = c.discovered;
        // Goes through the setter, unlike the plain fields below, because the setter also builds
        // one adult model for each enclosed animal.
        model.SetEnclosed(c.counters[0]);
        model.m_captured = c.counters[1];
        model.m_released = c.counters[2];
        model.m_born = c.counters[3];
        model.m_tokens = c.counters[4];
        model.m_mythicals = c.counters[5];
        model.m_dangerLevel = c.counters[6];
        AddBabies(model, c.babies);
        EXPECT_EQ(Written(model), Canonical(c.expected)) << c.name;
    }
}

TEST_F(SpeciesModelTest, ReadingTakesTheCountersTheLegacyKeysAndTheFeedCounts)
{
    struct Case
    {
        const char* record;
        std::vector<int32_t> counters; // enclosed, captured, released, born, tokens, mythicals, danger level
        std::vector<int32_t> feedAmounts;
        bool discovered;
    };
    // Slots missing from A read as 0 and a ninth value is ignored. The baby count and BF are
    // reconciled upwards: a count of 4 with two feedings adds two babies at 0, while a count of 1
    // with three feedings gives three babies. In the last case the baby counted by BA comes first
    // with 0 and the one from BM follows with 4.
    const Case cases[] = {
        {R"({"A": [1]})", {1, 0, 0, 0, 0, 0, 0}, {}, true},
        {R"({"A": [1, 2, 3, 4, 5, 6, 0, 7, 99]})", {1, 2, 3, 4, 5, 6, 7}, {}, true},
        {R"({})", {0, 0, 0, 0, 0, 0, 0}, {}, true},
        {R"({"A": [], "D": false})", {0, 0, 0, 0, 0, 0, 0}, {}, false},
        // The fed babies come first after a reload; the set of counts stays.
        {R"({"A": [0, 0, 0, 0, 0, 0, 4], "BF": [3, 2]})", {0, 0, 0, 0, 0, 0, 0}, {3, 2, 0, 0}, true},
        {R"({"A": [0, 0, 0, 0, 0, 0, 1], "BF": [1, 2, 3]})", {0, 0, 0, 0, 0, 0, 0}, {1, 2, 3}, true},
        {R"({"A": [0, 0, 0, 0, 0, 0, -3]})", {0, 0, 0, 0, 0, 0, 0}, {}, true},
        // Version 1.0.7 kept the counters under their own keys.
        {R"({"E": 2, "C": 3, "R": 1, "Tk": 4, "B": 5, "BA": 2, "BF": [3], "D": false})", {2, 3, 1, 5, 4, 0, 0}, {3, 0}, false},
        // Version 0.8.6 kept a record per baby.
        {R"({"BM": [{"F": 2}, {}]})", {0, 0, 0, 0, 0, 0, 0}, {2, 0}, true},
        {R"({"E": 1, "BA": 1, "BM": [{"F": 4}]})", {1, 0, 0, 0, 0, 0, 0}, {0, 4}, true},
    };
    for (const Case& c : cases)
    {
        AnimalSpeciesModel model("Giraffe", "GI");
        model.Deserialize(Json::JsonWrapper::Deserialize(c.record));
        const std::vector<int32_t> counters = {model.m_enclosed, model.m_captured, model.m_released, model.m_born,
                                               model.m_tokens,   model.m_mythicals, model.m_dangerLevel};
        EXPECT_EQ(counters, c.counters) << c.record;
        // The counter and the list of adult models must agree after reading, since other code may
        // index the list up to the count.
        EXPECT_EQ(model.m_enclosedModels.size(), static_cast<size_t>(c.counters[0])) << c.record;
        EXPECT_EQ(FeedAmounts(model), c.feedAmounts) << c.record;
        EXPECT_EQ(model.m_discovered, c.discovered) << c.record;
        // Babies carry the model's first constructor argument, not the short key GI that the notes
        // use.
        for (const auto& baby : model.m_babies) EXPECT_EQ(baby->m_animalID, "Giraffe") << c.record;
    }
}

// Counts come from the player's file: each reads within the rules of the
// species' enclosure, and what had to change is noted by its member.
TEST_F(SpeciesModelTest, EachCounterReadsWithinItsEnclosuresBoundsAndTheNotesNameWhatChanged)
{
    struct Case
    {
        const char* record;
        std::vector<int32_t> counters;  // enclosed, captured, released, born, tokens, mythicals, danger level
        size_t babies;
        std::vector<int32_t> feeds;
        std::vector<std::string> notes;
    };
    // The 8 bounds adults and mythical adults, and the two 4s bound babies and feedings. Captured
    // 9 and danger level 30 pass unchanged in the first case: for those counters the cases show a
    // floor of 0 but no ceiling from these limits.
    const AnimalSpeciesModel::Limits limits{8, 4, 4};
    // Seven feedings against a limit of 4 are cut to the first four, and then the 9 among them is
    // lowered to 4, giving 4, 2, 3, 1. The expected notes are in the order they are made: for BF
    // the length comes before the entry, for BM the entry comes before the number of babies.
    const Case cases[] = {
        {R"({"A": [8, 9, 3, 2, 7, 8, 4, 30], "BF": [4, 1]})", {8, 9, 3, 2, 7, 8, 30}, 4, {4, 1, 0, 0}, {}},
        {R"({"A": [-5, -1, 0, 0, -2]})", {0, 0, 0, 0, 0, 0, 0}, 0, {},
         {"Animals.GI.A[0] (adults) -5 is below 0", "Animals.GI.A[1] (rescued) -1 is below 0", "Animals.GI.A[4] (tokens) -2 is below 0"}},
        {R"({"A": [2000000000, 0, 0, 0, 0, 1000000000, 2000000000, -1]})", {8, 0, 0, 0, 0, 8, 0}, 4, {0, 0, 0, 0},
         {"Animals.GI.A[0] (adults) 2000000000 is above 8", "Animals.GI.A[5] (mythical adults) 1000000000 is above 8",
          "Animals.GI.A[6] (babies) 2000000000 is above 4", "Animals.GI.A[7] (conservation steps) -1 is below 0"}},
        {R"({"A": [1, 0, 0, 0, 0, 0, 1], "BF": [9, 2, 3, 1, 1, 1, 1]})", {1, 0, 0, 0, 0, 0, 0}, 4, {4, 2, 3, 1},
         {"Animals.GI.BF (feedings) holds 7 babies' feedings, above 4", "Animals.GI.BF[0] (feedings) 9 is above 4"}},
        {R"({"E": 30, "C": 2, "BA": 50})", {8, 2, 0, 0, 0, 0, 0}, 4, {0, 0, 0, 0},
         {"Animals.GI.E (adults) 30 is above 8", "Animals.GI.BA (babies) 50 is above 4"}},
        {R"({"BM": [{"F": 1}, {"F": 7}, {}, {}, {}, {}]})", {0, 0, 0, 0, 0, 0, 0}, 4, {1, 4, 0, 0},
         {"Animals.GI.BM[1].F (feedings) 7 is above 4", "Animals.GI.BM (babies) holds more babies than the enclosure's 4"}},
    };
    for (const Case& c : cases)
    {
        // Attaches the record to each failure in this pass, so the expectations below need no
        // message.
        SCOPED_TRACE(c.record);
        AnimalSpeciesModel model("Giraffe", "GI");
        RecordNotes notes;
        model.Read(Json::JsonWrapper::Deserialize(c.record), limits, notes);
        const std::vector<int32_t> counters = {model.m_enclosed, model.m_captured, model.m_released, model.m_born,
                                               model.m_tokens,   model.m_mythicals, model.m_dangerLevel};
        EXPECT_EQ(counters, c.counters);
        // Compared with the model's own counter after bounding: 2000000000 adults in the record
        // must lead to 8 models, not to an attempt at building them all.
        EXPECT_EQ(model.m_enclosedModels.size(), static_cast<size_t>(model.m_enclosed));
        EXPECT_EQ(model.m_babies.size(), c.babies);
        EXPECT_EQ(FeedAmounts(model), c.feeds);
        // The texts are gathered into a plain list so that a missing, extra or reordered note
        // fails the comparison.
        std::vector<std::string> noted;
        for (const RecordNotes::Note& note : notes.Notes()) noted.push_back(note.m_what);
        EXPECT_EQ(noted, c.notes);
    }

    // Read as the record's own model, the defaults of an enclosure bound it, and the changes are warnings.
    AnimalSpeciesModel model("Giraffe", "GI");
    // Slot 6 asks for 10000 babies and the default limit brings it to 5, as the warning below
    // spells out. The adults are compared with the default-built Limits, so that check follows a
    // change of the default.
    model.Deserialize(Json::JsonWrapper::Deserialize(R"({"A": [2000000000, 0, 0, 0, 0, 0, 10000]})"));
    EXPECT_EQ(model.m_enclosed, AnimalSpeciesModel::Limits().m_adults);
    EXPECT_EQ(model.m_babies.size(), static_cast<size_t>(AnimalSpeciesModel::Limits().m_babies));
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "The progress record's Animals.GI.A[6] (babies) 10000 is above 5: read as 5"));
}

TEST_F(SpeciesModelTest, CountsByNameIncludeTiredAdults)
{
    AnimalSpeciesModel model("Okapi", "OK");
    model.Deserialize(Json::JsonWrapper::Deserialize(R"({"A": [3, 4, 5, 6, 0, 0, 2]})"));
    // Marks the first and third of three adults. T then counts 2 while E stays 3, so being tired
    // does not take an animal out of the enclosed count.
    model.m_enclosedModels[0]->m_tired = true;
    model.m_enclosedModels[2]->m_tired = true;
    // An empty or unknown name gives 0 instead of failing, the same answer as a known counter that
    // is 0, such as Tk here.
    const std::pair<const char*, int32_t> cases[] = {{"E", 3}, {"C", 4}, {"R", 5}, {"B", 6}, {"BA", 2}, {"T", 2}, {"Tk", 0}, {"", 0}, {"X", 0}};
    for (const auto& [name, count] : cases) EXPECT_EQ(model.GetCount(name), count) << name;
}

TEST_F(SpeciesModelTest, EnclosedAdultsTakeRunningIndexesUniqueWithinTheRun)
{
    AnimalSpeciesModel giraffes("Giraffe", "GI");
    AnimalSpeciesModel okapis("Okapi", "OK");
    giraffes.SetEnclosed(2);
    okapis.SetEnclosed(1);
    // Taken as the base because the numbering is shared between species and may already have
    // advanced in earlier tests; only differences from it are dependable.
    const int32_t first = giraffes.m_enclosedModels[0]->m_index;
    EXPECT_EQ(giraffes.m_enclosedModels[1]->m_index, first + 1);
    EXPECT_EQ(okapis.m_enclosedModels[0]->m_index, first + 2);
    EXPECT_EQ(okapis.m_enclosedModels[0]->m_animalID, "Okapi");
    EXPECT_FALSE(okapis.m_enclosedModels[0]->m_tired);

    // Lowering the count from 2 to 1 does not keep an existing adult: the list is rebuilt, and the
    // new one takes first + 3 after the okapi's first + 2. Indexes are not handed out again, so
    // one held from before this call no longer matches.
    giraffes.SetEnclosed(1);
    // Stops the test here if the size is wrong, since the next line reads element 0.
    ASSERT_EQ(giraffes.m_enclosedModels.size(), 1u);
    EXPECT_EQ(giraffes.m_enclosedModels[0]->m_index, first + 3);
    // A negative count is treated as none and empties the list.
    giraffes.SetEnclosed(-1);
    EXPECT_TRUE(giraffes.m_enclosedModels.empty());
}

TEST_F(SpeciesModelTest, ABabyAsksToBeFedThroughItsEvent)
{
    BabyModel baby("Giraffe");
    // Asking with no listener attached must be harmless, and the request is not kept for later:
    // the count below is 1, not 2.
    baby.RequestFeed();
    int requests = 0;
    baby.OnFeedRequested.Add([&] { ++requests; });
    baby.RequestFeed();
    EXPECT_EQ(requests, 1);
    // A feed amount of 0 is left out of the baby's record, so an unfed baby writes an empty
    // object.
    EXPECT_EQ(Written(baby), "{}");
    baby.Deserialize(Json::JsonWrapper::Deserialize(R"({"F": 3})"));
    EXPECT_EQ(baby.m_feedAmount, 3);
    EXPECT_EQ(Written(baby), Canonical(R"({"F":3})"));
}
