// The field trip's rescues: one frame of the protect rescue while 40 or
// more predators walk (the engine's whole frame, physics reports
// included; 3 s of frames from the start, five times), and the tag rescue's circle query over 100 wild animals.
#include "support/ParkBenchFixture.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonDictionary.h"
#include "game/activities/trip/ProtectController.h"
#include "game/activities/trip/ProtectLocalDirector.h"
#include "game/activities/trip/RescueLocalDirector.h"
#include "game/activities/trip/TagController.h"
#include "game/activities/trip/TagLocalDirector.h"
#include "game/core/GameProgressService.h"
#include "game/model/CategoryData.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/WildController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    using Bench::k_frame;

    // A park past its tutorial, Savanna full enough for the hard patterns.
    struct TripPark
    {
        // Every opened rescue scene runs inside this fixture, so a TripPark has to outlive the
        // controllers taken from it.
        Bench::ParkBenchFixture fixture{Bench::ParkBenchSetUp::Scene};

        // The order matters: the services are started before they are looked up, and the
        // encounters and progress are filled before a benchmark opens a scene.
        TripPark()
        {
            fixture.Start<Bench::SceneServices, BankService, GameProgressService>();
            auto* progress = GlobalDirector::Service<GameProgressService>();
            auto* encounters = GlobalDirector::Service<DazudodarUvevoro::FirstEncounterService>();
            encounters->Deserialize(Json::JsonValue(Json::JsonDictionary{}));
            for (const char* step : {"Tutorial_Tagging", "Tutorial_TagFail", "Tutorial_Protecting"}) encounters->SetEncountered(step);
            progress->Deserialize(Json::JsonDictionary{});
            progress->SetTutorialCompleted();
            progress->OnConnected();
            // Clears what an earlier park left in the statics. It has to come before the two
            // assignments below, or it would wipe them. The same reset is handed to the fixture
            // for the end.
            RescueLocalDirector::ResetStatics();
            fixture.ResetAtEnd(&RescueLocalDirector::ResetStatics);
            RescueLocalDirector::s_categoryID = "Savanna";
            RescueLocalDirector::s_target = "Giraffe";
            TagLocalDirector::RegisterScene();
            ProtectLocalDirector::RegisterScene();
        }

        // Null when the scene has no rescue director, and also when the director has no controller
        // to give, so callers need only one check.
        static RescueController* Rescue()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<RescueLocalDirector>();
            return director ? director->GetController() : nullptr;
        }

        // Loads the scene and steps it until its controller is idle, for at most 120 frames, which
        // is two seconds at 180 frames to three seconds. The controller is looked up anew before
        // each step, as it may appear some frames after the load. Null means that it was not seen
        // idle in time.
        static RescueController* Open(const char* scene)
        {
            Platform::SceneManager::LoadSceneImmediate(scene);
            for (int i = 0; i < 120; ++i)
            {
                if (RescueController* rescue = Rescue(); rescue && rescue->InState(RescueController::k_stateIdle)) return rescue;
                Platform::Engine::Instance().StepFrames(1, k_frame);
            }
            return nullptr;
        }
    };

    void BM_ProtectFrame(benchmark::State& state)
    {
        TripPark park;
        // Giraffe is the target the park has set. The animals are added before the scene opens, so
        // they are there when the rescue is built.
        GlobalDirector::Service<AnimalService>()->AddAnimal("Giraffe", 10);
        // The cast gives null both for a failed opening and for a controller of another kind, so
        // the check below covers the two.
        auto* protect = dynamic_cast<ProtectController*>(TripPark::Open("Protect"));
        if (!protect || !protect->MainAnimal() || protect->Predators().size() < 40)
        {
            state.SkipWithError("no protect rescue with 40 predators");
            return;
        }
        // Out of every lane, so that the run goes on.
        protect->MainAnimal()->SetPosition({9, -2, 0});
        // The request and two frames stay outside the timing, so that the first measured frame is
        // already one of the running rescue.
        protect->OnStartRequested();
        Platform::Engine::Instance().StepFrames(2, k_frame);
        // Three seconds of walking: the nearest row is still above the lines at the end.
        for (auto _ : state) Platform::Engine::Instance().StepFrames(1, k_frame);
        state.counters["predators"] = static_cast<double>(protect->Predators().size());
        state.counters["passed"] = protect->DodgedCount();
    }
    // The count is fixed because the scene changes as it runs: 180 frames are the three seconds of
    // walking, and a count chosen by the library could run past them. Each repetition calls the
    // function again and so starts from a new park.
    BENCHMARK(BM_ProtectFrame)->Unit(benchmark::kMicrosecond)->Iterations(180)->Repetitions(5)->ReportAggregatesOnly(true);

    void BM_TagCircleQuery(benchmark::State& state)
    {
        TripPark park;
        // The check below takes exactly 100 animals, so the upper bound of this range has to be
        // exclusive. It is set before the scene opens.
        GlobalDirector::Service<CategoryService>()->GetCategoryData("Savanna")->m_tagData->m_targetRange = RangeInteger(100, 101);
        RescueController* tag = TripPark::Open("Tag");
        if (!tag || tag->Animals().size() != 100)
        {
            state.SkipWithError("no tag rescue with 100 animals");
            return;
        }
        // Nothing steps the engine after these frames, so every timed query sees the animals in
        // the same places.
        Platform::Engine::Instance().StepFrames(30, k_frame);
        // Half a unit above the first animal's position. The size check above guarantees that
        // there is a first one.
        const Platform::Vector3 aim = tag->Animals().front()->GetCharacterView()->GetGameObject().GetTransform().Position() + Platform::Vector3{0, 0.5f, 0};
        size_t found = 0;
        for (auto _ : state)
        {
            // The vector is built and freed in every round, so its allocation is part of the
            // measured time.
            std::vector<WildController*> circle = tag->GetAnimalsInCircle(aim, TagController::k_targetSize);
            found = circle.size();
            benchmark::DoNotOptimize(circle.data());
        }
        state.counters["animals"] = static_cast<double>(tag->Animals().size());
        state.counters["found"] = static_cast<double>(found);
    }
    BENCHMARK(BM_TagCircleQuery)->Unit(benchmark::kMicrosecond);
}
