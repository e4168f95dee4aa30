// The enclosure list's creation over a generated park of 66 built
// enclosures: the list makes one card a frame, and every one of those
// frames (the card's template, its fill, its controller and the list's
// layout) is timed. Aim: each frame under 2 ms.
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
#include "game/world/BiomeLocalDirector.h"
#include "game/world/biome/BiomeController.h"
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
    constexpr int k_enclosures = 66;

    class BiomeBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(BiomeBenchDirector, "Bench.BiomeBenchDirector")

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
        fs::path root = fs::temp_directory_path() / "murro-biome-bench";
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
                                                  [](Platform::GameObject& root) { root.AddComponent<BiomeBenchDirector>(); });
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
            BiomeLocalDirector::RegisterScene();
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
    double slowest = 0, total = 0, slowestCpu = 0;
    int frames = 0;
    size_t cards = 0;
    for (auto _ : state)
    {
        scenes->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_biome);
        for (int i = 0; i < 10 && !GeneratedPark::List(); ++i) Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);
        BiomeController* list = GeneratedPark::List();
        if (!list)
        {
            state.SkipWithError("the list did not open");
            break;
        }
        // Until every card is made, one card a frame.
        for (int guard = 0; guard < k_enclosures + 10 && !list->IsCreated(); ++guard)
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
        cards = list->Categories().size();
        scenes->UnloadScene(DazudodarUvevoro::SceneIdentifiers::k_biome, nullptr);
        Platform::Engine::Instance().StepFrames(2, 1.0f / 60.0f);
    }
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["slowest_frame_cpu_ms"] = slowestCpu;
    state.counters["mean_frame_ms"] = frames ? total / frames : 0;
    state.counters["cards"] = static_cast<double>(cards);
    if (cards != static_cast<size_t>(k_enclosures)) state.SkipWithError("not every enclosure got its card");
}
BENCHMARK(BM_EnclosureListCreationFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
