// The species album over a generated park of 50 reachable enclosures with
// 200 species: the album makes one card a frame, and every one of those
// frames (the card's template, its fill and the grid's layout) is timed,
// aim under 2 ms; then a sort pass (by id, by enclosure and by population,
// each over every card), aim under 1 ms.
#include "BenchFiles.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "game/activities/CeremonyService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/UpgradeService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"
#include "game/activities/CollectionLocalDirector.h"
#include "game/activities/album/CollectionController.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Application.h"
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
#include <filesystem>
#include <string>

using namespace Murro;
using namespace CoreFramework;
namespace fs = std::filesystem;

namespace
{
    constexpr int k_enclosures = 50;

    class AlbumBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(AlbumBenchDirector, "Bench.AlbumBenchDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<GameSettingsService>();
            m_serviceSupplier->RegisterService<TutorialService>();
            m_serviceSupplier->RegisterService<GameTransactionService>();
            m_serviceSupplier->RegisterService<GameUnlockableService>();
            m_serviceSupplier->RegisterService<AnimalService>();
            m_serviceSupplier->RegisterService<CategoryService>();
            m_serviceSupplier->RegisterService<VehicleService>();
            m_serviceSupplier->RegisterService<CeremonyService>();
            m_serviceSupplier->RegisterService<UpgradeService>();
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

    // This thread's CPU time: the figure other programs on the machine do not inflate.
    double ThreadMilliseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    using Bench::Quoted;
    using Bench::Write;

    struct GeneratedPark
    {
        fs::path root = fs::temp_directory_path() / "murro-album-bench";
        std::string previous;
        CategoryService* categories = nullptr;

        GeneratedPark()
        {
            Platform::Log::SetConsole(false);
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::Time::Reset(true);
            Platform::Time::SetNow(Platform::DateTime(2024, 5, 1, 12, 0, 0));
            previous = Platform::Application::ResourcesFolder();
            fs::remove_all(root);
            // The packaged resources the list's templates read (graphs, pictures) stay in reach.
            fs::create_directories(root);
            fs::copy(fs::path(previous) / "Animations", root / "Animations", fs::copy_options::recursive);
            Write(root / "Metadata/Vehicles/Land.json", R"({"Levels":[{}]})");
            for (int e = 0; e < k_enclosures; ++e)
            {
                std::string species;
                for (int s = 0; s < 4; ++s)
                {
                    const std::string id = "Species" + std::to_string(e * 4 + s);
                    Write(root / "Metadata/Animals" / (id + ".json"), "{\"Code\": " + Quoted("S" + std::to_string(e * 4 + s)) + "}");
                    species += (s ? "," : "") + Quoted(id);
                }
                Write(root / "Metadata/Categories" / ("Enclosure" + std::to_string(e) + ".json"),
                      "{\"Index\": " + std::to_string(e) + ", \"Code\": " + Quoted("C" + std::to_string(e)) +
                          ", \"Type\": \"Savanna\", \"Vehicle\": \"Land\", \"UnlockSeconds\": 60, \"Animals\": [" + species + "]}");
            }
            Platform::Application::SetResourcesFolder(root.string());
            MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
            MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
            MetadataService::SetDefaultLoader<VehicleData, VehicleDataLoader>();
            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<AlbumBenchDirector>(); });
            GlobalDirector::GetInstance();
            Platform::Engine::Instance().StepFrames(2, 1.0f / 60.0f);
            auto* progress = GlobalDirector::Service<GameProgressService>();
            const Json::JsonValue record = Json::JsonWrapper::Deserialize(R"({"V":6,"TutoDone":true,"RF":1})");
            progress->Deserialize(*record.TryObject());
            categories = GlobalDirector::Service<CategoryService>();
            for (int e = 0; e < k_enclosures; ++e)
            {
                const std::string id = "Enclosure" + std::to_string(e);
                if (!categories->IsCategoryUnlocked(id)) categories->UnlockCategory(id);
                categories->SetCategoryBuilt(id);
            }
            CollectionLocalDirector::RegisterScene();
            Platform::SceneManager::RegisterScene("Park", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Park");
        }

        ~GeneratedPark()
        {
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            MetadataService::ClearDefaultLoaders();
            Platform::Application::SetResourcesFolder(previous);
            std::error_code ec;
            fs::remove_all(root, ec);
        }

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
    double slowest = 0, total = 0, slowestCpu = 0;
    int frames = 0;
    size_t cards = 0;
    for (auto _ : state)
    {
        scenes->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_collection);
        for (int i = 0; i < 10 && !GeneratedPark::Album(); ++i) Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);
        CollectionController* album = GeneratedPark::Album();
        if (!album)
        {
            state.SkipWithError("the album did not open");
            break;
        }
        // Until every card is made, one card a frame.
        for (int guard = 0; guard < k_enclosures * 4 + 10 && !album->AreSortOptionsRegistered(); ++guard)
        {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadMilliseconds();
            Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            slowestCpu = std::max(slowestCpu, ThreadMilliseconds() - cpuStart);
            slowest = std::max(slowest, ms);
            total += ms;
            ++frames;
        }
        cards = album->Cards().size();
        scenes->UnloadScene(DazudodarUvevoro::SceneIdentifiers::k_collection, nullptr);
        Platform::Engine::Instance().StepFrames(2, 1.0f / 60.0f);
    }
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["slowest_frame_cpu_ms"] = slowestCpu;
    state.counters["mean_frame_ms"] = frames ? total / frames : 0;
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
        Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);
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
