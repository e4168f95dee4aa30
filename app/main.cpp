// murro: the wildlife-park game. `murro --help` lists the flags.
#include "app/AppDirectors.h"
#include "platform/backend/Backend.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    constexpr long k_maxFrames = 1'000'000'000;
    constexpr int k_exitUsage = 2;
    constexpr int k_exitStartFailed = 1;

    std::atomic<bool> s_quitSignal{false};

    void OnSignal(int) { s_quitSignal = true; }

    struct Options
    {
        std::string dataFolder;
        bool headless = true;
        bool fast = false;
        bool help = false;
        long frames = -1; // no limit
    };

    void PrintHelp()
    {
        std::printf("usage: murro [--data DIR] [--headless] [--frames N] [--fast]\n"
                    "\n"
                    "  --data DIR   the data folder (default $XDG_DATA_HOME/murro, else ~/.local/share/murro);\n"
                    "               the log is DIR/murro.log, the previous run's DIR/murro.log.1\n"
                    "  --headless   no window (today the only mode)\n"
                    "  --frames N   quit after exactly N frames (1 to %ld)\n"
                    "  --fast       step frames as fast as the machine allows, the clocks advancing\n"
                    "               as if at the target frame rate (60 fps)\n"
                    "  -h, --help   print this help and exit\n"
                    "\n"
                    "SIGINT or SIGTERM pauses the game and quits cleanly.\n",
                    k_maxFrames);
    }

    // Whole decimal digits only: no sign, no spaces, nothing after them.
    std::optional<long> ParseFrames(std::string_view text)
    {
        long value = 0;
        const char* end = text.data() + text.size();
        auto [at, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || at != end || value < 1 || value > k_maxFrames) return std::nullopt;
        return value;
    }

    std::string Shown(const char* value) { return value ? "'" + std::string(value) + "'" : std::string("nothing"); }

    // The options, or null after saying on standard error what is wrong.
    std::optional<Options> Parse(int argc, char** argv)
    {
        Options options;
        for (int i = 1; i < argc; ++i)
        {
            std::string_view arg = argv[i];
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            if (arg == "--help" || arg == "-h")
            {
                options.help = true;
                return options;
            }
            else if (arg == "--headless")
            {
                options.headless = true;
            }
            else if (arg == "--fast")
            {
                options.fast = true;
            }
            else if (arg == "--frames")
            {
                std::optional<long> frames = value ? ParseFrames(value) : std::nullopt;
                if (!frames)
                {
                    std::fprintf(stderr, "murro: --frames needs a whole number from 1 to %ld, got %s\n", k_maxFrames,
                                 Shown(value).c_str());
                    return std::nullopt;
                }
                options.frames = *frames;
                ++i;
            }
            else if (arg == "--data")
            {
                // "--data --fast" is a forgotten folder, not a folder named "--fast".
                if (!value || !*value || *value == '-')
                {
                    std::fprintf(stderr, "murro: --data needs a folder, got %s\n", Shown(value).c_str());
                    return std::nullopt;
                }
                options.dataFolder = value;
                ++i;
            }
            else
            {
                std::fprintf(stderr, "murro: unknown flag '%s' (murro --help lists them)\n", argv[i]);
                return std::nullopt;
            }
        }
        return options;
    }

    // What stops the game writing in the folder (created when missing), or
    // nothing. Asked by writing, since permissions alone do not tell (a
    // read-only file system, an administrator's account).
    std::optional<std::string> WhyNotWritable(const std::string& folder, const std::string& name)
    {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return "cannot create " + name + ": " + ec.message();
        std::string probe = folder + "/.murro-write-check-" + std::to_string(::getpid());
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return "cannot write in " + name + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(probe.c_str());
        return std::nullopt;
    }
}

int main(int argc, char** argv)
{
    std::optional<Options> parsed = Parse(argc, argv);
    if (!parsed) return k_exitUsage;
    const Options& options = *parsed;
    if (options.help)
    {
        PrintHelp();
        return 0;
    }

    Platform::Application::SetDataFolder(options.dataFolder.empty() ? Platform::Application::DefaultDataFolder() : options.dataFolder);
    // A game that cannot save would lose the player's progress without a word.
    const std::string& data = Platform::Application::DataFolder();
    for (const std::string& folder : {data, Platform::Application::PersistentDataPath(), Platform::Application::TemporaryCachePath()})
    {
        if (auto problem = WhyNotWritable(folder, folder == data ? "the data folder " + data : folder + " in the data folder"))
        {
            std::fprintf(stderr, "murro: %s\n", problem->c_str());
            return k_exitStartFailed;
        }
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
        Platform::Log::SetFrame(frame + 1);
        engine.Step(delta);
        ++frame;
        if (options.frames > 0 && frame >= options.frames && !engine.HasQuit())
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
