/*
 * Checks how a park's progress is read from its JSON record and written back, comparing the
 * written text exactly, order of keys included. A test usually passes a record to Read, looks at
 * the fields of m_progress and compares Written with text put together from the helpers here, or
 * from FullPark for a whole park. One park is started per test, so several records in a test are
 * read one after another into the same service, and each read must replace what the last one left.
 * The later tests cover records that cannot be taken as they stand: a wrong kind throws, a stored
 * value out of bounds is clamped and noted, and a given park is refused with a reason.
 */
#include "game/support/ParkFixture.h"

#include "framework/util/StringFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // The base record's keys, which follow the game's.
    constexpr const char* k_baseKeys = R"("Init":false,"TutoDone":false,"Rated":false)";
    // What a new park writes before the base keys.
    constexpr const char* k_newPark = R"({"V":6,"Stats":{},"BK":{},"PZ":{},"WS":1,"SP":false,"SPE":false,"FB":false,"BD":false,)";

    // The given keys go between two fixed parts, so they must end in a comma unless they are
    // empty. WS is fixed at 1 in the first part; a case that expects another value, such as the
    // one with zero counters, spells out its whole record.
    std::string NewParkWith(const std::string& keys) { return std::string(k_newPark) + keys + k_baseKeys + "}"; }

    // Starts the park without an enclosure service, so m_progress holds only what a test reads
    // into it or adds by hand.
    class ProgressRecordTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            StartPark();
        }
    };

    struct Case
    {
        const char* name;
        const char* record;
        // The game's keys written between "BD" and the base keys ("" for none), or the whole record.
        std::string written;
    };
}

