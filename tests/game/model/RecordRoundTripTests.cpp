/*
 * Feeds each kind of saved record a JSON text with its keys filled in and expects the same text
 * back. Every case supplies a factory and a text; one loop reads the text into a new record,
 * writes it, and reads the result into a second new record. A model whose reading and writing
 * disagree on a key shows up as a difference in the text.
 */
#include "framework/data/JsonWrapper.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/CategoryModel.h"
#include "game/model/PettingModel.h"
#include "game/model/StatsModel.h"
#include "overlay/core/EnergyModel.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    class RecordRoundTripTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            // A fixed time keeps anything a record takes from the clock the same in each run.
            Platform::Time::SetNow(Platform::DateTime(2024, 5, 1, 12, 0, 0));
        }
    };

    struct Case
    {
        const char* kind;
        // Makes a new record for each reading, so nothing left over from an earlier one can hide a
        // key that was not read.
        std::function<std::unique_ptr<Json::ISerializable>()> make;
        // Every key the record writes, in its writing order.
        const char* record;
    };
}

// What a record writes is what it read, key for key, and reading that again
// changes nothing: a save never loses or moves a field.
TEST_F(RecordRoundTripTest, EveryKeyIsReadAndWrittenBackAsItWas)
{
    // Used twice: as a record of its own and nested under RM in the enclosures.
    const char* income = R"({"D":4,"DC":"2024/05/01-11:00:00","CL":"2024/05/01-10:00:00","R":1234,"CR":75,"CO":"2024/05/01-11:30:00"})";
    // The text stops after a comma, so that each ending below can add its own keeper key, the
    // income and the closing brace.
    const std::string enclosure = std::string(R"({"BD":"2024/05/02-08:00:00","BM":{"A1":"Giraffe","A2":"Giraffe+",)"
                                              R"("StartDate":"2024/05/01-11:00:00","EndDate":"2024/05/01-13:00:00"},)"
                                              R"("IM":{"A":"Okapi","StartDate":"2024/05/01-11:00:00","EndDate":"2024/05/01-12:30:00"},)"
                                              R"("DNA":{"T":1,"StartDate":"2024/05/01-09:00:00","EndDate":"2024/05/01-13:00:00"},)"
                                              R"("V":2,"T":3,)");
    // The keeper is either the flag Z or the date ZD, so the two forms are separate records and
    // not one with both keys.
    const std::string withKeeper = enclosure + R"("Z":true,"RM":)" + income + "}";
    const std::string withHiredKeeper = enclosure + R"("ZD":"2024/05/01-07:00:00","RM":)" + income + "}";

    // A record that leaves out default values needs values that differ from them, or the key would
    // be missing from the output: the petting zoo has O false because a new one is open. Its "2d"
    // is hexadecimal for the stickers 0, 2, 3 and 5. The enclosure texts are borrowed with
    // c_str(), so their strings must outlive this table.
    const Case cases[] = {
        {"species", [] { return std::make_unique<AnimalSpeciesModel>("Giraffe", "GI"); }, R"({"A":[1,2,3,4,5,6,3,7],"BF":[3,1],"D":false})"},
        {"baby", [] { return std::make_unique<BabyModel>("Giraffe"); }, R"({"F":2})"},
        {"income", [] { return std::make_unique<RentModel>(); }, income},
        {"enclosure with a keeper", [] { return std::make_unique<CategoryModel>("SA"); }, withKeeper.c_str()},
        {"enclosure with a hired keeper", [] { return std::make_unique<CategoryModel>("SA"); }, withHiredKeeper.c_str()},
        {"breeding hut", [] { return std::make_unique<BreedingModel>(); },
         R"({"A1":"Hawksbill","A2":"Hawksbill+","StartDate":"2024/05/01-11:00:00","EndDate":"Max"})"},
        {"incubator", [] { return std::make_unique<IncubatorModel>(); }, R"({"A":"Okapi","StartDate":"2024/05/01-11:00:00","EndDate":"2024/05/01-12:30:00"})"},
        {"drilling site", [] { return std::make_unique<DrillingModel>(); }, R"({"T":0,"StartDate":"2024/05/01-09:00:00","EndDate":"2024/05/01-13:00:00"})"},
        {"hive", [] { return std::make_unique<BeekeepingModel>(); }, R"({"A":12,"H":55,"D":"2024/04/30-00:00:00"})"},
        {"petting zoo", [] { return std::make_unique<PettingModel>(); }, R"({"A":"7","S":"2d","D":"2024/04/30-00:00:00","C":1,"O":false})"},
        {"statistics", [] { return std::make_unique<StatsModel>(); }, R"({"FT":1,"E":2,"F":3,"C":4,"S":5,"ZS":4100,"ZR":1})"},
        {"income generator", [] { return std::make_unique<DazudodarUvevoro::EnergyModel>(); },
         R"({"Cap":500,"ID":"food","Rate":0.5,"Cur":20,"SD":"2024/05/01-11:00:00"})"},
    };
    for (const Case& c : cases)
    {
        // Passed through the same parser and writer as the record, so spacing and number format
        // cannot cause a difference.
        const std::string expected = Json::JsonWrapper::Serialize(Json::JsonWrapper::Deserialize(c.record));
        auto first = c.make();
        first->Deserialize(Json::JsonWrapper::Deserialize(c.record));
        const std::string written = Json::JsonWrapper::Serialize(first->Serialize());
        // A mismatch does not stop the loop: the second reading and the remaining kinds still run,
        // and the kind names the record that failed.
        EXPECT_EQ(written, expected) << c.kind;

        auto second = c.make();
        // Reads what the record itself wrote, not the literal, as the next load of a save would.
        second->Deserialize(Json::JsonWrapper::Deserialize(written));
        EXPECT_EQ(Json::JsonWrapper::Serialize(second->Serialize()), expected) << c.kind;
    }
}
