// The petting zoo with 20 animals and 40 visitors, idle: one frame of
// 1/60 s headless. The zoo's three packaged animals, with 17 more goats
// from the scene's factory walking the meadow beside them, and the crowd
// raised to 40.
#include "support/ParkBenchFixture.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonDictionary.h"
#include "game/activities/petting/PettingController.h"
#include "game/activities/petting/PettingLocalDirector.h"
#include "game/activities/petting/PettingSceneController.h"
#include "game/activities/petting/PettingSceneView.h"
#include "game/core/GameProgressService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/PettingData.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/PettingService.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/park/EnvironmentView.h"
#include "overlay/core/LocalSaveService.h"
#include "overlay/core/SceneIdentifiers.h"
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
    using Bench::k_frame;

    // Puts up the whole zoo for one benchmark run. The constructor starts the services and sets
    // the player's state, Idle() then loads the scene and fills it, and the destructor lets go of
    // what Idle() added.
    struct BusyZoo
    {
        // Declared before m_extra, so it is destroyed after it: the goats are gone before the
        // fixture ends.
        Bench::ParkBenchFixture fixture{Bench::ParkBenchSetUp::Scene};

        BusyZoo()
        {
            MetadataService::SetDefaultLoader<PettingData, PettingDataLoader>();
            fixture.Start<Bench::SceneServices, DazudodarUvevoro::LocalSaveService, BankService, PettingService, GameTransactionService,
                          GameProgressService>();
            auto* progress = GlobalDirector::Service<GameProgressService>();
            // Both services start from empty records, so the run does not depend on saved
            // progress. The completed tutorial is set after Deserialize, on top of the empty
            // record.
            GlobalDirector::Service<DazudodarUvevoro::FirstEncounterService>()->Deserialize(Json::JsonValue(Json::JsonDictionary{}));
            progress->Deserialize(Json::JsonDictionary{});
            progress->SetTutorialCompleted();
            progress->OnConnected();
            auto* petting = GlobalDirector::Service<PettingService>();
            for (const auto& animal : petting->GetAnimals()) petting->UnlockAnimal(animal->m_id);
            VisitorService::ResetStatics();
            PettingSceneController::ResetStatics();
            // The fixture is handed these resets to run at its end, so that static state does not
            // pass from this zoo to the next benchmark in the process.
            for (void (*reset)() : {&VisitorService::ResetStatics, &PettingSceneController::ResetStatics, &PettingLocalDirector::ResetStatics})
                fixture.ResetAtEnd(reset);
            // The greeting is over: nothing waits on a popup.
            PettingSceneController::s_shownGreetings = true;
            PettingLocalDirector::RegisterScene();
        }

        // The body runs before any member is destroyed, so the goats are disposed while the
        // fixture still stands.
        ~BusyZoo()
        {
            for (const auto& goat : m_extra) goat->Dispose();
            m_extra.clear();
        }

        // Looks the director up afresh on each call and gives null while there is none, which the
        // wait in Idle() relies on. AnimalCount() and the counters use the result unchecked, so
        // they may be called only once Idle() has found the scene.
        static PettingSceneController* Scene()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<PettingLocalDirector>();
            return director ? director->GetSceneController() : nullptr;
        }

        // Built, filled to 20 animals and 40 visitors and past every start.
        bool Idle()
        {
            Platform::SceneManager::LoadSceneImmediate(DazudodarUvevoro::SceneIdentifiers::k_petting);
            // Waits at most 120 frames, two seconds of game time, and stops at the first frame
            // that finds the scene idle.
            for (int i = 0; i < 120 && !(Scene() && Scene()->InState(PettingSceneController::k_stateIdle)); ++i)
                Platform::Engine::Instance().StepFrames(1, k_frame);
            PettingSceneController* scene = Scene();
            auto* director = Platform::SceneManager::FindObjectOfType<PettingLocalDirector>();
            PettingSceneView* view = scene ? scene->GetSceneView() : nullptr;
            AnimalFactory* factory = director ? director->GetFactory<AnimalFactory>() : nullptr;
            if (!view || !factory || !view->Environment()) return false;
            std::vector<Platform::Vector3> cells = view->Environment()->GetAnimalPositions();
            // Starts at the number of animals already there, so the first cells are left to them:
            // with 3 animals, i runs from 3 to 19 and adds 17 goats. Too few cells or a failed
            // creation leaves the total short, and the count at the end of Idle() then returns
            // false.
            for (size_t i = scene->Animals().size(); i < static_cast<size_t>(k_animals) && i < cells.size(); ++i)
                if (auto goat = factory->CreatePettingController("Goat", view->AnimalsHolder(), cells[i])) m_extra.push_back(goat);
            VisitorService* visitors = scene->SceneVisitors();
            // Asks only for the difference: with 4 visitors present it spawns 36.
            visitors->SpawnVisitors(k_visitors - visitors->VisitorCount(), DazudodarUvevoro::SceneIdentifiers::k_petting, 1.0f);
            // Ten seconds of game time pass before the counts are taken, so they describe the
            // settled zoo.
            Platform::Engine::Instance().StepFrames(600, k_frame);
            return AnimalCount() == k_animals && visitors->VisitorCount() == k_visitors;
        }

        // The sum is right only while the factory's goats stay out of the scene's own list; a goat
        // in both would count twice.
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
        // The counters are read after the timed loop, so they show what the zoo held at the end of
        // the run.
        state.counters["animals"] = zoo.AnimalCount();
        state.counters["visitors"] = BusyZoo::Scene()->SceneVisitors()->VisitorCount();
        state.counters["droppings"] = static_cast<double>(BusyZoo::Scene()->Droppings().size());
    }
    BENCHMARK(BM_PettingZooFrame)->Unit(benchmark::kMicrosecond);
}