// Shows for each key whether its default is written or left out. WS stands apart: a missing key
// reads as 1, so a 0 has to be written or it would come back as 1.
TEST_F(ProgressRecordTest, EachKeyIsWrittenUnderItsConditionAndReadBackAsTheTableSays)
{
    const Case cases[] = {
        {"a new player's empty record", "{}", NewParkWith("")},
        {"false flags: absent for XMAS_R, BP, MP, TP and RO, false for SP, SPE, FB and BD",
         R"({"XMAS_R":false,"BP":false,"MP":false,"TP":false,"RO":false,"SP":false,"SPE":false,"FB":false,"BD":false})", NewParkWith("")},
        {"zero counters, smallest dates and empty lists are left out, but WS is always written",
         R"({"LogAmount":0,"RC":0,"WS":0,"LastLog":"Min","LogDate":"Min","SPDate":"Min","LP":"Min","ST":[],"Unlocks":[],"CH":{},"Banners":[],"Categories":{},"Animals":{}})",
         R"({"V":6,"Stats":{},"BK":{},"PZ":{},"WS":0,"SP":false,"SPE":false,"FB":false,"BD":false,)" + std::string(k_baseKeys) + "}"},
        {"every flag set, every counter and date",
         R"({"V":6,"Stats":{"ZS":4100,"ZR":1},"BK":{"A":3,"H":10},"PZ":{"A":"7","C":1},"LastLog":"2024/04/30-10:00:00",)"
         R"("LogDate":"2024/04/30-09:00:00","SPDate":"2024/05/03-12:00:00","LogAmount":4,"CH":{"Spring":{"P":30,"C":[1]}},)"
         R"("XMAS_R":true,"LP":"2024/04/29-08:00:00","WS":3,"SP":true,"SPE":true,"FB":true,"BD":true,"ST":[1,0],"BP":true,)"
         R"("MP":true,"TP":true,"RO":true,"RC":2,"Banners":[5],"QD":"2d","Unlocks":["Himalaya","Cashier","Land2"]})",
         R"({"V":6,"Stats":{"ZS":4100,"ZR":1},"BK":{"A":3,"H":10},"PZ":{"A":"7","C":1},"LastLog":"2024/04/30-10:00:00",)"
         R"("LogDate":"2024/04/30-09:00:00","SPDate":"2024/05/03-12:00:00","LogAmount":4,"CH":{"Spring":{"P":30,"C":[1]}},)"
         R"("XMAS_R":true,"LP":"2024/04/29-08:00:00","WS":3,"SP":true,"SPE":true,"FB":true,"BD":true,"ST":[1,0],"BP":true,)"
         R"("MP":true,"TP":true,"RO":true,"RC":2,"Banners":[5],"QD":"2d","Unlocks":["Himalaya","Cashier","Land2"],)" +
             std::string(k_baseKeys) + "}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Read(c.record);
        EXPECT_EQ(Written(), c.written);
    }

    // This follows the case that set the flags, counters and dates, so it also shows that a read
    // resets what its record lacks: WS goes from 3 back to 1, and the last log from its 2024 date
    // to the smallest one.
    Read("{}");
    EXPECT_EQ(m_progress->m_version, GameProgressService::k_versionCurrent) << "a record without V is of the first version, ported on reading";
    EXPECT_EQ(m_progress->m_watchedShop, 1);
    EXPECT_EQ(m_progress->m_lastLog, Platform::DateTime::MinValue());
    EXPECT_TRUE(m_progress->m_animals.empty());
    EXPECT_TRUE(m_progress->m_categories.empty()) << "without the enclosure service there is no park to make";
}

// The record's version decides how the keys of Categories and Animals are understood: "Savanna"
// and "Giraffe" up to version 3, "SV" and "GI" from 4 on. A save writes codes for whatever was
// recognised, so an old record changes its keys on the first save.
TEST_F(ProgressRecordTest, KeysAreDefinitionIdsUpToVersionThreeAndSaveCodesFromFourAndAfterAnySave)
{
    const std::string giraffe = R"({"A":[2,5,1,3]})";
    const std::string savanna = R"({"T":1,"RM":{"D":4,"DC":"2024/05/01-11:00:00","CL":"2024/05/01-10:00:00","R":1234,"CR":75,"CO":"2024/05/01-11:30:00"}})";
    struct KeyCase
    {
        const char* name;
        std::string record;
        std::vector<std::string> categories;
        std::vector<std::string> animals;
        std::string written;
    };
    // The outcome shared by the first four cases: the same park whether its keys came in as ids or
    // as codes. It ends in a comma because NewParkWith puts the base keys right after it.
    const std::string known = R"("Categories":{"SV":)" + savanna + R"(},"Animals":{"GI":)" + giraffe + "},";
    // The two vectors list only what becomes a model. In "version 6 with ids" they are empty,
    // because "Savanna" is not a code, yet the written text still carries both entries; in the
    // last case the unknown "ZZ" and "XX" are written after the known ones.
    const KeyCase cases[] = {
        {"version 3: ids", R"({"V":3,"Categories":{"Savanna":)" + savanna + R"(},"Animals":{"Giraffe":)" + giraffe + "}}", {"Savanna"}, {"Giraffe"}, known},
        {"no version: ids", R"({"Categories":{"Savanna":)" + savanna + R"(},"Animals":{"Giraffe":)" + giraffe + "}}", {"Savanna"}, {"Giraffe"}, known},
        {"version 4: codes", R"({"V":4,"Categories":{"SV":)" + savanna + R"(},"Animals":{"GI":)" + giraffe + "}}", {"Savanna"}, {"Giraffe"}, known},
        {"version 6: codes", R"({"V":6,"Categories":{"SV":)" + savanna + R"(},"Animals":{"GI":)" + giraffe + "}}", {"Savanna"}, {"Giraffe"}, known},
        // A key that names nothing at the record's version is carried as it was.
        {"version 6 with ids", R"({"V":6,"Categories":{"Savanna":)" + savanna + R"(},"Animals":{"Giraffe":)" + giraffe + "}}", {}, {},
         R"("Categories":{"Savanna":)" + savanna + R"(},"Animals":{"Giraffe":)" + giraffe + "},"},
        {"an enclosure and a species this park does not have", R"({"V":6,"Categories":{"SV":)" + savanna + R"(,"ZZ":{"T":4,"RM":{}}},"Animals":{"GI":)" + giraffe +
                                                                   R"(,"XX":{"A":[9],"New":1}}})",
         {"Savanna"}, {"Giraffe"}, R"("Categories":{"SV":)" + savanna + R"(,"ZZ":{"T":4,"RM":{}}},"Animals":{"GI":)" + giraffe + R"(,"XX":{"A":[9],"New":1}},)"},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Read(c.record);
        std::vector<std::string> categories, animals;
        // Id and code are joined, as in "Savanna/SV", so one comparison covers both and also the
        // order. The expected lists can append a fixed code because SV and GI are the only ones
        // recognised in this table.
        for (const auto& [id, model] : m_progress->m_categories) categories.push_back(id + "/" + model->m_code);
        for (const auto& [id, model] : m_progress->m_animals) animals.push_back(id + "/" + model->m_code);
        std::vector<std::string> expectedCategories, expectedAnimals;
        for (const std::string& id : c.categories) expectedCategories.push_back(id + "/SV");
        for (const std::string& id : c.animals) expectedAnimals.push_back(id + "/GI");
        EXPECT_EQ(categories, expectedCategories);
        EXPECT_EQ(animals, expectedAnimals);
        const std::string written = Written();
        EXPECT_EQ(written, NewParkWith(c.written));

        // What was written is read back to the same park and written again unchanged.
        Read(written);
        EXPECT_EQ(m_progress->m_version, GameProgressService::k_versionCurrent);
        EXPECT_EQ(Written(), written);
    }
}

// A mythical form has no entry of its own in the record. Its enclosed adults go into the sixth
// number of the regular species' list, so [2,5,1,3,4,0,1,2] with three of them becomes
// [2,5,1,3,4,3,1,2].
TEST_F(ProgressRecordTest, AMythicalFormIsSavedAsItsRegularSpeciesSixthCounterAndReadBackWithItsEnclosedAdults)
{
    Read(R"({"V":6,"Animals":{"GI":{"A":[2,5,1,3,4,0,1,2]},"EL":{"A":[1]}}})");
    // The form shares the code "GI" with the regular species and differs only in its id, which
    // ends in a plus sign. The counters set below besides the enclosed adults are there to be lost
    // on saving.
    auto mythical = std::make_shared<AnimalSpeciesModel>("Giraffe+", "GI");
    mythical->m_discovered = true;
    mythical->SetEnclosed(3);
    mythical->m_captured = 7;
    mythical->m_tokens = 2;
    mythical->m_dangerLevel = 1;
    m_progress->m_animals.insert_or_assign("Giraffe+", mythical);
    // A mythical form whose regular species the park does not hold has nowhere to be kept.
    auto orphan = std::make_shared<AnimalSpeciesModel>("Oryx+", "OR");
    // "Oryx" is not among the species read above, so there is no list whose sixth number could
    // hold these two; the written text has no trace of them.
    orphan->SetEnclosed(2);
    m_progress->m_animals.insert_or_assign("Oryx+", orphan);

    const std::string written = Written();
    EXPECT_EQ(written, NewParkWith(R"("Animals":{"GI":{"A":[2,5,1,3,4,3,1,2]},"EL":{"A":[1]}},)"));

    Read(written);
    // Elephant's list has no sixth number, so it gets no mythical form: the three are Giraffe, the
    // form made from the 3, and Elephant.
    ASSERT_EQ(m_progress->m_animals.size(), 3u);
    std::vector<std::string> ids;
    for (const auto& [id, model] : m_progress->m_animals) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::string>{"Giraffe", "Giraffe+", "Elephant"})) << "each mythical form beside its regular one";
    const AnimalSpeciesModel& read = *m_progress->m_animals.find("Giraffe+")->second;
    EXPECT_EQ(read.m_code, "GI");
    EXPECT_TRUE(read.m_discovered);
    EXPECT_EQ(read.m_enclosed, 3);
    // Reading makes one model for each enclosed adult, so the list has to match the count.
    EXPECT_EQ(read.m_enclosedModels.size(), 3u);
    // These counters do not go below zero, so a sum of 0 means that each of the five is 0; before
    // the save they held 7, 2 and 1 among them.
    EXPECT_EQ(read.m_captured + read.m_released + read.m_born + read.m_tokens + read.m_dangerLevel, 0) << "only the enclosed adults are kept";
    EXPECT_TRUE(read.m_babies.empty());
    EXPECT_EQ(Written(), written);
}

