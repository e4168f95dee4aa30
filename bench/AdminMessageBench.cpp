// An admin message that fast-tracks the last enclosure of a generated park
// of 66 enclosures on one vehicle: every enclosure unlocked, built, filled
// to its population of 10 and given its 10 release draws, and the tutorial
// completed. Each iteration starts from the same new park. Aim: under 20 ms.
#include "BenchFiles.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/MessageAdminHandler.h"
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

    class AdminBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(AdminBenchDirector, "Bench.AdminBenchDirector")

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
        fs::path root = fs::temp_directory_path() / "murro-admin-bench";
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
                                 ", \"Vehicle\": \"Land\", \"MaxPopulation\": 10, \"Animals\": [" + species + "]}");
            }
            Platform::Application::SetResourcesFolder(root.string());
            MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
            MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<AdminBenchDirector>(); });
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
