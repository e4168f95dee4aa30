/*
 * Reads saved progress records of several versions and checks the park they become and the record
 * written back. An empty record must turn into a new park, one that already has enclosures must
 * not, and one of the current version must be left as it is. Older records come from fixture files
 * with an energy part and a progression part; the energies are read first because porting the
 * progression draws on them. Results are checked both on the models and as fragments of the
 * written text.
 */
#include "game/support/ParkFixture.h"

#include "game/model/AnimalSpeciesModel.h"
#include "game/model/BabyModel.h"
#include "game/model/CategoryModel.h"
#include "overlay/core/EnergyModel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;
using Platform::DateTime;
using Platform::TimeSpan;

namespace
{
    Json::JsonValue Fixture(const std::string& name)
    {
        std::ifstream in(std::string(MURRO_GAME_FIXTURES) + "/" + name);
        // Without the extra parentheses around the first iterator this line would declare a
        // function instead of a string.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Json::JsonWrapper::Deserialize(text);
    }

    // The progress record read and ported by the park's rules, with the
    // energy records of the oldest saves read before it, as the start does.
    class NewParkAndPortingTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            StartRules();
            // Fetched once the rules have started, so the service is there to be found.
            m_energies = GlobalDirector::Service<DazudodarUvevoro::EnergyService>();
        }

        // Read at noon exactly: the fixtures' dates are of that morning.
        void ReadFixture(const std::string& name)
        {
            // Set before anything is read, because the expected records contain this very time, as
            // in "2024/05/01-12:00:00".
            Platform::Time::SetNow(DateTime(2024, 5, 1, 12, 0, 0));
            const Json::JsonValue file = Fixture(name);
            // A failed assertion leaves only this helper. The caller goes on and checks whatever
            // was read before.
            ASSERT_TRUE(file.IsObject()) << name;
            // The energy part is optional. When present it must be read before the progression,
            // since the port of the oldest record turns an energy into an enclosure's coins.
            if (const Json::JsonDictionary* energies = file["Energies"].TryObject()) m_energies->Deserialize(*energies);
            m_energies->OnConnected();
            // Turned back into text because Read takes a record in its saved form.
            Read(Json::JsonWrapper::Serialize(file["Progression"]));
        }

        // A plain search of the written text: a fragment must match the order of the keys and the
        // spacing exactly, but may break off anywhere.
        bool Writes(const std::string& part) const { return Written().find(part) != std::string::npos; }

        // at() throws for a category the park does not have, so ask only for one that was read.
        const RentModel& Rent(const std::string& id) const { return m_progress->m_categories.at(id)->m_rentModel; }
        int32_t Danger(const std::string& id) const { return m_animals->GetSpeciesModel(id)->m_dangerLevel; }

        DazudodarUvevoro::EnergyService* m_energies = nullptr;
    };
}

TEST_F(NewParkAndPortingTest, AnEmptyRecordBecomesANewParkAndRunsEveryStep)
{
    Read("{}");
    EXPECT_EQ(m_progress->m_version, GameProgressService::k_versionCurrent);
    EXPECT_EQ(m_progress->m_unlocks, (std::vector<std::string>{"Savanna", "Land0"}));
    ASSERT_TRUE(m_categories->IsCategoryBuilt("Savanna"));
    EXPECT_EQ(m_categories->GetUnlockedCategories(), std::vector<std::string>{"Savanna"});
    const RentModel& rent = Rent("Savanna");
    EXPECT_EQ(rent.m_capacity, 500);
    // The first rent is ready to collect: the coins start at the full capacity.
    EXPECT_EQ(rent.m_current, 500);
    EXPECT_EQ(rent.m_droppings, 2);
    // Exact equality relies on the test's clock standing still between the read and this check.
    EXPECT_EQ(rent.m_dropChange, Platform::Time::Now());
    EXPECT_EQ(m_animals->GetAnimalsInEnclosures(), std::vector<std::string>{"Giraffe"});
    EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), 1);
    EXPECT_EQ(m_animals->GetAnimalTired("Giraffe"), 1);
    EXPECT_FLOAT_EQ(m_categories->GetCurrentRate("Savanna"), 0.5f);
    // The steps of every version: the stories made, the score counted.
    EXPECT_EQ(m_progress->m_stories, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(m_progress->GetStatsModel().m_score, 100);
    EXPECT_TRUE(Writes(R"("V":6,"Stats":{"ZS":100})")) << Written();
    EXPECT_TRUE(Writes(R"("Unlocks":["Savanna","Land0"],"Categories":{"SV":{"RM":{"D":2,)")) << Written();
    EXPECT_TRUE(Writes(R"("Animals":{"GI":{"A":[1,1]}})")) << Written();

    // An account reset makes a new park again.
    m_animals->AddAnimal("Oryx", 2);
    // Oryxes were added first, so a reset that merely kept the old park would show up in the list
    // of animals.
    m_progress->Clear();
    EXPECT_EQ(m_animals->GetAnimalsInEnclosures(), std::vector<std::string>{"Giraffe"});
    EXPECT_EQ(Rent("Savanna").m_current, 500);
}

TEST_F(NewParkAndPortingTest, ARecordWithEnclosuresMakesNoNewParkEvenWithoutAnimals)
{
    // A single enclosure is enough to count as an existing park, so no giraffe and no unlocks are
    // given.
    Read(R"({"V":6,"Categories":{"HM":{}}})");
    EXPECT_EQ(m_categories->GetUnlockedCategories(), std::vector<std::string>{"Himalaya"});
    EXPECT_TRUE(m_progress->m_animals.empty());
    EXPECT_TRUE(m_progress->m_unlocks.empty());

    // Nor does one whose enclosures this build does not know.
    Read(R"({"V":6,"Categories":{"ZZ":{}}})");
    EXPECT_TRUE(m_progress->m_categories.empty());
    // The unknown enclosure gets no model but is written back, so saving with this build does not
    // lose it.
    EXPECT_TRUE(Writes(R"("Categories":{"ZZ":{}})"));
}