// Three challenges cover a full record, an empty one and one with zero progress. The last two both
// come back without keys, but their names stay, so a challenge is not lost for having nothing to
// tell.
TEST_F(ProgressRecordTest, ChallengesAreKeptThroughTheirOwnRecordAndAnEmptyOneIsKeptToo)
{
    Read(R"({"CH":{"Spring":{"P":30,"C":[5]},"Summer":{},"Autumn":{"P":0}}})");
    ASSERT_EQ(m_progress->m_challenges.size(), 3u);
    const ChallengeModel& spring = m_progress->m_challenges.find("Spring")->second;
    EXPECT_EQ(spring.m_progress, 30);
    // The claimed steps are stored as bits: 5 is 1 + 4, bits 0 and 2, and so steps 0 and 2.
    EXPECT_EQ(std::vector<int32_t>(spring.m_claimed.begin(), spring.m_claimed.end()), (std::vector<int32_t>{0, 2}));
    m_progress->m_challenges.find("Summer")->second.m_progress = 4;
    // Added only to show that it is left out: Summer is written with its progress of 4 and nothing
    // else.
    m_progress->m_challenges.find("Summer")->second.m_notified.push_back(0);
    EXPECT_EQ(Written(), std::string(R"({"V":6,"Stats":{},"BK":{},"PZ":{},"CH":{"Spring":{"P":30,"C":[5]},"Summer":{"P":4},"Autumn":{}},)") +
                             R"("WS":1,"SP":false,"SPE":false,"FB":false,"BD":false,)" + k_baseKeys + "}")
        << "progress only above 0, and the run's announcements are not saved";
}

