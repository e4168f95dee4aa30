// The debug panel's fill of a generated park of 66 built enclosures of three
// species each (and their mythical forms): every enclosure to its population
// of 10 with animals of random species, then to its 5 babies of its
// discovered regular species. Each iteration starts from the same park with
// every enclosure built and empty. Aim: under 20 ms.
#include "BenchFiles.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/debug/DebugMenuView.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryService.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace Murro;
using namespace CoreFramework;
namespace fs = std::filesystem;

namespace
{
    constexpr int k_enclosures = 66;
    constexpr int k_speciesPerEnclosure = 3;
    constexpr int k_population = 10;
    constexpr int k_babies = 5;

    class DebugBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(DebugBenchDirector, "Bench.DebugBenchDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<GameSettingsService>();
            m_serviceSupplier->RegisterService<TutorialService>();
            m_serviceSupplier->RegisterService<AnimalService>();
            m_serviceSupplier->RegisterService<CategoryService>();
            m_serviceSupplier->RegisterService<MetadataService>();
            m_serviceSupplier->RegisterService<GameProgressService>();
        }
    };

    struct GeneratedPark
    {
        fs::path root = fs::temp_directory_path() / "murro-debug-panel-bench";
        std::string previous;
        GameProgressService* progress = nullptr;
        CategoryService* categories = nullptr;
        AnimalService* animals = nullptr;

        GeneratedPark()
        {
            Platform::Log::SetConsole(false);
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::Time::Reset(true);
            Platform::Time::SetNow(Platform::DateTime(2024, 5, 1, 12, 0, 0));
            previous = Platform::Application::ResourcesFolder();
            fs::remove_all(root);
            for (int e = 0; e < k_enclosures; ++e)
            {
                std::string species;
                for (int s = 0; s < k_speciesPerEnclosure; ++s)
                {
                    const std::string id = "Species" + std::to_string(e) + "_" + std::to_string(s);
                    const std::string code = Bench::Quoted("S" + std::to_string(e) + "_" + std::to_string(s));
                    Bench::Write(root / "Metadata/Animals" / (id + ".json"), "{\"Code\": " + code + "}");
                    Bench::Write(root / "Metadata/Animals" / (id + "+.json"), "{\"Code\": " + code + "}");
                    species += (s ? "," : "") + Bench::Quoted(id);
                }
                Bench::Write(root / "Metadata/Categories" / ("Enclosure" + std::to_string(e) + ".json"),
                             "{\"Index\": " + std::to_string(e) + ", \"Code\": " + Bench::Quoted("C" + std::to_string(e)) +
                                 ", \"Vehicle\": \"Land\", \"MaxPopulation\": " + std::to_string(k_population) +
                                 ", \"MaxBabies\": " + std::to_string(k_babies) + ", \"Animals\": [" + species + "]}");
            }
            Platform::Application::SetResourcesFolder(root.string());
            MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
            MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<DebugBenchDirector>(); });
            GlobalDirector::GetInstance();
            Platform::Engine::Instance().StepFrames(2, 1.0f / 60.0f);
            progress = GlobalDirector::Service<GameProgressService>();
            categories = GlobalDirector::Service<CategoryService>();
            animals = GlobalDirector::Service<AnimalService>();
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
