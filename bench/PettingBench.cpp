// The petting zoo with 20 animals and 40 visitors, idle: one frame of
// 1/60 s headless. The zoo's three packaged animals, with 17 more goats
// from the scene's factory walking the meadow beside them, and the crowd
// raised to 40.
#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonDictionary.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "game/activities/petting/PettingController.h"
#include "game/activities/petting/PettingLocalDirector.h"
#include "game/activities/petting/PettingSceneController.h"
#include "game/activities/petting/PettingSceneView.h"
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
#include "game/model/PettingData.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/PettingService.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/park/EnvironmentView.h"
#include "overlay/core/EnergyService.h"
#include "overlay/core/FirstEncounterService.h"
#include "overlay/core/InventoryService.h"
#include "overlay/core/LocalSaveService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    constexpr int k_animals = 20;
    constexpr int k_visitors = 40;
    constexpr float k_frame = 1.0f / 60.0f;

    class PettingBenchGlobalDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(PettingBenchGlobalDirector, "Bench.PettingBenchGlobalDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<GameSettingsService>();
            m_serviceSupplier->RegisterService<TutorialService>();
            m_serviceSupplier->RegisterService<ChallengeService>();
            m_serviceSupplier->RegisterService<AnimalService>();
            m_serviceSupplier->RegisterService<CategoryService>();
            m_serviceSupplier->RegisterService<SceneService>();
            m_serviceSupplier->RegisterService<SaveService>();
            m_serviceSupplier->RegisterService<TaskSchedulerService>();
            m_serviceSupplier->RegisterService<PopupService>();
            m_serviceSupplier->RegisterService<InputService>();
            m_serviceSupplier->RegisterService<MetadataService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::MetricsService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::AchievementService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::LocalNotificationService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::InventoryService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::EnergyService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::FirstEncounterService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::LocalSaveService>();
            m_serviceSupplier->RegisterService<BankService>();
            m_serviceSupplier->RegisterService<PettingService>();
            m_serviceSupplier->RegisterService<GameTransactionService>();
            m_serviceSupplier->RegisterService<GameProgressService>();
        }
    };

    struct BusyZoo
    {
        BusyZoo()
        {
            Platform::Log::SetConsole(false);
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::Time::Reset(true);
            Platform::Time::SetNow(Platform::DateTime(2024, 5, 1, 12, 0, 0));
            Platform::Random::InitState(1);
            Platform::Screen::SetSize(1080, 1920);
            MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
            MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
            MetadataService::SetDefaultLoader<PettingData, PettingDataLoader>();
            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<PettingBenchGlobalDirector>(); });
            GlobalDirector::GetInstance();
            Platform::Engine::Instance().StepFrames(2, k_frame);
            auto* progress = GlobalDirector::Service<GameProgressService>();
            GlobalDirector::Service<DazudodarUvevoro::FirstEncounterService>()->Deserialize(Json::JsonValue(Json::JsonDictionary{}));
            progress->Deserialize(Json::JsonDictionary{});
            progress->SetTutorialCompleted();
            progress->OnConnected();
            auto* petting = GlobalDirector::Service<PettingService>();
            for (const auto& animal : petting->GetAnimals()) petting->UnlockAnimal(animal->m_id);
            VisitorService::ResetStatics();
            PettingSceneController::ResetStatics();
            // The greeting is over: nothing waits on a popup.
            PettingSceneController::s_shownGreetings = true;
            PettingLocalDirector::RegisterScene();
        }

        ~BusyZoo()
        {
            for (const auto& goat : m_extra) goat->Dispose();
            m_extra.clear();
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            VisitorService::ResetStatics();
            PettingSceneController::ResetStatics();
            PettingLocalDirector::ResetStatics();
            MetadataService::ClearDefaultLoaders();
        }

        static PettingSceneController* Scene()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<PettingLocalDirector>();
            return director ? director->GetSceneController() : nullptr;
        }

        // Built, filled to 20 animals and 40 visitors and past every start.
        bool Idle()
        {
            Platform::SceneManager::LoadSceneImmediate(DazudodarUvevoro::SceneIdentifiers::k_petting);
            for (int i = 0; i < 120 && !(Scene() && Scene()->InState(PettingSceneController::k_stateIdle)); ++i)
                Platform::Engine::Instance().StepFrames(1, k_frame);
            PettingSceneController* scene = Scene();
            auto* director = Platform::SceneManager::FindObjectOfType<PettingLocalDirector>();
            PettingSceneView* view = scene ? scene->GetSceneView() : nullptr;
            AnimalFactory* factory = director ? director->GetFactory<AnimalFactory>() : nullptr;
            if (!view || !factory || !view->Environment()) return false;
            std::vector<Platform::Vector3> cells = view->Environment()->GetAnimalPositions();
            for (size_t i = scene->Animals().size(); i < static_cast<size_t>(k_animals) && i < cells.size(); ++i)
                if (auto goat = factory->CreatePettingController("Goat", view->AnimalsHolder(), cells[i])) m_extra.push_back(goat);
            VisitorService* visitors = scene->SceneVisitors();
            visitors->SpawnVisitors(k_visitors - visitors->VisitorCount(), DazudodarUvevoro::SceneIdentifiers::k_petting, 1.0f);
            Platform::Engine::Instance().StepFrames(600, k_frame);
            return AnimalCount() == k_animals && visitors->VisitorCount() == k_visitors;
        }

        int AnimalCount() const { return static_cast<int>(Scene()->Animals().size() + m_extra.size()); }

        std::vector<std::shared_ptr<PettingController>> m_extra;
    };

    void BM_PettingZooFrame(benchmark::State& state)
    {
        BusyZoo zoo;
        if (!zoo.Idle())
        {
            state.SkipWithError("the zoo did not fill");
            return;
        }
        for (auto _ : state) Platform::Engine::Instance().StepFrames(1, k_frame);
        state.counters["animals"] = zoo.AnimalCount();
        state.counters["visitors"] = BusyZoo::Scene()->SceneVisitors()->VisitorCount();
        state.counters["droppings"] = static_cast<double>(BusyZoo::Scene()->Droppings().size());
    }
    BENCHMARK(BM_PettingZooFrame)->Unit(benchmark::kMicrosecond);
}
