// The enclosure list's creation over a generated park of 66 built
// enclosures: the list makes one card a frame, and every one of those
// frames (the card's template, its fill, its controller and the list's
// layout) is timed. Aim: each frame under 2 ms.
#include "support/ParkBenchFixture.h"
#include "framework/ui/SceneService.h"
#include "game/world/BiomeLocalDirector.h"
#include "game/world/biome/BiomeController.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"

#include <benchmark/benchmark.h>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    constexpr int k_enclosures = 66;

    struct GeneratedPark : Bench::ReachablePark
    {
        GeneratedPark() : ReachablePark("murro-biome-bench", k_enclosures, &BiomeLocalDirector::RegisterScene) {}

        static BiomeController* List()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<BiomeLocalDirector>();
            return director ? director->GetController() : nullptr;
        }
    };
}

static void BM_EnclosureListCreationFrames(benchmark::State& state)
{
    GeneratedPark park;
    auto* scenes = GlobalDirector::Service<SceneService>();
    Bench::FrameTimes times;
    size_t cards = 0;
    for (auto _ : state)
    {
        scenes->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_biome);
        for (int i = 0; i < 10 && !GeneratedPark::List(); ++i) Bench::StepFrames(1);
        BiomeController* list = GeneratedPark::List();
        if (!list)
        {
            state.SkipWithError("the list did not open");
            break;
        }
        // Until every card is made, one card a frame.
        for (int guard = 0; guard < k_enclosures + 10 && !list->IsCreated(); ++guard) times.StepTimed();
        cards = list->Categories().size();
        scenes->UnloadScene(DazudodarUvevoro::SceneIdentifiers::k_biome, nullptr);
        Bench::StepFrames(2);
    }
    times.Report(state);
    state.counters["cards"] = static_cast<double>(cards);
    if (cards != static_cast<size_t>(k_enclosures)) state.SkipWithError("not every enclosure got its card");
}
BENCHMARK(BM_EnclosureListCreationFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// The full list closed: from the unload's request to the frame after the
// scene is gone, every frame timed (the one that destroys the 66 cards and
// the list's behaviours is the slowest). Aim: under 2 ms of CPU.
static void BM_EnclosureListClosingFrames(benchmark::State& state)
{
    GeneratedPark park;
    auto* scenes = GlobalDirector::Service<SceneService>();
    Bench::FrameTimes times;
    for (auto _ : state)
    {
        state.PauseTiming();
        scenes->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_biome);
        for (int i = 0; i < 10 && !GeneratedPark::List(); ++i) Bench::StepFrames(1);
        BiomeController* list = GeneratedPark::List();
        for (int guard = 0; list && guard < k_enclosures + 10 && !list->IsCreated(); ++guard) Bench::StepFrames(1);
        if (!list || list->Categories().size() != static_cast<size_t>(k_enclosures))
        {
            state.SkipWithError("the list did not fill");
            break;
        }
        state.ResumeTiming();
        scenes->UnloadScene(DazudodarUvevoro::SceneIdentifiers::k_biome, nullptr);
        for (int guard = 0; guard < 10 && scenes->IsSceneLoaded(DazudodarUvevoro::SceneIdentifiers::k_biome); ++guard) times.StepTimed();
        times.StepTimed();
        if (scenes->IsSceneLoaded(DazudodarUvevoro::SceneIdentifiers::k_biome))
        {
            state.SkipWithError("the list did not close");
            break;
        }
    }
    times.Report(state);
}
BENCHMARK(BM_EnclosureListClosingFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
