// The track board's busiest frame: the one that creates the 7 × 7 tiles,
// chooses the board's 8 entries, lays their prints and builds the track
// list, over the packaged content. Aim: under 3 ms.
#include "support/ParkBenchFixture.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/trip/FindSceneController.h"
#include "game/core/GameProgressService.h"
#include "game/model/CategoryData.h"
#include "game/model/GameTransactionService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"
#include "platform/engine/SceneManager.h"

#include <benchmark/benchmark.h>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // Looks the controller up afresh on each call, because switching scenes replaces it. The
    // result is null while no Find director exists, so callers test it before use, and again after
    // a step.
    FindSceneController* Board()
    {
        auto* director = Platform::SceneManager::FindObjectOfType<FindLocalDirector>();
        return director ? director->GetController() : nullptr;
    }
}

// Each iteration enters the Find scene, steps untimed frames up to the intro, samples the single
// frame that creates the tiles, and leaves again. The samples are collected in FrameTimes, apart
// from the loop around them.
static void BM_TrackBoardCreationFrame(benchmark::State& state)
{
    Bench::ParkBenchFixture fixture(Bench::ParkBenchSetUp::RunningClock);
    MetadataService::SetDefaultLoader<VehicleData, VehicleDataLoader>();
    fixture.Start<GameSettingsService, TutorialService, ChallengeService, GameTransactionService, AnimalService, CategoryService,
                  VehicleService, Bench::FrameworkServices, BankService, GameProgressService>();
    const Json::JsonValue record = Json::JsonWrapper::Deserialize(R"({"V":6,"TutoDone":true,"RF":1})");
    GlobalDirector::Service<GameProgressService>()->Deserialize(*record.TryObject());
    // A 7 × 7 board of eight entries.
    FindData& data = *GlobalDirector::Service<CategoryService>()->GetCategoryData("Savanna")->m_findData;
    // The definition is changed in place through a reference, so the one change serves every
    // iteration. A size of 7 gives the 49 tiles checked at the end.
    data.m_size = 7;
    data.m_tilesTable.clear();
    // The tile counts add up to 22 (5 + 4 + 4 + 2 + 1 + 2 + 1 + 3), which leaves 27 of the 49
    // tiles free.
    const std::pair<const char*, int> entries[] = {{"Giraffe", 5}, {"Elephant", 4}, {"Oryx", 4}, {"credits", 2},
                                                   {"premium", 1}, {"food", 2},     {"shard", 1}, {"Mine", 3}};
    for (const auto& [id, tiles] : entries) data.m_tilesTable[id] = FindData::TileData{100, tiles, 1};
    // Empty scenes stand behind the next and exit ids, so leaving the board loads no content.
    for (const char* name : {"Tag", "Exit"}) Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {});
    FindLocalDirector::RegisterScene();
    auto* scenes = GlobalDirector::Service<SceneService>();

    Bench::FrameTimes times;
    size_t tiles = 0;
    for (auto _ : state)
    {
        // The ids are handed over through statics, so they are set before the switch that loads
        // the scene.
        FindLocalDirector::s_categoryID = "Savanna";
        FindLocalDirector::s_nextSceneID = "Tag";
        FindLocalDirector::s_exitSceneID = "Exit";
        scenes->SwitchToScene("Find");
        // The frames before the tiles: scene load, controller, the tile set and its wait.
        for (int guard = 0; guard < 60 && !(Board() && Board()->State() == FindSceneController::k_stateIntro); ++guard)
            Bench::StepFrames(1);
        // The frame in which the board is built.
        for (int guard = 0; guard < 30 && Board() && Board()->Tiles().empty(); ++guard)
        {
            // Start runs before each candidate frame, but Stop is reached only when that frame has
            // left tiles on the board. If the tiles came in the third frame, Start would run three
            // times and Stop once.
            times.Start();
            Bench::StepFrames(1);
            if (Board() && !Board()->Tiles().empty()) times.Stop();
        }
        // Counted before the switch to Exit, since Board() finds no director once the scene is
        // gone.
        tiles = Board() ? Board()->Tiles().size() : 0;
        // The board has to be gone before the next iteration: the sampling loop runs only while
        // the tiles are empty, so a surviving board would yield no sample.
        scenes->SwitchToScene("Exit");
        Bench::StepFrames(3);
    }
    times.Report(state);
    state.counters["tiles"] = static_cast<double>(tiles);
    if (tiles != 49) state.SkipWithError("the board was not built");
}
// The count is fixed because an iteration may step up to 93 frames (60 + 30 + 3) to sample one.
BENCHMARK(BM_TrackBoardCreationFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