namespace
{
    // One enclosure or species of the packaged park, with the id used as key up to version 3, the
    // code used after it, and the record, which is the same under both.
    struct Entry
    {
        const char* id;
        const char* code;
        std::string record;
    };

    // The two incomes differ in D and CR, present here and missing in the quiet one, so a whole
    // park exercises both the written and the left-out form of these keys.
    const std::string k_income = R"({"D":4,"DC":"2024/05/01-11:00:00","CL":"2024/05/01-10:00:00","R":1234,"CR":75,"CO":"2024/05/01-11:30:00"})";
    const std::string k_quietIncome = R"({"DC":"2024/05/01-11:00:00","CL":"2024/05/01-10:00:00","R":500,"CO":"2024/05/01-11:30:00"})";

    // The whole packaged park, every enclosure and species with its own kind of record.
    const std::vector<Entry>& Enclosures()
    {
        // Built once on the first call and shared afterwards. Each entry has another mix of
        // optional keys, and each must already be in the form a save writes, because the whole
        // text is compared after a round trip; a default spelled out here would break that.
        static const std::vector<Entry> k_enclosures = {
            {"Savanna", "SV",
             R"({"BM":{"A1":"Giraffe","A2":"Giraffe+","StartDate":"2024/05/01-11:00:00","EndDate":"2024/05/01-13:00:00"},)"
             R"("IM":{"A":"Oryx","StartDate":"2024/05/01-11:00:00","EndDate":"2024/05/01-12:30:00"},"V":2,"T":3,"Z":true,"RM":)" + k_income + "}"},
            {"Himalaya", "HM", R"({"T":1,"ZD":"2024/05/01-07:00:00","RM":)" + k_quietIncome + "}"},
            {"Arctic", "AR", R"({"BD":"2024/05/02-08:00:00","RM":)" + k_quietIncome + "}"},
            {"Reef", "RF", R"({"V":1,"RM":)" + k_quietIncome + "}"},
            {"Islands", "IS", R"({"DNA":{"T":1,"StartDate":"2024/05/01-09:00:00","EndDate":"2024/05/01-13:00:00"},"RM":)" + k_quietIncome + "}"},
        };
        return k_enclosures;
    }

