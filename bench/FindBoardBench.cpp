// The track board's busiest frame: the one that creates the 7 × 7 tiles,
// chooses the board's 8 entries, lays their prints and builds the track
// list, over the packaged content. Aim: under 3 ms.
#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/trip/FindSceneController.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    class FindBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(FindBenchDirector, "Bench.FindBenchDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<GameSettingsService>();
            m_serviceSupplier->RegisterService<TutorialService>();
            m_serviceSupplier->RegisterService<ChallengeService>();
            m_serviceSupplier->RegisterService<GameTransactionService>();
            m_serviceSupplier->RegisterService<AnimalService>();
            m_serviceSupplier->RegisterService<CategoryService>();
            m_serviceSupplier->RegisterService<VehicleService>();
            m_serviceSupplier->RegisterService<SceneService>();
            m_serviceSupplier->RegisterService<SaveService>();
            m_serviceSupplier->RegisterService<TaskSchedulerService>();
            m_serviceSupplier->RegisterService<PopupService>();
            m_serviceSupplier->RegisterService<InputService>();
            m_serviceSupplier->RegisterService<MetadataService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::MetricsService>();
            m_serviceSupplier->RegisterService<BankService>();
            m_serviceSupplier->RegisterService<GameProgressService>();
        }
    };

    double ThreadMilliseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    FindSceneController* Board()
    {
        auto* director = Platform::SceneManager::FindObjectOfType<FindLocalDirector>();
        return director ? director->GetController() : nullptr;
    }
}

static void BM_TrackBoardCreationFrame(benchmark::State& state)
{
    Platform::Log::SetConsole(false);
    Platform::Engine::Reset();
    GlobalDirector::ResetStatics();
    Platform::Time::Reset(true);
    MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
    MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
    MetadataService::SetDefaultLoader<VehicleData, VehicleDataLoader>();
    Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                          [](Platform::GameObject& root) { root.AddComponent<FindBenchDirector>(); });
    GlobalDirector::GetInstance();
    Platform::Engine::Instance().StepFrames(2, 1.0f / 60.0f);
    const Json::JsonValue record = Json::JsonWrapper::Deserialize(R"({"V":6,"TutoDone":true,"RF":1})");
    GlobalDirector::Service<GameProgressService>()->Deserialize(*record.TryObject());
    // A 7 × 7 board of eight entries.
    FindData& data = *GlobalDirector::Service<CategoryService>()->GetCategoryData("Savanna")->m_findData;
    data.m_size = 7;
    data.m_tilesTable.clear();
    const std::pair<const char*, int> entries[] = {{"Giraffe", 5}, {"Elephant", 4}, {"Oryx", 4}, {"credits", 2},
                                                   {"premium", 1}, {"food", 2},     {"shard", 1}, {"Mine", 3}};
    for (const auto& [id, tiles] : entries) data.m_tilesTable[id] = FindData::TileData{100, tiles, 1};
    for (const char* name : {"Tag", "Exit"}) Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {});
    FindLocalDirector::RegisterScene();
    auto* scenes = GlobalDirector::Service<SceneService>();

    double slowest = 0, slowestCpu = 0, total = 0;
    int boards = 0;
    size_t tiles = 0;
    for (auto _ : state)
    {
        FindLocalDirector::s_categoryID = "Savanna";
        FindLocalDirector::s_nextSceneID = "Tag";
        FindLocalDirector::s_exitSceneID = "Exit";
        scenes->SwitchToScene("Find");
        // The frames before the tiles: scene load, controller, the tile set and its wait.
        for (int guard = 0; guard < 60 && !(Board() && Board()->State() == FindSceneController::k_stateIntro); ++guard)
            Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);
        // The frame in which the board is built.
        for (int guard = 0; guard < 30 && Board() && Board()->Tiles().empty(); ++guard)
        {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadMilliseconds();
            Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);
            if (Board() && !Board()->Tiles().empty())
            {
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                slowest = std::max(slowest, ms);
                slowestCpu = std::max(slowestCpu, ThreadMilliseconds() - cpuStart);
                total += ms;
                ++boards;
            }
        }
        tiles = Board() ? Board()->Tiles().size() : 0;
        scenes->SwitchToScene("Exit");
        Platform::Engine::Instance().StepFrames(3, 1.0f / 60.0f);
    }
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["slowest_frame_cpu_ms"] = slowestCpu;
    state.counters["mean_frame_ms"] = boards ? total / boards : 0;
    state.counters["tiles"] = static_cast<double>(tiles);
    Platform::Engine::Reset();
    GlobalDirector::ResetStatics();
    MetadataService::ClearDefaultLoaders();
    if (tiles != 49) state.SkipWithError("the board was not built");
}
BENCHMARK(BM_TrackBoardCreationFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
