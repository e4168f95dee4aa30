// The progress record of a large park: 120 species (each with babies, most
// with mythical forms), 66 enclosures with breeding huts, incubators,
// drilling sites, keepers and income, and every other key of the record,
// written to text and read back, as the progress service does on the main
// thread once per save and once per run.
#include "support/ParkBenchFixture.h"
#include "framework/data/JsonWrapper.h"
#include "game/core/GameProgressService.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace Murro;
using namespace CoreFramework;
namespace fs = std::filesystem;

namespace
{
    constexpr int k_species = 120;
    // Enclosure i refers to Species i in Record(), so this must not exceed k_species.
    constexpr int k_enclosures = 66;

    using Bench::Write;

    using Bench::Quoted;

    // Definitions of the park's size (only what the record's keys need), the
    // progress service on a director of its own, and the record read once.
    struct LargePark
    {
        Bench::ParkBenchFixture fixture;
        // The initialiser calls into fixture, which must therefore stay declared above it: members
        // are initialised in declaration order.
        const fs::path& root = fixture.GenerateResources("murro-progress-record-bench");
        GameProgressService* progress = nullptr;
        // The record as the service itself writes it, not the text of Record(); both benchmarks
        // check their results against it.
        std::string text;

        // Writes the definitions before the services start, fills the progress service from
        // Record() and keeps what it writes back.
        LargePark()
        {
            for (int i = 0; i < k_species; ++i)
            {
                const std::string code = Quoted("S" + std::to_string(i));
                Write(root / "Metadata/Animals" / ("Species" + std::to_string(i) + ".json"), "{\"Code\": " + code + "}");
                // The second form shares the species' code and differs in its file name:
                // Species5.json and Species5+.json both carry S5. Record() uses the names inside
                // the enclosure entries and the codes as the keys of Animals.
                Write(root / "Metadata/Animals" / ("Species" + std::to_string(i) + "+.json"), "{\"Code\": " + code + "}");
            }
            // For i = 5 the code C5 is the key under Categories, while the file name Enclosure5 is
            // what Unlocks lists.
            for (int i = 0; i < k_enclosures; ++i)
                Write(root / "Metadata/Categories" / ("Enclosure" + std::to_string(i) + ".json"),
                      "{\"Index\": " + std::to_string(i) + ", \"Code\": " + Quoted("C" + std::to_string(i)) + "}");
            fixture.UseGeneratedResources();
            fixture.Start<MetadataService, GameProgressService>();
            progress = GlobalDirector::Service<GameProgressService>();

            // Kept in a local because TryObject gives a pointer, and the parsed value has to
            // outlive the call that reads through it.
            const Json::JsonValue record = Json::JsonWrapper::Deserialize(Record());
            progress->Deserialize(*record.TryObject());
            text = Json::JsonWrapper::Serialize(Json::JsonValue(progress->Serialize()));
        }

        size_t Animals() const { return progress->m_animals.size(); }
        size_t Enclosures() const { return progress->m_categories.size(); }

