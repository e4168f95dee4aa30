// The enclosure scene on a generated enclosure: 100 adults with 50
// visitors, ten droppings and a keeper, idle; one frame of 1/60 s
// headless, the same drawn offscreen at 1080 by 1920, and the build of
// that scene from its load to its idle state.
#include "support/ParkBenchFixture.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonDictionary.h"
#include "game/core/GameProgressService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryModel.h"
#include "game/world/EnclosureLocalDirector.h"
#include "game/world/characters/VisitorController.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/enclosure/EnclosureScenery.h"
#include "game/world/enclosure/EnclosureSceneController.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    constexpr int k_adults = 100;
    constexpr int k_visitors = 50;
    using Bench::k_frame;

    // A new park past its tutorial whose first enclosure holds 100 adults
    // (its maximum raised to match), ten droppings and a keeper.
    struct GeneratedEnclosure
    {
        static constexpr const char* k_id = "Savanna";

        Bench::ParkBenchFixture fixture{Bench::ParkBenchSetUp::Scene};

        GeneratedEnclosure()
        {
            fixture.Start<Bench::SceneServices, BankService, GameProgressService>();
            auto* progress = GlobalDirector::Service<GameProgressService>();
            GlobalDirector::Service<DazudodarUvevoro::FirstEncounterService>()->Deserialize(Json::JsonValue(Json::JsonDictionary{}));
            progress->Deserialize(Json::JsonDictionary{});
            progress->SetTutorialCompleted();
            // As after the record's read from the server data: the scene waits for it.
            progress->OnConnected();
            auto* animals = GlobalDirector::Service<AnimalService>();
            auto* categories = GlobalDirector::Service<CategoryService>();
            categories->GetCategoryData(k_id)->m_maxPopulation = k_adults;
            animals->AddAnimal("Giraffe", k_adults / 2 - animals->GetAnimalCount("Giraffe"));
            animals->AddAnimal("Elephant", k_adults - animals->GetAnimalCount(categories->GetCategoryData(k_id)->m_animals));
            categories->AddZookeeper(k_id);
            if (CategoryModel* model = categories->GetCategoryModel(k_id)) model->m_rentModel.m_droppings = 10;
            VisitorService::ResetStatics();
            EnclosureSceneController::ResetStatics();
            fixture.ResetAtEnd(&VisitorService::ResetStatics);
            fixture.ResetAtEnd(&EnclosureSceneController::ResetStatics);
            EnclosureScenery::RegisterScene();
            Platform::SceneManager::RegisterScene("EnclosureBenchEmpty", [](Platform::Scene&) {});
        }

        static EnclosureSceneController* Scene()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<EnclosureLocalDirector>();
            return director ? director->GetSceneController() : nullptr;
        }

        // The scene loaded and stepped to its idle state; false when it never got there.
        static bool Build()
        {
            EnclosureLocalDirector::s_categoryID = k_id;
            Platform::SceneManager::LoadSceneImmediate(DazudodarUvevoro::SceneIdentifiers::k_enclosure);
            for (int i = 0; i < 120; ++i)
            {
                if (EnclosureSceneController* scene = Scene(); scene && scene->InState(EnclosureSceneController::k_stateIdle)) return true;
                Platform::Engine::Instance().StepFrames(1, k_frame);
            }
            return false;
        }

        // Built, its visitors down to 50 and past every start: all walk.
        bool Idle()
        {
            if (!Build()) return false;
            VisitorService* visitors = Scene()->SceneVisitors();
            const auto crowd = visitors->Visitors();
            for (size_t i = k_visitors; i < crowd.size(); ++i) crowd[i]->Dispose();
            Platform::Engine::Instance().StepFrames(600, k_frame);
            return Scene() && Scene()->Animals().size() == static_cast<size_t>(k_adults) && visitors->VisitorCount() == k_visitors &&
                   Scene()->GetZookeeper();
        }
    };

    void BM_EnclosureIdleFrame(benchmark::State& state)
    {
        GeneratedEnclosure enclosure;
        if (!enclosure.Idle())
        {
            state.SkipWithError("the enclosure did not fill");
            return;
        }
        for (auto _ : state) Platform::Engine::Instance().StepFrames(1, k_frame);
        state.counters["adults"] = static_cast<double>(GeneratedEnclosure::Scene()->Animals().size());
        state.counters["visitors"] = GeneratedEnclosure::Scene()->SceneVisitors()->VisitorCount();
        state.counters["droppings"] = static_cast<double>(GeneratedEnclosure::Scene()->Droppings().size());
    }
    BENCHMARK(BM_EnclosureIdleFrame)->Unit(benchmark::kMicrosecond);

    void BM_EnclosureIdleFrameRenderedOffscreen(benchmark::State& state)
    {
        GeneratedEnclosure enclosure;
        std::string error;
        std::unique_ptr<Platform::Renderer> renderer = Platform::Renderer::CreateOffscreen(1080, 1920, error);
        if (!renderer || !enclosure.Idle())
        {
            state.SkipWithError(renderer ? "the enclosure did not fill" : error.c_str());
            return;
        }
        // Textures are made in the first frame and kept.
        renderer->Draw();
        int64_t drawn = 0;
        for (auto _ : state)
        {
            Platform::Engine::Instance().StepFrames(1, k_frame);
            renderer->Draw();
            drawn += renderer->LastStats().drawnPixels;
        }
        // The share of the picture drawn again in a frame.
        state.counters["drawn"] = static_cast<double>(drawn) / static_cast<double>(std::max<int64_t>(1, state.iterations())) / (1080.0 * 1920.0);
        state.counters["sprites"] = renderer->LastStats().worldSprites;
        renderer.reset();
    }
    BENCHMARK(BM_EnclosureIdleFrameRenderedOffscreen)->Unit(benchmark::kMillisecond);

    // From the load of the scene to its idle state: the environment, 100
    // adults, the keeper, the droppings, 100 visitors and the card.
    void BM_EnclosureSceneBuild(benchmark::State& state)
    {
        GeneratedEnclosure enclosure;
        for (auto _ : state)
        {
            if (!GeneratedEnclosure::Build())
            {
                state.SkipWithError("the scene never became idle");
                break;
            }
            state.PauseTiming();
            Platform::SceneManager::LoadSceneImmediate("EnclosureBenchEmpty");
            Platform::Engine::Instance().StepFrames(2, k_frame);
            state.ResumeTiming();
        }
    }
    BENCHMARK(BM_EnclosureSceneBuild)->Unit(benchmark::kMillisecond);
}
