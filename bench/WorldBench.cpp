// The park world's frame: 100 animals and 50 visitors walking among 40
// obstacles, with their step movement, graphs, physics sweep and depth
// sorting, one frame of 1/60 s headless; the same world drawn offscreen at
// 1080 by 1920; the park map's buildings with the bees, a 13-marcher
// parade and 50 visitors, headless and drawn; and the park map run as the program on a full park
// (--park scripts/play/full.park) and the park buildings' play run, their
// peak resident memory.
#include "BenchFiles.h"
#include "support/ChildProgram.h"
#include "framework/core/FactorySupplier.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "framework/data/BankService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/SceneService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryService.h"
#include "game/world/WorldArt.h"
#include "game/world/characters/AnimalController.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/park/EnvironmentView.h"
#include "game/world/park/ParkPrefabs.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameIdentifiers.h"
#include "game/meta/ParticleUtils.h"
#include "game/world/characters/ParadeItemView.h"
#include "game/world/park/BuildingFactory.h"
#include "game/world/park/FlagController.h"
#include "game/world/park/MapBuildingPrefabs.h"
#include "game/world/park/ParadeController.h"
#include "game/world/park/UnlockableView.h"
#include "game/world/park/VehicleFactory.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TileLayer.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>


using namespace Murro;
using namespace CoreFramework;
namespace fs = std::filesystem;

namespace
{
    // Builds a park world in this process and times its frames, stepped alone or stepped and
    // drawn, then runs the program as a child process to take its peak memory. WalkingWorld sets
    // up the global director, the scene, the lawn, the animals and the visitors; ParkMapWorld adds
    // buildings and a parade to it. Both rest on process-wide state (engine, clock, random
    // numbers, directors, loaders), so one world may stand at a time, and its destructor clears
    // that state for the next. The frame benchmarks ask Whole before timing, so a half-filled
    // world is reported and not measured.
    constexpr int k_animals = 100;
    constexpr int k_visitors = 50;
    constexpr int k_obstacles = 40;

