// Remote content against a loopback content server: fetching and caching a
// generated content set of a few hundred files from the reading of the
// manifests to the last answer, the main-thread time of each frame meanwhile
// (the frame holds only the downloader, the web requests, the server clock
// and the task scheduler that delivers file results), and the cost of a
// request answered from the cache.
#include "framework/core/GlobalDirector.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/FileSystem.h"
#include "framework/data/JsonWrapper.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "framework/remote/ServerTimeService.h"
#include "framework/remote/WebRequestService.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/net/HttpServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace CoreFramework;
using Json::JsonArray;
using Json::JsonDictionary;
using Json::JsonValue;
namespace fs = std::filesystem;

namespace
{
    constexpr int k_subManifests = 4;
    constexpr int k_filesPerManifest = 75; // 300 files in all
    constexpr const char* k_date = "01.01.2024 00:00:00";

    class RemoteBenchDirector : public GlobalDirector
    {
    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<TaskSchedulerService>();
            m_serviceSupplier->RegisterService<WebRequestService>();
            m_serviceSupplier->RegisterService<ResourceDownloaderService>();
            m_serviceSupplier->RegisterService<ServerTimeService>();
        }
    };

    // The generated content set on disk, served over loopback HTTP.
    struct ContentSet
    {
        fs::path root = fs::temp_directory_path() / "murro-remote-bench";
        fs::path content = root / "content";
        Platform::HttpServer server;
        JsonValue list;
        std::vector<std::string> textIDs;
        size_t files = 0;
        size_t bytes = 0;

        ContentSet()
        {
            fs::remove_all(root);
            fs::create_directories(content);
            server.ServeFolder("/content/", content.string());
            server.Start();
            const std::string base = server.BaseUrl() + "/content/";
            Platform::RandomGenerator random(42);

            auto publish = [&](const std::string& id, const std::string& data, const char* type, bool autoDownload) {
                fs::create_directories((content / id).parent_path());
                std::ofstream(content / id, std::ios::binary) << data;
                JsonDictionary entry{{"ID", id}, {"URL", base + id}, {"Type", type},
                                     {"Checksum", FileSystem::CalculateChecksum(data)}, {"Date", k_date}};
                if (autoDownload) entry.Set("AutoDownload", true);
                return entry;
            };

            JsonArray subManifests;
            for (int m = 0; m < k_subManifests; ++m)
            {
                JsonArray resources;
                for (int i = 0; i < k_filesPerManifest; ++i)
                {
                    // Texts of 2 to 30 KB and binary blobs of 4 to 40 KB, about 5 MB in all.
                    const bool binary = i % 3 == 0;
                    const int size = binary ? random.Next(4'000, 40'000) : random.Next(2'000, 30'000);
                    std::string data(static_cast<size_t>(size), ' ');
                    for (char& c : data) c = binary ? static_cast<char>(random.Next(0, 256)) : static_cast<char>('a' + random.Next(0, 26));
                    if (!binary) data.front() = '"', data.back() = '"';
                    const std::string id = (binary ? "Data/Blob_" : "Texts/Text_") + std::to_string(m) + "_" + std::to_string(i) +
                                           (binary ? ".bin" : ".json");
                    resources.push_back(publish(id, data, binary ? "binary" : "text", true));
                    if (!binary) textIDs.push_back(id);
                    ++files;
                    bytes += data.size();
                }
                const std::string id = "Manifests/Sub_" + std::to_string(m) + ".json";
                subManifests.push_back(publish(id, Json::JsonWrapper::Serialize(JsonDictionary{{"Resources", resources}}), "text", false));
                ++files;
            }
            JsonDictionary master{{"Manifests", subManifests}};
            JsonDictionary masterEntry = publish("MasterManifest.json", Json::JsonWrapper::Serialize(master), "text", false);
            masterEntry.Set("MasterManifest", true);
            ++files;
            list = JsonDictionary{{"Manifests", JsonArray{masterEntry}}};
        }

        ~ContentSet()
        {
            server.Stop();
            fs::remove_all(root);
        }
    };

    ContentSet& Content()
    {
        static ContentSet set;
        return set;
    }

    // A run of the program's remote services on an empty data folder.
    struct World
    {
        ResourceDownloaderService* downloader = nullptr;

        explicit World(bool emptyCache)
        {
            Platform::Log::SetConsole(false);
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::Time::Reset(true);
            WebRequestService::ResetRequestIDs();
            const fs::path data = Content().root / "data";
            if (emptyCache) fs::remove_all(data);
            Platform::Application::SetDataFolder(data.string());
            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<RemoteBenchDirector>(); });
            GlobalDirector::GetInstance();
            Step(2);
            downloader = GlobalDirector::Service<ResourceDownloaderService>();
            bool ready = false;
            downloader->Initialise([&] { ready = true; });
            while (!ready) Step(1);
        }

        ~World()
        {
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
        }

        static void Step(int frames) { Platform::Engine::Instance().StepFrames(frames, 1.0f / 60.0f); }
    };
}

