// The player-data chain against the local back-end: the main-thread cost of
// one write to the server data store and of one write of its cache file while
// the user record holds about 1 MB, and one upload and one download of that
// record as the player's file over the loopback endpoint.
#include "framework/core/GlobalDirector.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "framework/data/SaveService.h"
#include "overlay/core/CloudScriptService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/PlayfabFileDownloader.h"
#include "overlay/core/PlayfabFileUploader.h"
#include "overlay/core/ServerDataService.h"
#include "platform/backend/LocalBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <time.h>

using namespace CoreFramework;
using namespace DazudodarUvevoro;
using Json::JsonArray;
using Json::JsonDictionary;
using Json::JsonValue;
namespace fs = std::filesystem;

namespace
{
    class DataBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(DataBenchDirector, "Bench.DataBenchDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<SaveService>();
            m_serviceSupplier->RegisterService<TaskSchedulerService>();
            m_serviceSupplier->RegisterService<ServerDataService>();
            m_serviceSupplier->RegisterService<CloudScriptService>();
            m_serviceSupplier->RegisterService<ConnectionService>();
            m_serviceSupplier->RegisterService<LoginService>();
        }
    };

    // A record of about `bytes` bytes of JSON text: objects of a few typed
    // members, as the game's records are.
    JsonDictionary MakeRecord(size_t bytes, const std::string& prefix)
    {
        JsonDictionary record;
        size_t size = 2;
        for (int i = 0; size < bytes; ++i)
        {
            JsonDictionary item{{"ID", prefix + std::to_string(i)}, {"Level", i % 17}, {"Owned", i % 3 == 0},
                                {"Until", "2024/05/01-12:00:00"}, {"Rate", 0.25 * i}, {"Tags", JsonArray{JsonValue("a"), JsonValue(i)}}};
            size += Json::JsonWrapper::Serialize(JsonValue(item)).size() + prefix.size() + 8;
            record.Set(prefix + std::to_string(i), std::move(item));
        }
        return record;
    }

    // A logged-in device whose user data holds about 1 MB.
    struct World
    {
        fs::path root = fs::temp_directory_path() / "murro-data-bench";
        Platform::LocalBackend* backend = nullptr;
        ServerDataService* data = nullptr;
        LoginService* login = nullptr;

        World()
        {
            Platform::Log::SetConsole(std::getenv("MURRO_BENCH_LOG") != nullptr);
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::Time::Reset(true);
            Platform::DeviceStore::Close();
            fs::remove_all(root);
            fs::create_directories(root / "device");
            Platform::Application::SetDataFolder((root / "device").string());
            Platform::LocalBackend::Options options;
            options.folder = (root / "backend").string();
            options.contentFolder = root.string();
            options.titleDataResource.clear();
            options.publisherDataResource.clear();
            auto local = std::make_unique<Platform::LocalBackend>(options);
            if (!local->Open()) throw std::runtime_error("the local back-end did not open");
            backend = local.get();
            Platform::Backend::Install(std::move(local));

            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<DataBenchDirector>(); });
            GlobalDirector::GetInstance();
            Step(2);
            data = GlobalDirector::Service<ServerDataService>();
            login = GlobalDirector::Service<LoginService>();
            auto* connection = GlobalDirector::Service<ConnectionService>();
            login->SetGameID("BenchGame");
            bool loggedIn = false;
            login->Login([&](LoginAccountResult) { loggedIn = true; });
            StepUntil([&] { return loggedIn; });
            connection->MarkLoggedIn();
            connection->OnServerTimeConnectionChanged(true);
            bool loaded = false;
            GlobalDirector::Service<SaveService>()->LoadCachedData([&](bool) { loaded = true; });
            StepUntil([&] { return loaded; });
            bool ready = false;
            data->OnDataReady.Add([&] { ready = true; });
            StepUntil([&] { return ready; });
            connection->EnterDone();
            for (int i = 0; i < 10; ++i) data->UpdateUserData("Record" + std::to_string(i), MakeRecord(100'000, "r" + std::to_string(i)));
            // The store's own upload of the record ends before anything is measured.
            StepUntil([&] { return !data->UserContainer().IsUploadPending(); });
        }

        ~World()
        {
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::Backend::Install(nullptr);
            Platform::DeviceStore::Close();
            fs::remove_all(root);
        }

        static void Step(int frames) { Platform::Engine::Instance().StepFrames(frames, 1.0f / 60.0f); }

        template <class Condition>
        static void StepUntil(Condition condition)
        {
            while (!condition())
            {
                Step(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }

        size_t UserBytes() const { return Json::JsonWrapper::Serialize(JsonValue(*data->UserContainer().CachedData())).size(); }
    };
}

// One write of a record of the argument's size into a user record of about
// 1 MB: the store replaces the key in its cache and asks for an upload and a
// cache-file write (both happen later). Building the record is the caller's
// part and not timed.
static void BM_UpdateUserData(benchmark::State& state)
{
    World world;
    const JsonDictionary record = MakeRecord(static_cast<size_t>(state.range(0)), "p");
    for (auto _ : state)
    {
        state.PauseTiming();
        JsonDictionary value = record;
        state.ResumeTiming();
        world.data->UpdateUserData("Progression", std::move(value));
    }
    state.counters["user_KB"] = static_cast<double>(world.UserBytes()) / 1e3;
}
BENCHMARK(BM_UpdateUserData)->Arg(2'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// One write of the cache file as the store makes it once per frame after a
// change: the backup copy of the last file, the copy of the four data sets
// handed to the writer thread and the queueing of the job. The writer thread
// then writes the text on its own.
static void BM_CacheFileSave(benchmark::State& state)
{
    World world;
    SaveService* save = GlobalDirector::Service<SaveService>();
    SavableExtension::Save(world.data, *save);
    save->RequestSaveImmediate();
    for (auto _ : state)
    {
        SavableExtension::Save(world.data, *save);
    }
    state.counters["user_KB"] = static_cast<double>(world.UserBytes()) / 1e3;
}
BENCHMARK(BM_CacheFileSave)->Unit(benchmark::kMicrosecond);

// The copy of the data sets alone (the part of the save above that grows with the data).
static void BM_CacheFileSerialize(benchmark::State& state)
{
    World world;
    for (auto _ : state) benchmark::DoNotOptimize(world.data->Serialize());
}
BENCHMARK(BM_CacheFileSerialize)->Unit(benchmark::kMicrosecond);

namespace
{
    // Steps frames as a fast loop does until the flag is set; the main
    // thread's time per frame is added to `frameMicros`.
    void RunFrames(const bool& done, double& mainThreadMicros, double& maxFrameMicros, long& frames)
    {
        while (!done)
        {
            auto start = std::chrono::steady_clock::now();
            World::Step(1);
            double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            mainThreadMicros += micros;
            maxFrameMicros = std::max(maxFrameMicros, micros);
            ++frames;
            std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000 / 60));
        }
    }
}