TEST_F(NewParkAndPortingTest, ARecordOfTheCurrentVersionRunsNoStep)
{
    // The record holds what the older steps would act on: 45 giraffes, above the 40 that reach the
    // main story, a score of 12 that a recount would replace, and 30 in the elephant's third place
    // with no danger level after it.
    Read(R"({"V":6,"Stats":{"ZS":12},"ST":[0],"Categories":{"SV":{}},"Animals":{"GI":{"A":[45,45]},"EL":{"A":[1,1,30]}}})");
    EXPECT_EQ(m_progress->m_stories, std::vector<int32_t>{0}) << "no story slots made, none reached";
    EXPECT_EQ(m_progress->GetStatsModel().m_score, 12) << "no score counted";
    EXPECT_EQ(Danger("Elephant"), 0) << "no conservation step";
}

TEST_F(NewParkAndPortingTest, EachOlderVersionIsPortedToTheCurrentOne)
{
    struct Case
    {
        const char* file;
        std::vector<int32_t> stories;
        int32_t score;
        std::vector<const char*> written;
        // Run after the case's own file has been read. The table is built before any file is, so
        // these checks cannot be plain values in it.
        std::function<void()> check;
    };
    // Scores are written as sums to show where they come from. In the second case three species
    // give 100 each, and the third numbers of their "A" lists, 16 + 3 + 4 = 23, give 200 each: 300
    // + 4600 = 4900. In the third case the Hawksbill has tokens but no animals, so only the
    // giraffe counts and the score is 100.
    const Case cases[] = {
        {"progression-v1.json",
         {0, 0},
         2 * 100 + 1 * 200,
         {R"("Categories":{"SV":{"V":1,"RM":{"D":6,"DC":"2024/05/01-12:00:00","CL":"2024/05/01-10:00:00","R":23125,"CR":120,"CO":"2024/05/01-12:00:00"}},)"
          R"("HM":{"BD":"2024/05/01-11:00:00","RM":{}}})",
          R"("Animals":{"GI":{"A":[3,4,1,2,7,0,1],"BF":[2]},"OR":{"A":[1,1,0,0,0,0,2],"BF":[1]}})"},
         [this] {
             // The old income generator became the enclosure's coins; the
             // one that was no enclosure's stays.
             EXPECT_EQ(m_energies->GetEnergy("Savanna"), nullptr);
             EXPECT_NE(m_energies->GetEnergy("Bonus"), nullptr);
             // Porting also changed the energy records, so they need saving along with the
             // progress.
             EXPECT_TRUE(m_energies->IsSaveRequested());
             EXPECT_TRUE(Rent("Himalaya").Paused());
             EXPECT_EQ(m_animals->GetBabies("Oryx")[0]->m_feedAmount, 1);
             // Tokens are the fifth number of the "A" list, 7 in the fragment above.
             EXPECT_EQ(m_animals->GetAnimalTokens("Giraffe"), 7);
         }},
        {"progression-v2.json",
         {0, 0},
         3 * 100 + 23 * 200,
         {R"("EL":{"A":[2,2,16,16,0,0,0,2]})", R"("OR":{"A":[1,1,3,3,0,0,0,2]})", R"("GI":{"A":[1,1,4,4]})", R"("SV":{"Z":true,"RM":{"R":28000,"CR":40,)"},
         [this] {
             // Every step due was taken, without a popup.
             EXPECT_EQ(m_animals->GetSpeciesEndangerment("Elephant"), "LC");
             EXPECT_EQ(m_animals->GetSpeciesEndangerment("Oryx"), "EN");
             EXPECT_EQ(m_animals->GetSpeciesEndangerment("Giraffe"), "VU");
             EXPECT_TRUE(m_popups->NormalQueue().empty());
         }},
        {"progression-v3.json",
         {0, 0},
         100,
         {R"("Categories":{"SV":{"RM":{"D":1,)", R"("RF":{"BD":"2024/05/01-11:55:00","RM":{}})", R"("Animals":{"GI":{"A":[1,1]},"HB":{"A":[0,0,0,0,6],"D":false}})"},
         [this] { EXPECT_EQ(m_animals->GetAnimalTokens("Hawksbill"), 6); }},
        {"progression-v4.json",
         {1, 0},
         15 * 100 + 2 * 500,
         {R"("Categories":{"SV":{"T":2,)", R"("GI":{"A":[4,4,0,0,0,2]})"},
         [this] { EXPECT_EQ(m_animals->GetTotalAnimalCount(), 48) << "more than 40: the main story reached"; }},
        {"progression-v5.json",
         {1, 0},
         2 * 100 + 2 * 200 + 1 * 500,
         {R"("ST":[1,0])"},
         [this] { EXPECT_EQ(Written().find(R"("PS")"), std::string::npos) << "the old key is not written again"; }},
    };
    // The cases share one fixture, and each read replaces the park of the case before.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ReadFixture(c.file);
        EXPECT_EQ(m_progress->m_version, GameProgressService::k_versionCurrent);
        EXPECT_EQ(m_progress->m_stories, c.stories);
        EXPECT_EQ(m_progress->GetStatsModel().m_score, c.score);
        EXPECT_TRUE(Writes(R"({"V":6,)")) << Written();
        for (const char* part : c.written) EXPECT_TRUE(Writes(part)) << part << "\n in " << Written();
        c.check();
        EXPECT_EQ(m_log.Count(Platform::LogLevel::Error), 0);
    }
}
