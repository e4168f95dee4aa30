// murro: the wildlife-park game.
//   --data DIR     the data folder (default ~/.local/share/murro)
//   --headless     no window (the only mode so far)
//   --frames N     quit after N frames
//   --fast         step frames as fast as the machine allows, the clocks
//                  advancing as if at the target frame rate
#include "app/AppDirectors.h"
#include "platform/backend/Backend.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
    std::atomic<bool> s_quitSignal{false};

    void OnSignal(int) { s_quitSignal = true; }

    struct Options
    {
        std::string dataFolder;
        bool headless = true;
        bool fast = false;
        long frames = -1;
    };

    void Usage()
    {
        std::fprintf(stderr, "usage: murro [--data DIR] [--headless] [--frames N] [--fast]\n");
    }

    bool Parse(int argc, char** argv, Options& options)
    {
        for (int i = 1; i < argc; ++i)
        {
            std::string arg = argv[i];
            if (arg == "--data" && i + 1 < argc) options.dataFolder = argv[++i];
            else if (arg == "--headless") options.headless = true;
            else if (arg == "--fast") options.fast = true;
            else if (arg == "--frames" && i + 1 < argc)
            {
                char* end = nullptr;
                options.frames = std::strtol(argv[++i], &end, 10);
                if (!end || *end || options.frames < 0) return false;
            }
            else if (arg == "--help" || arg == "-h") return false;
            else
            {
                std::fprintf(stderr, "murro: unknown or incomplete option '%s'\n", arg.c_str());
                return false;
            }
        }
        return true;
    }
}

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options))
    {
        Usage();
        return 2;
    }

    Platform::Application::SetDataFolder(options.dataFolder.empty() ? Platform::Application::DefaultDataFolder() : options.dataFolder);
    std::error_code ec;
    std::filesystem::create_directories(Platform::Application::DataFolder(), ec);
    if (ec)
    {
        std::fprintf(stderr, "murro: cannot create the data folder %s: %s\n", Platform::Application::DataFolder().c_str(),
                     ec.message().c_str());
        return 1;
    }
    Platform::Log::SetFile(Platform::Application::DataFolder() + "/murro.log");
    Platform::Time::Reset(options.fast);
    Platform::Log::Info("murro " + Platform::Application::Version() + " starting, data in " + Platform::Application::DataFolder());

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Murro::AppScenes::Register();
    Platform::SceneManager::LoadSceneImmediate(Murro::AppScenes::k_boot);

    Platform::Engine& engine = Platform::Engine::Instance();
    long frame = 0;
    auto next = std::chrono::steady_clock::now();
    while (!engine.HasQuit())
    {
        int fps = Platform::Application::TargetFrameRate() > 0 ? Platform::Application::TargetFrameRate() : 60;
        float delta = 1.0f / static_cast<float>(fps);
        if (s_quitSignal.exchange(false))
        {
            Platform::Log::Info("Quit requested by a signal");
            // Like a phone sending the game to the background before it is closed.
            engine.SetApplicationPaused(true);
            engine.Quit();
            break;
        }
        engine.Step(delta);
        ++frame;
        if (options.frames >= 0 && frame >= options.frames && !engine.HasQuit())
        {
            Platform::Log::Info("Quitting after " + std::to_string(frame) + " frames");
            engine.Quit();
            break;
        }
        if (!options.fast)
        {
            next += std::chrono::microseconds(1'000'000 / fps);
            auto now = std::chrono::steady_clock::now();
            if (next > now) std::this_thread::sleep_until(next);
            else next = now;
        }
    }
    // The local back-end's endpoint and database close while the log is still open.
    Platform::Backend::Install(nullptr);
    Platform::Log::Info("murro stopped");
    Platform::Log::SetFile("");
    return 0;
}