// One upload of the whole user record (about 1 MB) as the player's file:
// initiate, PUT over loopback HTTP, finalise. Iteration time is wall time
// from the start to the success; the counters give the frames it took and
// the main thread's time in them (the text is made on the main thread).
static void BM_PlayerFileUpload(benchmark::State& state)
{
    World world;
    PlayfabFileUploader uploader;
    uploader.Initialise(world.login->GetTitleAccountID(), ServerDataService::k_titleAccount, ServerDataService::k_userFileName);
    double mainThread = 0, maxFrame = 0;
    long frames = 0;
    for (auto _ : state)
    {
        bool done = false, failed = false;
        auto start = std::chrono::steady_clock::now();
        uploader.RequestUpload(world.data->UserContainer().CachedData(), [&] { done = true; }, [&] { done = failed = true; });
        uploader.UploadData();
        RunFrames(done, mainThread, maxFrame, frames);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (failed) state.SkipWithError("the upload failed");
    }
    state.counters["user_KB"] = static_cast<double>(world.UserBytes()) / 1e3;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["main_thread_us"] = benchmark::Counter(mainThread, benchmark::Counter::kAvgIterations);
    state.counters["frame_max_us"] = maxFrame;
}
BENCHMARK(BM_PlayerFileUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One download of that file: list the entity's files, GET over loopback,
// parse (on the main thread).
static void BM_PlayerFileDownload(benchmark::State& state)
{
    World world;
    {
        PlayfabFileUploader uploader;
        uploader.Initialise(world.login->GetTitleAccountID(), ServerDataService::k_titleAccount, ServerDataService::k_userFileName);
        bool done = false;
        uploader.RequestUpload(world.data->UserContainer().CachedData(), [&] { done = true; }, [&] { done = true; });
        uploader.UploadData();
        World::StepUntil([&] { return done; });
    }
    double mainThread = 0, maxFrame = 0;
    long frames = 0;
    size_t members = 0;
    for (auto _ : state)
    {
        bool done = false;
        auto start = std::chrono::steady_clock::now();
        auto downloader = std::make_shared<PlayfabFileDownloader>(world.login->GetTitleAccountID(), ServerDataService::k_titleAccount, "");
        downloader->DownloadData([&](const JsonDictionary* file) { members = file ? file->Count() : 0, done = true; }, [&] { done = true; });
        RunFrames(done, mainThread, maxFrame, frames);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (members == 0) state.SkipWithError("the download failed");
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["main_thread_us"] = benchmark::Counter(mainThread, benchmark::Counter::kAvgIterations);
    state.counters["frame_max_us"] = maxFrame;
}
BENCHMARK(BM_PlayerFileDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

namespace
{
    // Steps frames of `deltaSeconds` each until the flag is set, adding the
    // main thread's time to `mainThreadMicros`. Frames are paced at 60 a
    // second of real time, as the program's loop runs them: the save writer,
    // the thread pool and the endpoint work between them as they would.
    double ThreadCpuMicros()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
    }

    // The largest frame's main-thread CPU time: a loaded machine stretches
    // the wall time of a frame with time the thread did not run.
    double g_maxFrameCpuMicros = 0;

    void RunFramesOf(float deltaSeconds, const bool& done, double& mainThreadMicros, double& maxFrameMicros, long& frames)
    {
        while (!done)
        {
            auto start = std::chrono::steady_clock::now();
            const double cpu = ThreadCpuMicros();
            Platform::Engine::Instance().StepFrames(1, deltaSeconds);
            g_maxFrameCpuMicros = std::max(g_maxFrameCpuMicros, ThreadCpuMicros() - cpu);
            double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            mainThreadMicros += micros;
            maxFrameMicros = std::max(maxFrameMicros, micros);
            ++frames;
            std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000 / 60));
        }
    }

    // The main thread's time of a frame in which nothing is asked of the
    // store: what every frame costs the world anyway. The leftovers of the
    // world's set-up (its last cache-file save) are done first.
    double IdleFrameMicros(float deltaSeconds)
    {
        for (int i = 0; i < 60; ++i)
        {
            Platform::Engine::Instance().StepFrames(1, deltaSeconds);
            std::this_thread::sleep_for(std::chrono::microseconds(1'000'000 / 60));
        }
        double total = 0;
        constexpr int k_frames = 60;
        for (int i = 0; i < k_frames; ++i)
        {
            auto start = std::chrono::steady_clock::now();
            Platform::Engine::Instance().StepFrames(1, deltaSeconds);
            total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000 / 60));
        }
        return total / k_frames;
    }
}

