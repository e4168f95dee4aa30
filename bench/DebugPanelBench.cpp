// The debug panel's fill of a generated park of 66 built enclosures of three
// species each (and their mythical forms): every enclosure to its population
// of 10 with animals of random species, then to its 5 babies of its
// discovered regular species. Each iteration starts from the same park with
// every enclosure built and empty. Aim: under 20 ms.
#include "support/ParkBenchFixture.h"
#include "framework/data/JsonDictionary.h"
#include "game/core/GameProgressService.h"
#include "game/debug/DebugMenuView.h"
#include "game/model/CategoryData.h"
#include "platform/engine/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    constexpr int k_enclosures = 66;
    constexpr int k_speciesPerEnclosure = 3;
    constexpr int k_population = 10;
    constexpr int k_babies = 5;

    struct GeneratedPark : Bench::SpeciesPark
    {
        GeneratedPark()
            : SpeciesPark("murro-debug-panel-bench", k_enclosures, k_speciesPerEnclosure,
                          "\"Vehicle\": \"Land\", \"MaxPopulation\": " + std::to_string(k_population) +
                              ", \"MaxBabies\": " + std::to_string(k_babies))
        {
        }

        // A new park with every enclosure built and no animal in it.
        void BuiltPark() const
        {
            progress->Deserialize(Json::JsonDictionary());
            progress->m_animals.clear();
            for (const auto& category : categories->GetAllCategories())
            {
                categories->UnlockCategory(category->m_id);
                categories->SetCategoryBuilt(category->m_id);
            }
        }

        int32_t Count(bool babies) const
        {
            int32_t count = 0;
            for (const auto& category : categories->GetAllCategories())
                count += babies ? animals->GetBabyCount(category->m_animals) : animals->GetAnimalCount(category->m_animals);
            return count;
        }
    };
}

static void BM_DebugPanelFillsA66EnclosurePark(benchmark::State& state)
{
    GeneratedPark park;
    auto* panel = Platform::GameObject::Create("DebugPanel")->AddComponent<DebugMenuView>();
    Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);
    if (!panel->IsReady()) state.SkipWithError("the panel did not set up");
    for (auto _ : state)
    {
        state.PauseTiming();
        park.BuiltPark();
        state.ResumeTiming();
        panel->OnFillParkPressed();
    }
    state.counters["animals"] = park.Count(false);
    state.counters["babies"] = park.Count(true);
    if (park.Count(false) != k_enclosures * k_population || park.Count(true) != k_enclosures * k_babies)
        state.SkipWithError("not every enclosure was filled");
}
BENCHMARK(BM_DebugPanelFillsA66EnclosurePark)->Unit(benchmark::kMillisecond);