    // Supplies the services that outlive a scene. WalkingWorld registers it as the template at the
    // default director path, and asks for the progress, category and animal services through
    // GlobalDirector.
    class WorldBenchGlobalDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(WorldBenchGlobalDirector, "Bench.WorldBenchGlobalDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<GameSettingsService>();
            m_serviceSupplier->RegisterService<AnimalService>();
            m_serviceSupplier->RegisterService<CategoryService>();
            m_serviceSupplier->RegisterService<SceneService>();
            m_serviceSupplier->RegisterService<MetadataService>();
            m_serviceSupplier->RegisterService<BankService>();
            m_serviceSupplier->RegisterService<GameProgressService>();
        }
    };

    class WorldBenchDirector : public LocalDirector
    {
    public:
        PLATFORM_TYPE(WorldBenchDirector, "Bench.WorldBenchDirector")

    protected:
        // What is registered here is what the worlds later ask this director for: the animal,
        // building and character factories and the visitor service. A factory missing here would
        // leave GetFactory without one to give.
        void OnRegisteringLocalServices() override
        {
            m_factorySupplier->RegisterFactory<CharacterFactory>();
            m_factorySupplier->RegisterFactory<AnimalFactory>();
            m_factorySupplier->RegisterFactory<BuildingFactory>();
            m_serviceSupplier->RegisterService<VisitorService>();
        }
    };

    // The park's rules over a new park, and a scene of 100 walking animals
    // and 50 visitors on a 24 by 24 lawn with 40 fences, seen by a camera
    // that takes in the whole of it.
    struct WalkingWorld
    {
        // Shared with the scene, so the destructor clears the list before it resets the engine.
        std::vector<std::shared_ptr<AnimalController>> animals;
        // Borrowed from the scene's director and used only while the world stands.
        VisitorService* visitors = nullptr;
        // The number Whole compares with, so that a world asked for fewer animals still counts as
        // full.
        int wanted = k_animals;

        // The order matters: old state is cleared, loaders and templates are registered, the
        // global director starts, the scene loads, and then the lawn is laid, since the animals
        // and visitors need places to stand.
        explicit WalkingWorld(int animalCount = k_animals) : wanted(animalCount)
        {
            Platform::Log::SetConsole(false);
            // The engine and the directors' statics may hold an earlier benchmark's world. They
            // are cleared before the clock, the random seed and the screen size are fixed, which
            // gives each run the same starting point.
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::Time::Reset(true);
            Platform::Time::SetNow(Platform::DateTime(2024, 5, 1, 12, 0, 0));
            Platform::Random::InitState(1);
            Platform::Screen::SetSize(1080, 1920);
            MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
            MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
            // Registered before GetInstance is called, so the template is in place when the
            // director is wanted.
            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<WorldBenchGlobalDirector>(); });
            GlobalDirector::GetInstance();
            Platform::Engine::Instance().StepFrames(2, 1.0f / 60.0f);
            // An empty record, so the park starts with nothing saved. The two frames before it
            // give the global director time to start its services.
            GlobalDirector::Service<GameProgressService>()->Deserialize(Json::JsonDictionary{});
            VisitorService::ResetStatics();
            ParkPrefabs::RegisterTemplates();
            // The scene's builder makes the local director, so the scene has to be registered
            // before it is loaded below.
            Platform::SceneManager::RegisterScene("WorldBench", [](Platform::Scene&) {
                Platform::GameObject::Create("WorldBenchDirector")->AddComponent<WorldBenchDirector>();
            });
            Platform::SceneManager::LoadSceneImmediate("WorldBench");
            WorldArt::SetUpLayers();
            auto* director = Platform::SceneManager::FindObjectOfType<WorldBenchDirector>();
            // The local director gets ready over a number of frames. This steps one at a time, ten
            // at most, and stops as soon as it is ready, because its factories and services are
            // used further down.
            for (int i = 0; i < 10 && !director->IsReady(); ++i) Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);

            Platform::GameObject* eye = Platform::GameObject::Create("Camera");
            eye->GetTransform().SetPosition({0, 0, -10});
            auto* camera = eye->AddComponent<Platform::Camera>();
            // Taken as half the view's height, this shows 43 units from top to bottom. On a screen
            // of 1080 by 1920 that is 43 * 1080 / 1920, about 24.2 units across, just over the
            // lawn's 24.
            camera->SetOrthographicSize(21.5f);
            camera->SetBackgroundColor({0.43f, 0.69f, 0.31f});

            auto* environment = Platform::GameObject::Create("Environment")->AddComponent<EnvironmentView>();
            auto* cells = Platform::GameObject::Create("Cells")->AddComponent<Platform::TileLayer>();
            // Cells from -12 to 11 both ways, 576 in all, centred on the origin. The one layer
            // serves as the spawning ground for visitors and animals alike.
            for (int y = -12; y < 12; ++y)
                for (int x = -12; x < 12; ++x) cells->SetTile({x, y, 0}, '#');
            EnvironmentView::Layers layers;
            layers.visitorSpawn = cells;
            layers.animalSpawn = cells;
            environment->SetLayers(layers);
            // Fences in rows across the lawn.
            for (int i = 0; i < k_obstacles; ++i)
            {
                Platform::GameObject* fence = Platform::GameObject::Create("Fence");
                // Five rows of eight, by whole-number division: fence 0 stands at (-10, -10),
                // fence 7 at (9.6, -10), fence 8 begins the next row at (-10, -5) and fence 39
                // ends at (9.6, 10). A fence is 1.6 wide and the next begins 2.8 further on, which
                // leaves gaps of 1.2 to walk through.
                fence->GetTransform().SetPosition({-10.0f + static_cast<float>(i % 8) * 2.8f, -10.0f + static_cast<float>(i / 8) * 5.0f, 0});
                auto* collider = fence->AddComponent<Platform::BoxCollider2D>();
                collider->SetSize({1.6f, 0.2f});
                // The layer marks the collider as an obstacle; the size alone would not tell it
                // from other colliders.
                collider->SetLayer(WorldArt::k_layerObstacles);
            }
            auto* factory = director->GetFactory<AnimalFactory>();
            const std::vector<std::string> species = {"Giraffe", "Elephant", "Oryx", "Polarbear", "Redpanda", "Dolphin", "Quokka", "Ladybird"};
            Platform::GameObject* herd = Platform::GameObject::Create("Animals");
            for (int i = 0; i < animalCount; ++i)
            {
                // Animals take visitor positions too, which works because both spawn layers are
                // the same cells. The layers have to be set before this is called.
                const Platform::Vector3 at = environment->GetVisitorPosition();
                // The eight species are dealt in turn, so of 100 animals the first four species
                // get 13 each and the others 12. An animal that can't be made is skipped, and
                // Whole then finds the herd short.
                if (auto animal = factory->CreateAnimalController(AnimalFactory::k_animalTemplatePath, species[i % species.size()], herd, at))
                    animals.push_back(std::move(animal));
            }
            visitors = director->GetService<VisitorService>();
            // The service is given its environment and the parent object before it is asked to
            // spawn.
            visitors->Initialise(environment, Platform::GameObject::Create("Visitors"));
            visitors->EnableBubbles();
            visitors->SpawnVisitors(k_visitors, "WorldBench", 1);
            // Past every start: all walk.
            Platform::Engine::Instance().StepFrames(600, 1.0f / 60.0f);
        }

        ~WalkingWorld()
        {
            // The animals are let go first, while the engine still has the scene they belong to.
            animals.clear();
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            VisitorService::ResetStatics();
            // Default loaders are kept for the whole process, so they would otherwise carry over
            // into the next benchmark.
            MetadataService::ClearDefaultLoaders();
        }

        // The pointer is tested before the count is read, so a missing visitor service makes the
        // world incomplete and does not crash.
        bool Whole() const { return animals.size() == static_cast<size_t>(wanted) && visitors && visitors->VisitorCount() == k_visitors; }
    };

    void BM_WorldFrameOfWalkingAnimalsAndVisitors(benchmark::State& state)
    {
        WalkingWorld world;
        if (!world.Whole())
        {
            state.SkipWithError("the world did not fill");
            return;
        }
        // The world walks on from one iteration to the next, so the time is an average over a
        // moving scene and not one frame repeated. The building of the world lies outside the loop
        // and is not timed.
        for (auto _ : state) Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);
        state.counters["animals"] = static_cast<double>(world.animals.size());
        state.counters["visitors"] = world.visitors->VisitorCount();
    }
    BENCHMARK(BM_WorldFrameOfWalkingAnimalsAndVisitors)->Unit(benchmark::kMicrosecond);

    void BM_WorldFrameRenderedOffscreen(benchmark::State& state)
    {
        WalkingWorld world;
        std::string error;
        // On failure the pointer is null and the reason is in error. The test below uses that to
        // choose its message: with a renderer in hand, it must be the world that is at fault.
        std::unique_ptr<Platform::Renderer> renderer = Platform::Renderer::CreateOffscreen(1080, 1920, error);
        if (!world.Whole() || !renderer)
        {
            state.SkipWithError(renderer ? "the world did not fill" : error.c_str());
            return;
        }
        // Textures are made in the first frame and kept.
        renderer->Draw();
        // Both the step and the drawing are timed, so the stepping alone has to be taken from the
        // headless benchmark to tell them apart.
        for (auto _ : state)
        {
            Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);
            renderer->Draw();
            benchmark::DoNotOptimize(renderer->LastStats());
        }
        // The renderer goes before the world's destructor resets the engine.
        renderer.reset();
    }
    BENCHMARK(BM_WorldFrameRenderedOffscreen)->Unit(benchmark::kMillisecond);

    // The park map's buildings in the walking world, less its animals: a
    // flag per enclosure pulsing through three species, the cashier, the
    // hive with 20 bees, the petting area, a vehicle per id, a ticket hut
    // and a vending machine, a 13-marcher parade hopping on its way, and the
    // 50 visitors.
    struct ParkMapWorld : WalkingWorld
    {
        // The flags belong to the derived part, so they are released before the base destructor
        // resets the engine. The marchers and bees below are plain pointers into the scene and are
        // not freed here.
        std::vector<std::shared_ptr<FlagController>> flags;
        std::vector<ParadeItemView*> marchers;
        Platform::ParticleSystem* bees = nullptr;

        // With zero animals the base still builds the lawn, the fences and the 50 visitors and
        // walks them for its 600 frames. The buildings and the parade come after that.
        ParkMapWorld() : WalkingWorld(0)
        {
            auto* director = Platform::SceneManager::FindObjectOfType<WorldBenchDirector>();
            auto* buildings = director->GetFactory<BuildingFactory>();
            auto* categories = GlobalDirector::Service<CategoryService>();
            auto* animalService = GlobalDirector::Service<AnimalService>();
            int column = 0;
            // Sets objects out in rows of eight from the upper left, 2.8 apart and 3 down per row.
            // The six pens, five buildings and six vehicles fill columns 0 to 16, so the last
            // stands at (-10, 2). A null object is passed over and uses up no place.
            auto place = [&column](Platform::GameObject* object) {
                if (!object) return;
                object->GetTransform().SetPosition({-10.0f + static_cast<float>(column % 8) * 2.8f, 8.0f - static_cast<float>(column / 8) * 3.0f, 0});
                ++column;
            };
            for (const char* id : {"Savanna", "Himalaya", "Arctic", "Reef", "Islands", "Meadow"})
            {
                // The enclosure is unlocked and its regulars added before its flag is made, so the
                // flag is set up over a park that already holds them.
                categories->UnlockCategory(id);
                if (auto data = categories->GetCategoryData(id))
                    for (const std::string& animal : data->m_regulars)
                    {
                        animalService->AddAnimal(animal, 1);
                        animalService->GetSpeciesModel(animal)->m_captured = 1;
                    }
                Platform::GameObject* pen = Platform::GameObject::Create(id);
                place(pen);
                flags.push_back(buildings->CreateFlag(MapBuildingPrefabs::BuildFlag(*pen, {0, 0}), id));
            }
            for (const char* path : {MapBuildingPrefabs::k_cashierPath, MapBuildingPrefabs::k_hivePath, MapBuildingPrefabs::k_pettingAreaPath,
                                     BuildingFactory::k_ticketHutPath, BuildingFactory::k_vendingMachinePath})
                place(Platform::Resources::Instantiate(path, nullptr));
            for (const char* vehicle : {"Land", "Air", "Sea", "Stargate", "Tiny", "Holiday"})
                place(Platform::Resources::Instantiate(StringFormat::Format(VehicleFactory::k_vehicleTemplatePath, vehicle), nullptr));
            if (Platform::GameObject* swarm = ParticleUtils::SpawnParticles(ParticleIdentifiers::k_bees, Platform::Vector3{0, 8, 0}))
                if ((bees = swarm->GetComponent<Platform::ParticleSystem>())) bees->SetMaxParticles(20);
            auto* people = director->GetFactory<CharacterFactory>();
            const std::vector<std::string> species = {"Giraffe", "Elephant", "Oryx", "Snowleopard", "Wildyak", "Redpanda", "Polarbear", "Arcticfox", "Quokka", "Kakapo"};
            for (int i = 0; i < 13; ++i)
            {
                // The type of the last argument picks the overload. Marcher 0 is made from the
                // number 0, marchers 1 to 10 from the ten species in order, and marchers 11 and 12
                // from the numbers 1 and 2.
                ParadeItemView* marcher = i == 0 ? people->CreateParadeActor(nullptr, 0)
                                          : i < 11 ? people->CreateParadeActor(nullptr, species[static_cast<size_t>(i - 1)])
                                                   : people->CreateParadeActor(nullptr, i - 10);
                if (!marcher) continue;
                // The marchers stand in a column 0.9 apart, from y -10 for the first to 0.8 for
                // the last, and all head for y 12 on the same line.
                marcher->GetGameObject().GetTransform().SetPosition({0, -10.0f + static_cast<float>(i) * 0.9f, 0});
                marcher->SetRoute({0, 12, 0});
                // Every third marcher has music: 0, 3, 6, 9 and 12.
                marcher->EnableMusic(i % 3 == 0);
                marchers.push_back(marcher);
            }
            // Two seconds of frames, so the parade is under way and the bees are out before
            // anything is timed.
            Platform::Engine::Instance().StepFrames(120, 1.0f / 60.0f);
        }

        // Hides the base's test, since this world has no animals to count and is judged by its
        // parade, flags, bees and visitors.
        bool Whole() const { return marchers.size() == 13 && flags.size() == 6 && bees && visitors && visitors->VisitorCount() == k_visitors; }
        // A marcher hops, as the parade has them do every 0.2 to 0.4 s.
        void Hop(int frame) { marchers[static_cast<size_t>(frame) % marchers.size()]->Jump(); }
    };

    void BM_ParkMapFrameWithItsBuildingsAndAParade(benchmark::State& state)
    {
        ParkMapWorld world;
        if (!world.Whole())
        {
            state.SkipWithError("the park map did not fill");
            return;
        }
        int frame = 0;
        for (auto _ : state)
        {
            // One hop in 18 frames is one in 0.3 s, the middle of the parade's range. The frame
            // number also picks the marcher: 18 gives number 5, 36 number 10, 54 number 2. As 18
            // and 13 share no factor, each of the 13 hops once in 13 turns.
            if (++frame % 18 == 0) world.Hop(frame);
            Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);
        }
        state.counters["marchers"] = static_cast<double>(world.marchers.size());
        state.counters["bees"] = world.bees->AliveCount();
    }
    BENCHMARK(BM_ParkMapFrameWithItsBuildingsAndAParade)->Unit(benchmark::kMicrosecond);

    void BM_ParkMapFrameWithItsBuildingsRenderedOffscreen(benchmark::State& state)
    {
        ParkMapWorld world;
        std::string error;
        std::unique_ptr<Platform::Renderer> renderer = Platform::Renderer::CreateOffscreen(1080, 1920, error);
        if (!world.Whole() || !renderer)
        {
            state.SkipWithError(renderer ? "the park map did not fill" : error.c_str());
            return;
        }
        // This first drawing makes the textures, so their cost stays out of the timing.
        renderer->Draw();
        int frame = 0;
        for (auto _ : state)
        {
            if (++frame % 18 == 0) world.Hop(frame);
            Platform::Engine::Instance().StepFrames(1, 1.0f / 60.0f);
            renderer->Draw();
            benchmark::DoNotOptimize(renderer->LastStats());
        }
        renderer.reset();
    }
    BENCHMARK(BM_ParkMapFrameWithItsBuildingsRenderedOffscreen)->Unit(benchmark::kMillisecond);


    // The program on a fresh folder given the full park of the play scripts
    // (scripts/play/full.park: every enclosure built and full, every
    // vehicle owned): the terms, the map's welcome answered, the album and back,
    // the statistics, a screenshot.
    void BM_ParkMapOnAFullParkPeakMemory(benchmark::State& state)
    {
        const fs::path root = fs::temp_directory_path() / "murro-world-bench";
        // The folder's name is fixed, so what a broken-off run left behind is removed first.
        fs::remove_all(root);
        // The welcome of a park past its tutorial: the hive's bee, the
        // game's news (declined), the album's quest, the ranking story with
        // the statistics.
        std::string answers;
        // Sixteen rounds of three taps, each followed by a wait of 15, come to 720 frames of
        // waiting. Cancel is tried before Confirm, so a popup that offers both is declined. A
        // tap-if is for buttons that may not be there, as the number of popups is not counted.
        for (int i = 0; i < 16; ++i) answers += "tap-if CancelButton\nwait 15\ntap-if ConfirmButton\nwait 15\ntap-if DialogueTap\nwait 15\n";
        Bench::Write(root / "play.txt", "wait-for GamePrivacyNotice|PopupPrivacyNotice 4000\ntap-if AgreeToggle\ntap ConfirmButton\n"
                                        "wait-for ParkMapTitle 4000\nwait 300\n" +
                                            answers + "tap AlbumButton\nwait-for CollectionClose\nwait 30\ntap CollectionClose\nwait 120\n" +
                                            "tap StatsButton\nwait 120\nscreenshot " + (root / "map.png").string() + "\nquit\n");
        double peak = 0;
        for (auto _ : state)
        {
            // Each iteration starts from an empty data folder, since a saved park would make the
            // next run a different one.
            fs::remove_all(root / "data");
            // The seed is fixed to make the runs alike. A run with no result gives -1, which no
            // real peak can be, and is taken as a failure below.
            const double run = Bench::PeakMegabytes({MURRO_PROGRAM, "--headless", "--fast", "--seed", "1", "--data", (root / "data").string(),
                                                     "--park", std::string(MURRO_SOURCE_DIR) + "/scripts/play/full.park", "--script",
                                                     (root / "play.txt").string()},
                                                    root.string())
                                   .value_or(-1);
            if (run < 0)
            {
                // The loop has to be left after an error is reported, as the library asks.
                state.SkipWithError("the program did not run the map to its end");
                break;
            }
            // The largest peak is kept, not the mean, since the figure is an upper bound on what
            // was seen.
            peak = std::max(peak, run);
        }
        state.counters["peak_MB"] = peak;
        // With an error code given, a folder that can't be removed does not throw and the result
        // is kept.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The count is fixed because each iteration is a whole run of the program. The time shown is
    // that of the run; the memory is in the peak_MB counter.
    BENCHMARK(BM_ParkMapOnAFullParkPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
    // A play run of scripts/play/NAME on its park, its pictures sent to
    // the bench's own folder: the largest peak over the iterations.
    void PlayRunPeakMemory(benchmark::State& state, const std::string& name, const std::vector<std::string>& more)
    {
        // The name is part of the folder, so the two play runs don't share files.
        const fs::path root = fs::temp_directory_path() / ("murro-" + name + "-bench");
        fs::remove_all(root);
        const std::string source = MURRO_SOURCE_DIR;
        std::ifstream in(source + "/scripts/play/" + name, std::ios::binary);
        // The extra brackets round the first argument are needed: without them this line would
        // declare a function and not read the file.
        std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string pictures = "docs/" + name;
        // Only the five characters of "docs/" are replaced and the name after them stays, so
        // docs/album becomes murro-album-bench/album under the temporary folder. The search goes
        // on from the same place and finds the next mention.
        for (size_t at = script.find(pictures); at != std::string::npos; at = script.find(pictures, at))
            script.replace(at, 5, root.string() + "/");
        Bench::Write(root / "play.txt", script);
        double peak = 0;
        for (auto _ : state)
        {
            fs::remove_all(root / "data");
            // Built anew in each iteration, because the caller's own arguments and then the script
            // are added to its end.
            std::vector<std::string> arguments{MURRO_PROGRAM, "--headless", "--fast", "--seed", "1", "--data", (root / "data").string(), "--park",
                                               source + "/scripts/play/" + name + ".park"};
            arguments.insert(arguments.end(), more.begin(), more.end());
            arguments.insert(arguments.end(), {"--script", (root / "play.txt").string()});
            const double run = Bench::PeakMegabytes(arguments, root.string()).value_or(-1);
            if (run < 0)
            {
                state.SkipWithError("the program did not play the run to its end");
                break;
            }
            peak = std::max(peak, run);
        }
        state.counters["peak_MB"] = peak;
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The park buildings' play run (scripts/play/park-buildings with its
    // park and 50 gems): the cashier, the hive's harvest, a parade, the
    // animal of the day's ceremony, the list from the jeep, the building's
    // time skipped and the opening ceremony into the new enclosure.
    void BM_ParkBuildingsPlayRunPeakMemory(benchmark::State& state) { PlayRunPeakMemory(state, "park-buildings", {"--bank", "premium=50"}); }
    BENCHMARK(BM_ParkBuildingsPlayRunPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

    // The species album's play run (scripts/play/album on the full park of
    // scripts/play/album.park): its 200 cards made, sorted, filtered and a
    // card's information, with its three screenshots. Aim: under 100 MB.
    void BM_AlbumPlayRunPeakMemory(benchmark::State& state) { PlayRunPeakMemory(state, "album", {}); }
    // This run passes no arguments of its own, so it starts with what its park file gives it.
    BENCHMARK(BM_AlbumPlayRunPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
}
