// The species album over a generated park of 50 reachable enclosures with
// 200 species: the album makes one card a frame, and every one of those
// frames (the card's template, its fill and the grid's layout) is timed,
// aim under 2 ms; then a sort pass (by id, by enclosure and by population,
// each over every card), aim under 1 ms.
#include "support/ParkBenchFixture.h"
#include "framework/ui/SceneService.h"
#include "game/activities/CollectionLocalDirector.h"
#include "game/activities/album/CollectionController.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"

#include <benchmark/benchmark.h>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    constexpr int k_enclosures = 50;

    struct GeneratedPark : Bench::ReachablePark
    {
        GeneratedPark() : ReachablePark("murro-album-bench", k_enclosures, &CollectionLocalDirector::RegisterScene) {}

        static CollectionController* Album()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<CollectionLocalDirector>();
            return director ? director->GetController() : nullptr;
        }
    };
}

static void BM_AlbumCardFrames(benchmark::State& state)
{
    GeneratedPark park;
    auto* scenes = GlobalDirector::Service<SceneService>();
    Bench::FrameTimes times;
    size_t cards = 0;
    for (auto _ : state)
    {
        scenes->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_collection);
        for (int i = 0; i < 10 && !GeneratedPark::Album(); ++i) Bench::StepFrames(1);
        CollectionController* album = GeneratedPark::Album();
        if (!album)
        {
            state.SkipWithError("the album did not open");
            break;
        }
        // Until every card is made, one card a frame.
        for (int guard = 0; guard < k_enclosures * 4 + 10 && !album->AreSortOptionsRegistered(); ++guard) times.StepTimed();
        cards = album->Cards().size();
        scenes->UnloadScene(DazudodarUvevoro::SceneIdentifiers::k_collection, nullptr);
        Bench::StepFrames(2);
    }
    times.Report(state);
    state.counters["cards"] = static_cast<double>(cards);
    if (cards != static_cast<size_t>(k_enclosures * 4)) state.SkipWithError("not every species got its card");
}
BENCHMARK(BM_AlbumCardFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// One sort pass over the 200 cards, turning the order round each time.
static void BM_AlbumSortPass(benchmark::State& state)
{
    GeneratedPark park;
    GlobalDirector::Service<SceneService>()->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_collection);
    CollectionController* album = nullptr;
    for (int i = 0; i < k_enclosures * 4 + 20 && !(album && album->AreSortOptionsRegistered()); ++i)
    {
        Bench::StepFrames(1);
        album = GeneratedPark::Album();
    }
    if (!album || album->Cards().size() != static_cast<size_t>(k_enclosures * 4))
    {
        state.SkipWithError("the album did not fill");
        return;
    }
    const int kind = static_cast<int>(state.range(0));
    bool forward = true;
    for (auto _ : state)
    {
        if (kind == 0) album->OnSortByNameRequested(forward);
        else if (kind == 1) album->OnSortByBiomeRequested(forward);
        else album->OnSortByPopulationRequested(forward);
        forward = !forward;
    }
}
BENCHMARK(BM_AlbumSortPass)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"by"})->Unit(benchmark::kMicrosecond);