    const std::vector<Entry>& Species()
    {
        // Each list stops at its last number that is not zero, as a save writes it, down to the
        // empty list of Fairytern. Giraffe, Oryx, Polarbear and Hawksbill have a sixth number
        // above zero and so gain a mythical form when read. BF may be shorter than the seventh
        // number, the babies: Kakapo has 2 babies and one BF entry.
        static const std::vector<Entry> k_species = {
            {"Giraffe", "GI", R"({"A":[4,9,2,5,3,2,2,1],"BF":[3,1]})"},
            {"Elephant", "EL", R"({"A":[3,4,0,1,0,0,1],"BF":[2]})"},
            {"Oryx", "OR", R"({"A":[2,2,1,1,6,1]})"},
            {"Snowleopard", "SL", R"({"A":[1,1]})"},
            {"Wildyak", "WY", R"({"A":[2,3,0,2,0,0,3],"BF":[1,2,3]})"},
            {"Redpanda", "RP", R"({"A":[1,1,0,0,1]})"},
            {"Polarbear", "PB", R"({"A":[2,2,0,0,0,2,0,3]})"},
            {"Arcticfox", "AF", R"({"A":[1,2,1]})"},
            {"Snowbunting", "SB", R"({"A":[0,0,0,0,2],"D":false})"},
            {"Dolphin", "DO", R"({"A":[1,1,0,0,0,0,1]})"},
            {"Manatee", "MA", R"({"A":[2,4,2,2,0,0,0,2]})"},
            {"Hawksbill", "HB", R"({"A":[1,1,0,0,0,1]})"},
            {"Kakapo", "KA", R"({"A":[3,3,0,0,1,0,2],"BF":[4]})"},
            {"Fairytern", "FT", R"({"A":[],"D":false})"},
            {"Quokka", "QU", R"({"A":[2,2,0,1]})"},
        };
        return k_species;
    }

    // Every key of the record; enclosures and species under ids up to
    // version 3, under save codes after it.
    std::string FullPark(int version)
    {
        // Despite its name, k_versionAnimalCode is the last version whose keys are ids, so the
        // comparison includes it. Only the V value and these keys differ between versions; the
        // rest of the record is the same text.
        const bool byID = version <= GameProgressService::k_versionAnimalCode;
        std::string categories, animals;
        // The comma goes in front of an entry and only once something precedes it, so the joined
        // list neither begins nor ends with one.
        for (const Entry& entry : Enclosures()) categories += (categories.empty() ? "" : ",") + ("\"" + std::string(byID ? entry.id : entry.code) + "\":" + entry.record);
        for (const Entry& entry : Species()) animals += (animals.empty() ? "" : ",") + ("\"" + std::string(byID ? entry.id : entry.code) + "\":" + entry.record);
        // The keys stand in the order a save writes them, since the tests compare text. A key
        // added to the record has to be put at its written place here too.
        return R"({"V":)" + std::to_string(version) +
               R"(,"Stats":{"FT":12,"E":4,"F":30,"S":2,"ZS":10400,"ZR":2},"BK":{"A":12,"H":55,"D":"2024/04/30-00:00:00"},)"
               R"("PZ":{"A":"7","S":"2d","D":"2024/04/30-00:00:00","C":1},"LastLog":"2024/04/30-10:00:00","LogDate":"2024/04/30-09:00:00",)"
               R"("SPDate":"2024/05/03-12:00:00","LogAmount":4,"CH":{"Spring":{"P":30,"C":[1]},"Summer":{"P":2}},"XMAS_R":true,)"
               R"("LP":"2024/04/29-08:00:00","WS":2,"SP":false,"SPE":true,"FB":true,"BD":true,"ST":[2,1],"BP":true,"MP":true,"TP":true,)"
               R"("RO":true,"RC":1,"Banners":[5,1],"QD":"2d","Unlocks":["Savanna","Himalaya","Arctic","Reef","Islands","Cashier","Land2"],)"
               R"("Categories":{)" + categories + R"(},"Animals":{)" + animals +
               R"(},"Init":true,"TutoDone":true,"Rated":true,"RF":6,"LinkRewards":["spring"],"LRI":[3]})";
    }
}