// Iteration time: from LoadManifest to the last answer, with the argument's
// milliseconds of real time between frames (1: a fast loop; 16: a game at 60
// frames per second). The counters give the frames it took and each frame's
// main-thread time.
static void BM_FetchAndCacheContentSet(benchmark::State& state)
{
    ContentSet& content = Content();
    const auto interval = std::chrono::milliseconds(state.range(0));
    std::vector<double> frameMicros;
    long frames = 0;
    for (auto _ : state)
    {
        World world(true);
        bool done = false;
        auto start = std::chrono::steady_clock::now();
        world.downloader->LoadManifest(Json::JsonWrapper::AsDictionary(content.list), [&] { done = true; });
        while (!done || world.downloader->PendingDownloads() > 0)
        {
            auto frameStart = std::chrono::steady_clock::now();
            World::Step(1);
            frameMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - frameStart).count());
            ++frames;
            std::this_thread::sleep_until(frameStart + interval);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!world.downloader->IsManifestDownloaded()) state.SkipWithError("the master manifest was not read");
    }
    std::sort(frameMicros.begin(), frameMicros.end());
    double sum = 0;
    for (double micros : frameMicros) sum += micros;
    state.counters["files"] = static_cast<double>(content.files);
    state.counters["MB"] = static_cast<double>(content.bytes) / 1e6;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["frame_mean_us"] = frameMicros.empty() ? 0 : sum / frameMicros.size();
    state.counters["frame_p99_us"] = frameMicros.empty() ? 0 : frameMicros[frameMicros.size() * 99 / 100];
    state.counters["frame_max_us"] = frameMicros.empty() ? 0 : frameMicros.back();
}
BENCHMARK(BM_FetchAndCacheContentSet)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FetchAndCacheContentSet)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One request of a cached text, from the call to its answer (the read runs on
// the thread pool and answers at the next frame).
static void BM_RequestFromCache(benchmark::State& state)
{
    ContentSet& content = Content();
    {
        World first(true);
        bool done = false;
        first.downloader->LoadManifest(Json::JsonWrapper::AsDictionary(content.list), [&] { done = true; });
        while (!done || first.downloader->PendingDownloads() > 0) World::Step(1);
    }
    World world(false); // a second run, starting from the cache
    size_t next = 0;
    for (auto _ : state)
    {
        bool answered = false;
        world.downloader->RequestTextFile(content.textIDs[next++ % content.textIDs.size()],
                                          [&](std::optional<std::string> text) { answered = text.has_value(); });
        while (!answered) World::Step(1);
    }
}
BENCHMARK(BM_RequestFromCache)->Unit(benchmark::kMicrosecond);

// The main-thread part of such a request alone: the cache test and the
// scheduling of the read (the answers are drained outside the timing).
static void BM_RequestFromCacheCall(benchmark::State& state)
{
    ContentSet& content = Content();
    World world(false);
    size_t next = 0;
    int answers = 0;
    for (auto _ : state)
    {
        world.downloader->RequestTextFile(content.textIDs[next++ % content.textIDs.size()], [&](std::optional<std::string>) { ++answers; });
        if (next % 64 == 0)
        {
            state.PauseTiming();
            while (answers < static_cast<int>(next)) World::Step(1);
            state.ResumeTiming();
        }
    }
    while (answers < static_cast<int>(next)) World::Step(1);
}
BENCHMARK(BM_RequestFromCacheCall)->Unit(benchmark::kMicrosecond);
