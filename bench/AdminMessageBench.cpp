// An admin message that fast-tracks the last enclosure of a generated park
// of 66 enclosures on one vehicle: every enclosure unlocked, built, filled
// to its population of 10 and given its 10 release draws, and the tutorial
// completed. Each iteration starts from the same new park. Aim: under 20 ms.
#include "support/ParkBenchFixture.h"
#include "framework/data/JsonWrapper.h"
#include "game/core/GameProgressService.h"
#include "game/model/CategoryData.h"
#include "game/meta/MessageAdminHandler.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    constexpr int k_enclosures = 66;
    constexpr int k_speciesPerEnclosure = 3;

    struct GeneratedPark : Bench::SpeciesPark
    {
        GeneratedPark()
            : SpeciesPark("murro-admin-bench", k_enclosures, k_speciesPerEnclosure, "\"Vehicle\": \"Land\", \"MaxPopulation\": 10")
        {
        }

        // A new park, as a first start reads the empty record.
        void NewPark() const { progress->Deserialize(Json::JsonDictionary()); }

        int32_t Animals() const
        {
            int32_t count = 0;
            for (const auto& category : categories->GetAllCategories()) count += animals->GetAnimalCount(category->m_animals);
            return count;
        }
    };
}

static void BM_AdminMessageFastTracksTheLastOf66Enclosures(benchmark::State& state)
{
    GeneratedPark park;
    MessageAdminHandler handler;
    handler.Initialise();
    const std::string last = "C" + std::to_string(k_enclosures - 1);
    // The handler looks its services up when it shows a message.
    handler.DisplayMessage(*Json::JsonWrapper::Deserialize(R"({"Body": "B", "Packs": []})").TryObject(), [] {});
    for (auto _ : state)
    {
        state.PauseTiming();
        park.NewPark();
        state.ResumeTiming();
        handler.FastTrackPlayer({last});
    }
    state.counters["built"] = static_cast<double>(park.categories->GetBuiltCategories().size());
    state.counters["animals"] = park.Animals();
    if (park.categories->GetBuiltCategories().size() != static_cast<size_t>(k_enclosures)) state.SkipWithError("not every enclosure was built");
}
BENCHMARK(BM_AdminMessageFastTracksTheLastOf66Enclosures)->Unit(benchmark::kMillisecond);