// Both versions must be written as the same text, the one for the current version. For version 3
// this means that the ids turned into codes while nothing else of the record moved.
TEST_F(ProgressRecordTest, AWholeParkIsReadWrittenAndReadAgainToTheSameRecordAtVersionsSixAndThree)
{
    const std::string current = Compact(FullPark(GameProgressService::k_versionCurrent));
    for (int version : {GameProgressService::k_versionCurrent, GameProgressService::k_versionAnimalCode})
    {
        SCOPED_TRACE(version);
        Read(FullPark(version));
        EXPECT_EQ(m_progress->m_categories.size(), Enclosures().size());
        // The regular species plus one form for each list with a sixth number above zero; a new
        // species with such a number changes the 4.
        EXPECT_EQ(m_progress->m_animals.size(), Species().size() + 4) << "four species have mythical forms";
        // With nothing carried as unknown, the matching text below comes from models that were
        // really read, not from entries passed through untouched.
        EXPECT_TRUE(m_progress->UnknownAnimals().Empty());
        EXPECT_TRUE(m_progress->UnknownCategories().Empty());
        const std::string written = Written();
        EXPECT_EQ(written, current) << "ids become save codes, and the version the current one";
        Read(written);
        EXPECT_EQ(Written(), written);
    }
}

// Other services keep references to these three models, so reading and clearing must change them
// in place; replacing an object would leave the holders with a dead one. The references are taken
// before the first read and used to the end for that reason.
TEST_F(ProgressRecordTest, TheStatisticsHiveAndPettingModelsHeldBeforeTheReadAreTheOnesReadIntoAndCleared)
{
    StatsModel& stats = m_progress->GetStatsModel();
    BeekeepingModel& hive = m_progress->GetBeekeepingModel();
    PettingModel& petting = m_progress->GetPettingModel();
    // A service that changed its model before the record arrived sees the stored state, not its own.
    hive.m_honey = 99;
    Read(FullPark(GameProgressService::k_versionCurrent));
    EXPECT_EQ(&m_progress->GetBeekeepingModel(), &hive);
    EXPECT_EQ(hive.m_bees, 12);
    EXPECT_EQ(hive.m_honey, 55);
    EXPECT_EQ(petting.m_chosen, 1);
    EXPECT_EQ(stats.m_score, 10400);

    // The hive held 55 honey from the full park. The new record names only A, and the missing H
    // must read as 0 instead of keeping the old amount.
    Read(R"({"BK":{"A":1}})");
    EXPECT_EQ(hive.m_honey, 0) << "a key the hive's record lacks reads as a new hive's";
    EXPECT_EQ(hive.m_date, Platform::DateTime::MinValue());

    // Read again so that Clear has a full park to empty; the short record above would leave most
    // of the checks below true beforehand.
    Read(FullPark(GameProgressService::k_versionCurrent));
    m_progress->Clear();
    EXPECT_EQ(&m_progress->GetStatsModel(), &stats);
    EXPECT_EQ(stats.m_score, 0);
    EXPECT_EQ(hive.m_bees, 0);
    EXPECT_EQ(hive.m_honey, 0);
    EXPECT_TRUE(petting.m_pettingAnimals.empty());
    EXPECT_FALSE(petting.m_open) << "an account reset leaves the petting zoo closed";
    EXPECT_EQ(m_progress->m_lastLog, Platform::DateTime::MinValue());
    EXPECT_TRUE(m_progress->m_questsDone.empty());
    EXPECT_EQ(m_progress->m_version, GameProgressService::k_versionCurrent) << "the version keeps its value";
    // Written out in full because PZ differs from a new park's: the cleared petting zoo is saved
    // as closed, where a new one has an empty record. NewParkWith would not match.
    EXPECT_EQ(Written(), std::string(R"({"V":6,"Stats":{},"BK":{},"PZ":{"O":false},"WS":1,"SP":false,"SPE":false,"FB":false,"BD":false,)") + k_baseKeys + "}");
}

