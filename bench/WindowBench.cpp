// The park map as the program shows it, drawn at a window's size and at the
// screen's own 1080 by 1920 (what a screenshot holds), beside the same frame
// headless: the scene is the program's own (game/world/MainMenuScenery), its
// objects without the rules' director, uncovered, the camera at the entrance.
#include "game/world/MainLocalDirector.h"
#include "game/world/MainMenuScenery.h"
#include "game/world/MainSceneView.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Renderer.h"

#include "support/VirtualDisplay.h"
#include "support/ChildProgram.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>


namespace
{
    void BuildParkMap()
    {
        Platform::Log::SetConsole(false);
        Platform::Engine::Reset();
        Platform::Time::Reset(true);
        Platform::SceneManager::RegisterScene("ParkMapBench", [](Platform::Scene&) {});
        Platform::SceneManager::LoadSceneImmediate("ParkMapBench");
        Murro::MainMenuScenery::RegisterScene();
        Murro::MainSceneView* view = Murro::MainMenuScenery::Build()->GetMainSceneView();
        view->ShowCover(false);
        Platform::Transform& camera = Platform::Camera::Main()->GetGameObject().GetTransform();
        const Platform::Vector3 entrance = view->Entrance()->Position();
        camera.SetPosition({entrance.x, entrance.y, camera.Position().z});
        Platform::Engine::Instance().Step();
    }

    // One frame of the park map stepped without drawing.
    void BM_ParkMapFrameHeadless(benchmark::State& state)
    {
        BuildParkMap();
        for (auto _ : state) Platform::Engine::Instance().Step();
        Platform::Engine::Reset();
    }
    BENCHMARK(BM_ParkMapFrameHeadless)->Unit(benchmark::kMicrosecond);

    // One drawing of the park map at the width given (the height keeps the
    // screen's proportions): 540 is the window the program opens on a
    // desktop of 1080 rows or more, 1080 the screenshot's size.
    void BM_ParkMapFrameDrawn(benchmark::State& state)
    {
        BuildParkMap();
        const int width = static_cast<int>(state.range(0));
        const int height = width * Platform::Screen::Height() / Platform::Screen::Width();
        std::string error;
        std::unique_ptr<Platform::Renderer> renderer = Platform::Renderer::CreateOffscreen(width, height, error);
        if (!renderer)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        // The glyphs and textures are made in the first frame and kept.
        renderer->Draw();
        for (auto _ : state)
        {
            renderer->Draw();
            benchmark::DoNotOptimize(renderer->LastStats());
        }
        state.counters["glyphs"] = renderer->LastStats().glyphs;
        state.counters["graphics"] = renderer->LastStats().uiGraphics + renderer->LastStats().worldSprites;
        renderer.reset();
        Platform::Engine::Reset();
    }
    BENCHMARK(BM_ParkMapFrameDrawn)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);
}

// The program itself, one process per run, headless and in a 540 by 960
// window on a virtual display of the benchmark's own (Xvfb), against the
// local back-end with --fast: the processor time of a frame of the park
// map (two runs that differ by 600 idle frames of the map, the difference
// divided by 600) and the peak resident memory of a first start played by
// scripts/play/first-start.
namespace
{
    namespace fs = std::filesystem;

    struct Run
    {
        bool ok = false;
        double cpuSeconds = 0; // user and system
        double wallSeconds = 0;
        double peakMB = 0;
    };

    Run RunProgram(const fs::path& data, const std::vector<std::string>& more, const std::string& display)
    {
        const std::string program = MURRO_PROGRAM;
        std::vector<std::string> args{program, "--fast", "--data", data.string()};
        if (display.empty()) args.push_back("--headless");
        args.insert(args.end(), more.begin(), more.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables =
            Bench::ProgramEnvironment(data.string(), {"WAYLAND_DISPLAY=", "DISPLAY=" + display, "SDL_VIDEODRIVER=x11"});
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const auto started = std::chrono::steady_clock::now();
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        Run run;
        if (spawned != 0) return run;
        int status = 0;
        rusage usage{};
        run.peakMB = Bench::AwaitChild(pid, status, usage);
        if (status == -1) return run;
        run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
        run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        return run;
    }

    fs::path Folder(const std::string& name)
    {
        fs::path folder = fs::temp_directory_path() / ("murro-window-bench-" + std::to_string(::getpid())) / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder;
    }

    fs::path WriteScript(const fs::path& folder, const std::string& name, int idleFrames)
    {
        const fs::path path = folder / name;
        // The start goes on to the map; the curtain lifts and the map pans
        // (four seconds) before the frames counted.
        std::ofstream(path) << "wait-for GamePrivacyNotice|ParkMapTitle 4000\ntap-if AgreeToggle\ntap-if ConfirmButton\n"
                               "wait-for ParkMapTitle 4000\nwait 240\nwait "
                            << idleFrames << "\nquit\n";
        return path;
    }

    // The display for the windowed runs, or the reason there is none.
    bool Display(benchmark::State& state, bool windowed, std::optional<Testing::VirtualDisplay>& display, std::string& name)
    {
        if (!windowed) return true;
        std::string error;
        display.emplace();
        if (!display->Start(error))
        {
            state.SkipWithError(("no virtual display for the window: " + error).c_str());
            return false;
        }
        name = display->Name();
        return true;
    }

    void BM_ProgramParkMapFrame(benchmark::State& state)
    {
        const bool windowed = state.range(0) != 0;
        std::optional<Testing::VirtualDisplay> display;
        std::string name;
        if (!Display(state, windowed, display, name)) return;
        const fs::path folder = Folder(windowed ? "frame-window" : "frame-headless");
        const fs::path data = folder / "data";
        const fs::path shorter = WriteScript(folder, "short", 60), longer = WriteScript(folder, "long", 660);
        if (!RunProgram(data, {"--script", shorter.string()}, name).ok)
        {
            state.SkipWithError("the first start did not reach the park map");
            return;
        }
        for (auto _ : state)
        {
            const Run a = RunProgram(data, {"--script", shorter.string()}, name), b = RunProgram(data, {"--script", longer.string()}, name);
            if (!a.ok || !b.ok)
            {
                state.SkipWithError("a run did not reach the park map");
                break;
            }
            state.SetIterationTime(std::max(0.0, b.cpuSeconds - a.cpuSeconds) / 600);
        }
        fs::remove_all(folder.parent_path());
    }
    BENCHMARK(BM_ProgramParkMapFrame)->ArgName("window")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

    void BM_ProgramFirstStartPeakMemory(benchmark::State& state)
    {
        const bool windowed = state.range(0) != 0;
        std::optional<Testing::VirtualDisplay> display;
        std::string name;
        if (!Display(state, windowed, display, name)) return;
        const fs::path folder = Folder(windowed ? "start-window" : "start-headless");
        const std::string script = std::string(MURRO_SOURCE_DIR) + "/scripts/play/first-start";
        double peak = 0;
        for (auto _ : state)
        {
            fs::remove_all(folder / "data");
            const Run run = RunProgram(folder / "data", {"--script", script}, name);
            if (!run.ok)
            {
                state.SkipWithError("the first start did not end at its quit");
                break;
            }
            state.SetIterationTime(run.wallSeconds);
            peak = std::max(peak, run.peakMB);
        }
        state.counters["peak_MB"] = peak;
        fs::remove_all(folder.parent_path());
    }
    BENCHMARK(BM_ProgramFirstStartPeakMemory)->ArgName("window")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}