// One write of a record of about 1 MB (beside the 1 MB the user record holds)
// followed through to the end of the upload that carries it: the call, the
// cache-file save it asks for, and every frame until the upload's answer.
// Iteration time is the main thread's time in all of that; main_net_ms takes
// off what the same number of idle frames cost. Frames are a second of game
// time each (paced at 60 a second), so the 20 s batch delay passes in 20
// frames. The writer thread, the thread pool and the endpoint work beside it.
static void BM_UpdateUserDataUntilUploaded(benchmark::State& state)
{
    World world;
    const double idle = IdleFrameMicros(1.0f);
    g_maxFrameCpuMicros = 0;
    const JsonDictionary record = MakeRecord(static_cast<size_t>(state.range(0)), "w");
    double maxFrame = 0, wall = 0, net = 0;
    long frames = 0;
    bool failed = false;
    for (auto _ : state)
    {
        JsonDictionary value = record;
        bool done = false;
        double mainThread = 0;
        long before = frames;
        auto begin = std::chrono::steady_clock::now();
        world.data->UpdateUserData("Progression", std::move(value), [&](bool success) {
            done = true;
            failed = failed || !success;
        });
        mainThread += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
        RunFramesOf(1.0f, done, mainThread, maxFrame, frames);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        net += mainThread - idle * static_cast<double>(frames - before);
        state.SetIterationTime(mainThread / 1e6);
    }
    if (failed) state.SkipWithError("an upload failed");
    state.counters["user_KB"] = static_cast<double>(world.UserBytes()) / 1e3;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["wall_ms"] = benchmark::Counter(wall * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["main_net_ms"] = benchmark::Counter(net / 1e3, benchmark::Counter::kAvgIterations);
    state.counters["idle_frame_us"] = idle;
    state.counters["frame_max_us"] = maxFrame;
    state.counters["frame_max_cpu_us"] = g_maxFrameCpuMicros;
}
BENCHMARK(BM_UpdateUserDataUntilUploaded)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One queued server call ("alterGlobalCurrency" of 1 point) followed to its
// answer: the call, the queue-file save, and every frame (1/60 s each) until
// the answer. Iteration time is the main thread's time; main_net_us takes
// off what as many idle frames cost, wall_ms shows how long the call took to
// come back.
static void BM_QueuedCallUntilAnswered(benchmark::State& state)
{
    World world;
    auto* scripts = GlobalDirector::Service<CloudScriptService>();
    const double idle = IdleFrameMicros(1.0f / 60.0f);
    g_maxFrameCpuMicros = 0;
    double maxFrame = 0, wall = 0, net = 0;
    long frames = 0;
    bool failed = false;
    for (auto _ : state)
    {
        bool done = false;
        double mainThread = 0;
        long before = frames;
        auto begin = std::chrono::steady_clock::now();
        scripts->QueueCloudScript(
            "alterGlobalCurrency", JsonDictionary{{"currencyID", "AP"}, {"amount", 1}}, [&](const JsonDictionary*) { done = true; },
            [&] { done = failed = true; });
        mainThread += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
        RunFramesOf(1.0f / 60.0f, done, mainThread, maxFrame, frames);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        net += mainThread - idle * static_cast<double>(frames - before);
        state.SetIterationTime(mainThread / 1e6);
    }
    if (failed) state.SkipWithError("a call failed");
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["wall_ms"] = benchmark::Counter(wall * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["main_net_us"] = benchmark::Counter(net, benchmark::Counter::kAvgIterations);
    state.counters["idle_frame_us"] = idle;
    state.counters["frame_max_us"] = maxFrame;
    state.counters["frame_max_cpu_us"] = g_maxFrameCpuMicros;
}
BENCHMARK(BM_QueuedCallUntilAnswered)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);