// A read that fails must not leave a mixture. The full park is read first, so the checks after
// each throw show that both the old park and the part already read are gone, with defaults in
// their place.
TEST_F(ProgressRecordTest, ARecordWithAKeyOfTheWrongKindLeavesNoHalfReadParkBehind)
{
    Read(FullPark(GameProgressService::k_versionCurrent));
    BeekeepingModel& hive = m_progress->GetBeekeepingModel();
    // The wrong kind sits at another depth in each record: inside a species, at a whole section
    // and at a plain number. The last two also hold a readable BK with 5 bees, which must not stay
    // either, so the hive has 0.
    for (const char* record : {R"({"V":6,"Animals":{"GI":{"A":"many"}}})", R"({"Categories":[1],"BK":{"A":5}})", R"({"BK":{"A":5},"WS":"many"})"})
    {
        SCOPED_TRACE(record);
        const Json::JsonValue value = Json::JsonWrapper::Deserialize(record);
        // The pointer from TryObject points into value, which therefore has to live through the
        // call.
        EXPECT_THROW(m_progress->Deserialize(*value.TryObject()), Json::JsonException);
        EXPECT_TRUE(m_progress->m_animals.empty());
        EXPECT_TRUE(m_progress->m_challenges.empty());
        EXPECT_EQ(hive.m_bees, 0);
        EXPECT_EQ(m_progress->m_watchedShop, 1);
    }
}

// A stored record is the player's: what reads is kept, each value outside
// the park's bounds reads as the nearer bound, and the log says what changed.
TEST_F(ProgressRecordTest, AStoredRecordKeepsWhatReadsAndWarnsOfWhatItClampedOrLeftOut)
{
    // GI's -5 adults read as 0, so the crowding in Savanna comes from the other two: 9 elephants
    // and 8 oryxes make the 17 adults of the warning, above its 10. Too many adults are only noted
    // and not cut, because each single count is within its bounds.
    Read(R"({"V":6,"Categories":{"SV":{"T":-1,"RM":{"D":4}}},"Animals":{"GI":{"A":[-5,2]},"EL":{"A":[9,9]},"OR":{"A":[8,8]},"ZZ":{"A":[1]}},)"
         R"("BK":{"A":1000000000,"H":500},"RC":-1,"RF":-2,"LogAmount":-3,"WS":-1,"CH":{"Spring":{"P":-9}}})");
    EXPECT_EQ(m_progress->m_animals.at("Giraffe")->m_enclosed, 0);
    EXPECT_EQ(m_progress->m_animals.at("Giraffe")->m_captured, 2) << "what reads is kept";
    EXPECT_EQ(m_progress->m_categories.at("Savanna")->m_capacityLevel, 0);
    EXPECT_EQ(m_progress->m_categories.at("Savanna")->m_rentModel.m_droppings, 4);
    EXPECT_EQ(m_progress->GetBeekeepingModel().m_bees, BeekeepingModel::k_maxBees);
    EXPECT_EQ(m_progress->GetBeekeepingModel().m_honey, BeekeepingModel::k_maxHoney);
    EXPECT_EQ(m_progress->m_referralClaimed, 0);
    EXPECT_EQ(m_progress->m_referred, 0);
    EXPECT_EQ(m_progress->m_dailyRewardIndex, 0);
    EXPECT_EQ(m_progress->m_watchedShop, 0);
    EXPECT_EQ(m_progress->m_challenges.at("Spring").m_progress, 0);
    for (const char* warning : {"The progress record's Animals.GI.A[0] (adults) -5 is below 0: read as 0",
                                "The progress record's Categories.SV.T (ticket-hut level) -1 is below 0: read as 0",
                                "The progress record's BK.A (bees) 1000000000 is above 20: read as 20",
                                "The progress record's Animals.ZZ names no species of this park, or one named before: kept as it is",
                                "The progress record's Categories.SV holds 17 adults, above its 10: kept until the enclosure opens",
                                "The progress record's RF (friends referred) -2 is below 0: read as 0"})
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, warning)) << warning;
    // Nine clamped values (GI's adults, SV's T, the bees, the honey, RC, RF, LogAmount, WS and
    // Spring's P), the unknown ZZ and the crowded Savanna make 11. The loop above checks the
    // wording of six of them.
    EXPECT_EQ(m_progress->ReadNotes().Notes().size(), 11u);
    EXPECT_FALSE(m_progress->UnknownAnimals().Empty()) << "a newer build's species is carried";

    // What was kept is what the next save writes; a record within the bounds needs no note.
    const std::string written = Written();
    // The nine clamped values were saved at their bounds, so they cause no note any more. ZZ and
    // the 17 adults were kept as they were and are noted again on each read.
    Read(written);
    ASSERT_EQ(m_progress->ReadNotes().Notes().size(), 2u) << "the unknown species and the crowded enclosure stay as they were";
    EXPECT_EQ(Written(), written);
}

