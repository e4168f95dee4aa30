// The kernel's per-frame costs: a director with 40 services, a scene with
// 1,000 controllers, and the raise of an event with 100 subscribers, against
// a plain virtual call over objects of one class as the yardstick.
#include "framework/core/ControllerService.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

using namespace CoreFramework;

namespace
{
    int g_sink = 0;

    struct Plain
    {
        virtual ~Plain() = default;
        virtual void Update() { ++g_sink; }
    };

    // Never in the yardstick's list: it only keeps the compiler from proving
    // that every Plain is exactly a Plain and calling Update directly.
    struct OtherPlain : Plain
    {
        void Update() override { g_sink += 2; }
    };

    class CountingController : public Controller
    {
    public:
        using Controller::Controller;
        void Update() override { ++g_sink; }
    };

    template <int N>
    class BenchService : public Service
    {
    public:
        PLATFORM_TYPE(BenchService, "Bench.Service")
        void ServiceUpdate() override { ++g_sink; }
    };

    template <int... N>
    void RegisterAll(ServiceSupplier& services, std::integer_sequence<int, N...>)
    {
        (services.RegisterService<BenchService<N>>(), ...);
    }

    class BenchGlobalDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(BenchGlobalDirector, "Bench.GlobalDirector")

    protected:
        void OnStartAddServicesState() override { RegisterAll(*m_serviceSupplier, std::make_integer_sequence<int, 40>()); }
    };

    class BenchSceneDirector : public LocalDirector
    {
    public:
        PLATFORM_TYPE(BenchSceneDirector, "Bench.SceneDirector")
    };

    // Boots a global director with 40 services and a scene director with the
    // given number of controllers.
    struct World
    {
        std::vector<std::shared_ptr<CountingController>> controllers;
        BenchSceneDirector* scene = nullptr;

        explicit World(int controllerCount)
        {
            Platform::Log::SetConsole(false);
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::Time::Reset(true);
            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<BenchGlobalDirector>(); });
            Platform::SceneManager::RegisterScene("Bench", [this](Platform::Scene&) {
                scene = Platform::GameObject::Create("Director")->AddComponent<BenchSceneDirector>();
            });
            Platform::SceneManager::LoadSceneImmediate("Bench");
            Platform::Engine::Instance().StepFrames(4);
            for (int i = 0; i < controllerCount; ++i) controllers.push_back(Controller::Create<CountingController>(scene));
        }

        ~World()
        {
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
        }
    };
}

// The yardstick: 1,000 heap objects of one class called through their base,
// as the controller service calls its controllers (one class in the
// benchmarks below), so that the branch predictor sees the same single target.
static void BM_PlainVirtualCall1000(benchmark::State& state)
{
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < 1000; ++i) objects.push_back(std::make_unique<Plain>());
    benchmark::DoNotOptimize(std::make_unique<OtherPlain>().get());
    for (auto _ : state)
    {
        for (auto& object : objects)
        {
            benchmark::DoNotOptimize(object.get());
            object->Update();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlainVirtualCall1000);

// The controller service's pass alone: the kernel's own cost per controller.
static void BM_ControllerServiceUpdate1000(benchmark::State& state)
{
    World world(1000);
    ControllerService* service = world.scene->GetControllerService();
    for (auto _ : state)
    {
        service->ServiceUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ControllerServiceUpdate1000);

// A whole engine frame: 40 global services, the scene director and its 1,000 controllers.
static void BM_Frame40Services1000Controllers(benchmark::State& state)
{
    World world(1000);
    Platform::Engine& engine = Platform::Engine::Instance();
    for (auto _ : state) engine.Step();
}
BENCHMARK(BM_Frame40Services1000Controllers);

namespace
{
    struct Listener
    {
        int count = 0;
        void OnRaised(int value) { count += value; }
    };
}

static void BM_EventRaise100Subscribers(benchmark::State& state)
{
    std::vector<Listener> listeners(100);
    Platform::Event<int> event;
    for (auto& listener : listeners) event.Add(&listener, &Listener::OnRaised);
    for (auto _ : state) event.Invoke(1);
    benchmark::DoNotOptimize(listeners[0].count);
}
BENCHMARK(BM_EventRaise100Subscribers);