        // Every key of the record, under save codes.
        static std::string Record()
        {
            // These grow as fragments without their outer brackets, which the return adds. The
            // comma goes before an entry when i is not 0, so none trails.
            std::string categories, animals, unlocks;
            for (int i = 0; i < k_enclosures; ++i)
            {
                const std::string n = std::to_string(i);
                // Odd enclosures carry Z and even ones ZD. That choice needs its parentheses,
                // since + binds tighter than ?:.
                categories += (i ? "," : "") + Quoted("C" + n) + R"(:{"BM":{"A1":"Species)" + n + R"(","A2":"Species)" + n +
                              R"(+","StartDate":"2024/05/01-11:00:00","EndDate":"2024/05/01-13:00:00"},)"
                              R"("IM":{"A":"Species)" + n + R"(","StartDate":"2024/05/01-11:00:00","EndDate":"2024/05/01-12:30:00"},)"
                              R"("DNA":{"T":1,"StartDate":"2024/05/01-09:00:00","EndDate":"2024/05/01-13:00:00"},"V":2,"T":3,)" +
                              (i % 2 ? R"("Z":true,)" : R"("ZD":"2024/05/01-07:00:00",)") +
                              R"("RM":{"D":4,"DC":"2024/05/01-11:00:00","CL":"2024/05/01-10:00:00","R":1234,"CR":75,"CO":"2024/05/01-11:30:00"}})";
                unlocks += (i ? "," : "") + Quoted("Enclosure" + n);
            }
            for (int i = 0; i < k_species; ++i)
            {
                // Every fourth species gets 0, the others 1 to 3: i = 3 gives 0, i = 4 gives 1 + 1
                // = 2, i = 5 gives 1 + 2 = 3.
                const int mythicals = i % 4 == 3 ? 0 : 1 + i % 3;
                animals += (i ? "," : "") + Quoted("S" + std::to_string(i)) + R"(:{"A":[6,)" + std::to_string(10 + i) + ",3,4," +
                           std::to_string(i % 7) + "," + std::to_string(mythicals) + R"(,4,2],"BF":[3,2,1,1]})";
            }
            // A comma follows the unlocks fragment directly, so the array is valid JSON only with
            // at least one enclosure.
            return R"({"V":6,"Stats":{"FT":120,"E":40,"F":300,"C":2,"S":12,"ZS":104000,"ZR":5},"BK":{"A":12,"H":55,"D":"2024/04/30-00:00:00"},)"
                   R"("PZ":{"A":"7f","S":"2d","D":"2024/04/30-00:00:00","C":1},"LastLog":"2024/04/30-10:00:00","LogDate":"2024/04/30-09:00:00",)"
                   R"("SPDate":"2024/05/03-12:00:00","LogAmount":4,"CH":{"Spring":{"P":30,"C":[1]},"Summer":{"P":2},"Autumn":{"P":600,"C":[7]}},)"
                   R"("XMAS_R":true,"LP":"2024/04/29-08:00:00","WS":2,"SP":true,"SPE":true,"FB":true,"BD":true,"ST":[2,1],"BP":true,"MP":true,)"
                   R"("TP":true,"RO":true,"RC":1,"Banners":[65535,255],"QD":"ffff","Unlocks":[)" +
                   unlocks + R"(,"Cashier","Land2","Air3","Sea1"],"Categories":{)" + categories + R"(},"Animals":{)" + animals +
                   R"(},"Init":true,"TutoDone":true,"Rated":true,"RF":6,"LinkRewards":["spring"],"LRI":[3]})";
        }
    };
}

static void BM_ProgressRecordWrite(benchmark::State& state)
{
    LargePark park;
    size_t bytes = 0;
    for (auto _ : state)
    {
        // Both halves are timed: the service building its JSON object and the wrapper turning that
        // into text.
        std::string written = Json::JsonWrapper::Serialize(Json::JsonValue(park.progress->Serialize()));
        bytes = written.size();
        benchmark::DoNotOptimize(written);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["species_forms"] = static_cast<double>(park.Animals());
    // More animals than species shows that further forms were read too. Only the length of the
    // text is compared here; the read benchmark compares its content.
    if (park.Enclosures() != k_enclosures || park.Animals() <= k_species || bytes != park.text.size())
        state.SkipWithError("the large park was not read whole");
}
BENCHMARK(BM_ProgressRecordWrite)->Unit(benchmark::kMicrosecond);

static void BM_ProgressRecordRead(benchmark::State& state)
{
    LargePark park;
    for (auto _ : state)
    {
        const Json::JsonValue record = Json::JsonWrapper::Deserialize(park.text);
        // Each pass reads into the same, already filled service, so the time includes replacing
        // the previous state.
        park.progress->Deserialize(*record.TryObject());
        benchmark::DoNotOptimize(park.progress->m_animals.size());
    }
    state.counters["bytes"] = static_cast<double>(park.text.size());
    // Runs after the timed loop. Entries piling up over repeated reads would make this text differ
    // from the first one.
    if (park.Enclosures() != k_enclosures || Json::JsonWrapper::Serialize(Json::JsonValue(park.progress->Serialize())) != park.text)
        state.SkipWithError("the record did not read back to itself");
}
BENCHMARK(BM_ProgressRecordRead)->Unit(benchmark::kMicrosecond);