// A park given to a new player is refused on the first thing it would have
// to change, named by its member; a record within the bounds is a park.
TEST_F(ProgressRecordTest, AGivenParkIsNoRecordWhenItsValuesLeaveTheRules)
{
    // The first case sits exactly on the limits with 20 bees, 100 honey and 6 adults for a
    // capacity of 10, so the bounds themselves are allowed. Where several things are wrong, one is
    // named: the record with too many bees and too much honey gives only the bees. A section of
    // the wrong kind also comes back as a reason and does not throw.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"V":6,"Categories":{"SV":{}},"Animals":{"GI":{"A":[3,3]}},"BK":{"A":20,"H":100}})", ""},
        {R"({"V":6,"Categories":{"SV":{"T":-1}}})", "Categories.SV.T (ticket-hut level) -1 is below 0"},
        {R"({"V":6,"Categories":{"SV":{"V":999}}})", "Categories.SV.V (vending-machine level) 999 is above 4"},
        {R"({"V":6,"Categories":{"SV":{}},"Animals":{"GI":{"A":[-5]}}})", "Animals.GI.A[0] (adults) -5 is below 0"},
        {R"({"V":6,"Categories":{"SV":{}},"Animals":{"GI":{"A":[1,1,0,0,0,0,10000]}}})", "Animals.GI.A[6] (babies) 10000 is above 5"},
        {R"({"V":6,"Categories":{"SV":{}},"Animals":{"GI":{"A":[10]},"EL":{"A":[10]}}})", "Categories.SV holds 20 adults, above its 10"},
        {R"({"V":6,"BK":{"A":1000000000,"H":1000000000}})", "BK.A (bees) 1000000000 is above 20"},
        {R"({"V":6,"Categories":{"QQ":{}}})", "Categories.QQ names no enclosure of this park, or one named before"},
        {R"({"V":6,"Animals":"many"})", "Animals of the progress record is an object, not text"},
    };
    for (const auto& [record, why] : cases)
    {
        SCOPED_TRACE(record);
        const Json::JsonValue value = Json::JsonWrapper::Deserialize(record);
        // The next line follows the pointer from TryObject without a check, so a record that is no
        // object has to stop the test here.
        ASSERT_TRUE(value.IsObject());
        EXPECT_EQ(GameProgressService::WhyNotARecord(*value.TryObject()), why);
    }
}

// The end date returns to the smallest date, which a save leaves out, so a bought pack's record
// has no SPDate. The purchase only asks for the save, and the caller does not have to.
TEST_F(ProgressRecordTest, BuyingTheStarterPackEndsItsOfferAndAsksForASave)
{
    Read(R"({"SPDate":"2024/05/03-12:00:00"})");
    m_progress->SetStarterPackPurchased();
    EXPECT_TRUE(m_progress->m_starterPack);
    EXPECT_EQ(m_progress->m_starterPackDate, Platform::DateTime::MinValue());
    EXPECT_TRUE(m_progress->IsSaveRequested());
}
