// murro: the wildlife-park game. `murro --help` lists the flags.
#include "app/AppDirectors.h"
#include "app/Monkey.h"
#include "app/PlayScript.h"
#include "app/WindowLifecycle.h"
#include "framework/data/FileSystem.h"
#include "framework/data/JsonWrapper.h"
#include "framework/ui/ScreenAudit.h"
#include "game/core/GameProgressService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/UserBankService.h"
#include "framework/data/SaveService.h"
#include "platform/audio/AudioMixer.h"
#include "platform/backend/Backend.h"
#include "platform/backend/HttpBackend.h"
#include "platform/backend/LocalBackend.h"
#include "platform/core/Application.h"
#include "platform/core/KillSwitch.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/HttpRequest.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    // Limits of the flags' values, printed by the help and the error messages too. ParseBank does
    // not compare with k_maxBalance: it refuses a larger number because it does not fit an
    // int32_t, so the constant has to stay that type's largest value.
    constexpr long k_maxFrames = 1'000'000'000;
    constexpr double k_maxLatency = 60;
    constexpr uint64_t k_maxSeed = 4'294'967'295;
    constexpr int32_t k_maxBalance = 2'147'483'647;
    // Exit codes a calling script can tell apart. The help text spells out 1 to 4 as plain digits
    // where it names them, so a changed number has to be changed there as well.
    constexpr int k_exitUsage = 2;
    constexpr int k_exitFailed = 1; // the program could not start or finish its work
    constexpr int k_exitScriptFailed = 3;
    constexpr int k_exitMonkeyFinding = 4;

    // Set by the signal handler and taken by the main loop once a frame. The handler does no more
    // than this because logging, drawing or pausing is not allowed while a signal interrupts the
    // program at some arbitrary point.
    std::atomic<bool> s_quitSignal{false};

    void OnSignal(int) { s_quitSignal = true; }

    // The command line after parsing. An optional without a value means the flag was not given,
    // which keeps --seed 0 apart from no seed. For --data, --screenshot, --script and --park an
    // empty string means the same, since Parse refuses an empty value for them.
    struct Options
    {
        std::string dataFolder;
        bool headless = false;
        bool fast = false;
        bool offline = false;
        bool audit = false;
        double latency = 0; // seconds
        bool help = false;
        long frames = -1; // no limit
        std::string screenshot;
        std::string script;
        std::optional<uint32_t> seed;
        // --monkey: the random player's seed.
        std::optional<uint32_t> monkey;
        std::string park;
        std::string server;
        // --bank: the game's balances for the new player of --park.
        std::optional<DazudodarUvevoro::UserBankService::Balances> bank;
        std::string bankText;
    };

    // The arguments after the text fill its placeholders in order: frames, latency, seed, balance,
    // and the seed's limit again for --monkey. A new limit in the text needs its argument at the
    // same place, with a matching type, and a plain percent sign has to be doubled.
    void PrintHelp()
    {
        std::printf("usage: murro [--data DIR] [--headless] [--frames N] [--fast] [--server URL] [--offline] [--latency S] [--seed N]\n"
                    "             [--park FILE] [--bank ID=N,...] [--screenshot FILE] [--script FILE] [--audit] [--monkey N]\n"
                    "\n"
                    "  --data DIR         the data folder (default $XDG_DATA_HOME/murro, else ~/.local/share/murro);\n"
                    "                     the log is DIR/murro.log, the previous run's DIR/murro.log.1\n"
                    "  --headless         no window (without it the game opens one, and stops with exit\n"
                    "                     code 1 when there is no display)\n"
                    "  --frames N         quit after exactly N frames (1 to %ld)\n"
                    "  --fast             step frames as fast as the machine allows, the clocks advancing\n"
                    "                     as if at the target frame rate (60 fps); while a transfer or a\n"
                    "                     file task is in flight, no faster than real time. The device\n"
                    "                     clock starts at 2026-06-01 12:00 local time at every such start,\n"
                    "                     so rules that count calendar days see no day pass between runs\n"
                    "  --server URL       play against the back-end server at URL (murro-server; https://HOST,\n"
                    "                     or http:// to this machine); without it the game runs its own\n"
                    "                     back-end in the data folder\n"
                    "  --offline          the back-end answers nothing for the whole run, as a device\n"
                    "                     without a network (the embedded one's content too)\n"
                    "  --latency S        every answer of the back-end comes S seconds (0 to %g, in the\n"
                    "                     game's unscaled time) after the call\n"
                    "  --seed N           seed the game's random source with N (0 to %llu): the same\n"
                    "                     seed and script play the same way\n"
                    "  --park FILE        a progress record (a JSON object, as the game saves it under\n"
                    "                     \"Progression\") for a new player: needs an empty data folder;\n"
                    "                     the first save writes it to the device and the back-end. A file\n"
                    "                     that is no such record, or holds a value outside the game's\n"
                    "                     rules, stops the program (exit code 2) naming the member\n"
                    "  --bank ID=N,...    with --park: the new player's balances, each currency at most\n"
                    "                     once (credits, premium, food, shard, candy, present, bolt, cog,\n"
                    "                     spring, energy), each a whole number from 0 to %d; the\n"
                    "                     others start as the park would. Bad balances stop the\n"
                    "                     program (exit code 2)\n"
                    "  --screenshot FILE  write the last frame as a PNG file of the whole screen, 1080 by\n"
                    "                     1920 pixels, also when headless\n"
                    "  --script FILE      play the steps of the file as the frames run, one a line:\n"
                    "                     wait N, wait-for NAME[|NAME...] [N], tap NAME [N], tap-if NAME [N]\n"
                    "                     (with N: the Nth active object of that name, 1 to 1000),\n"
                    "                     drag NAME DX DY (pixels right and up, over 6 frames), back,\n"
                    "                     key NAME (Escape, Return, Space, Backspace or F1), type NAME TEXT\n"
                    "                     (the rest of the line, then Return), screenshot FILE, audit (examines what the\n"
                    "                     screen shows for faults a player would see), quit; # starts\n"
                    "                     a comment. A step that cannot be carried out, and an audit\n"
                    "                     that finds a fault, stop the program with exit code 3\n"
                    "  --audit            with --script: every screenshot step audits the screen too\n"
                    "  --monkey N         a random player of seed N (0 to %llu) taps, drags and presses\n"
                    "                     back; its moves go to DIR/monkey.play as a play script. A fault it\n"
                    "                     meets (an [error] line, a popup that cannot be closed, a back key\n"
                    "                     that does not lead to the park map) stops the program with exit\n"
                    "                     code 4 and its last steps. Without --seed it seeds the game too\n"
                    "  -h, --help         print this help and exit\n"
                    "\n"
                    "In a window the left mouse button is the finger and Escape the back key;\n"
                    "minimising the window pauses the game, closing it pauses the game and quits.\n"
                    "SIGINT or SIGTERM pauses the game and quits cleanly.\n",
                    k_maxFrames, k_maxLatency, static_cast<unsigned long long>(k_maxSeed), k_maxBalance, static_cast<unsigned long long>(k_maxSeed));
    }

    // Whole decimal digits only: no sign, no spaces, nothing after them.
    std::optional<long> ParseFrames(std::string_view text)
    {
        // from_chars takes a minus sign for a signed type, so "-5" is read and then refused by the
        // lower limit. "12x" stops at the x, short of the end, and a number too large for a long
        // comes back as an error.
        long value = 0;
        const char* end = text.data() + text.size();
        auto [at, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || at != end || value < 1 || value > k_maxFrames) return std::nullopt;
        return value;
    }

    // Whole decimal digits from 0 to the largest 32-bit value.
    std::optional<uint32_t> ParseSeed(std::string_view text)
    {
        // Read into 64 bits so that 4294967296 is seen as one too many instead of wrapping to 0.
        // For an unsigned type from_chars takes no minus sign, so "-1" fails without a check of
        // its own.
        uint64_t value = 0;
        const char* end = text.data() + text.size();
        auto [at, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || at != end || value > k_maxSeed) return std::nullopt;
        return static_cast<uint32_t>(value);
    }

    // Work the machine does in real time for the game: transfers over HTTP
    // (the local back-end's content and files too), back-end calls not yet
    // answered, tasks of the thread pool and the save writer's files, which
    // an upload or a server call waits for.
    bool WorkInFlight()
    {
        // One kind of work is enough. A new kind of background work that the game waits for in
        // frame time belongs in this list, or --fast runs past it.
        return Platform::HttpRequest::InFlightCount() > 0 || Platform::BackendCall::UnsettledCount() > 0 || !Platform::ThreadPool::Shared().IsIdle() ||
               CoreFramework::SaveService::IsAnyJobInFlight();
    }

    // With --fast the clocks advance a whole frame per step, so a time-out
    // counted in frame time (a web request's, a login's) could run out long
    // before the machine has answered. While work is in flight a frame waits
    // for it, but never longer than a real frame lasts: the clocks then keep
    // at most the pace of real time, and go as fast as they can otherwise.
    void WaitForWorkInFlight(std::chrono::steady_clock::time_point until)
    {
        // Asks again every 50 microseconds, so a frame goes on soon after the work is done. The
        // deadline is what bounds the wait: a transfer that hangs slows --fast to real time but
        // cannot stop the loop.
        while (WorkInFlight() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    // Seconds written as decimal digits with an optional fraction ("2", "0.5").
    std::optional<double> ParseSeconds(std::string_view text)
    {
        double value = 0;
        const char* end = text.data() + text.size();
        auto [at, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
        // The fixed format knows no exponent, so "1e1" stops at the e and is refused. The sign is
        // checked on the text because "-0" reads as a zero that passes the range check. Written as
        // !(value >= 0), the comparison also refuses "nan", which from_chars accepts; "inf" fails
        // the upper limit.
        if (text.empty() || text.front() == '-' || text.front() == '+' || error != std::errc() || at != end || !(value >= 0) ||
            value > k_maxLatency)
            return std::nullopt;
        return value;
    }

    // "ID=N,ID=N": known currency ids, each once, with whole balances
    // from 0 up; or nothing after saying on standard error what is wrong.
    std::optional<DazudodarUvevoro::UserBankService::Balances> ParseBank(std::string_view text)
    {
        using DazudodarUvevoro::OverlayBankIdentifiers;
        DazudodarUvevoro::UserBankService::Balances balances;
        // Both texts are views that need not end in a zero byte, so they are printed with their
        // lengths. The lambda answers nullopt so that a failed check can print and return in one
        // statement.
        auto refuse = [](std::string_view why, std::string_view entry) {
            std::fprintf(stderr, "murro: --bank: %.*s: '%.*s' (ID=N,... with whole numbers from 0 to %d)\n", static_cast<int>(why.size()),
                         why.data(), static_cast<int>(entry.size()), entry.data(), k_maxBalance);
            return std::nullopt;
        };
        // Takes one entry per pass. For "credits=10,energy=5" the comma is at 10: the entry is
        // "credits=10", 11 characters are dropped and "energy=5" is left, whose missing comma ends
        // the loop. A comma at the end leaves an empty entry, which is refused for having no
        // equals sign, and so is an empty text.
        while (true)
        {
            const size_t comma = text.find(',');
            const std::string_view entry = text.substr(0, comma);
            const size_t equals = entry.find('=');
            if (equals == std::string_view::npos) return refuse("no ID=N", entry);
            const std::string id(entry.substr(0, equals));
            const std::string_view digits = entry.substr(equals + 1);
            const auto& known = OverlayBankIdentifiers::k_currencies;
            if (std::find(known.begin(), known.end(), id) == known.end()) return refuse("no currency of the game", entry);
            // The balances keep the order of the command line in a plain list, so a repeated
            // currency has to be looked for. Without this check both entries would be handed on.
            if (std::any_of(balances.begin(), balances.end(), [&id](const auto& balance) { return balance.first == id; }))
                return refuse("a currency given twice", entry);
            int32_t value = 0;
            const char* end = digits.data() + digits.size();
            auto [at, error] = std::from_chars(digits.data(), end, value);
            // The sign is checked on the text since "-0" would otherwise pass as 0. A number above
            // the largest int32_t, such as 2147483648, comes back from from_chars as an error.
            if (digits.empty() || digits.front() == '-' || error != std::errc() || at != end || value < 0) return refuse("no whole balance", entry);
            balances.emplace_back(id, value);
            if (comma == std::string_view::npos) return balances;
            text.remove_prefix(comma + 1);
        }
    }

    // Keeps a missing value, shown as nothing, apart from an empty one, shown as a pair of quotes.
    std::string Shown(const char* value) { return value ? "'" + std::string(value) + "'" : std::string("nothing"); }

    // The options, or null after saying on standard error what is wrong.
    std::optional<Options> Parse(int argc, char** argv)
    {
        // Goes through the arguments from left to right and stops at the first bad one. A flag
        // that takes a value reads the next argument and steps over it with the extra ++i; without
        // that step the value would be read as a flag. A flag given twice keeps its last value.
        // Rules between flags, such as --bank needing --park, are left to main.
        Options options;
        for (int i = 1; i < argc; ++i)
        {
            std::string_view arg = argv[i];
            // Null when the flag is the last argument; each flag that needs a value tests for that
            // before it reads it.
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            if (arg == "--help" || arg == "-h")
            {
                // Answers at once: whatever follows --help is not looked at, while a bad flag
                // before it has already been refused.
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
            else if (arg == "--offline")
            {
                options.offline = true;
            }
            else if (arg == "--audit")
            {
                options.audit = true;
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
            else if (arg == "--latency")
            {
                std::optional<double> seconds = value ? ParseSeconds(value) : std::nullopt;
                if (!seconds)
                {
                    std::fprintf(stderr, "murro: --latency needs a number of seconds from 0 to %g, got %s\n", k_maxLatency,
                                 Shown(value).c_str());
                    return std::nullopt;
                }
                options.latency = *seconds;
                ++i;
            }
            else if (arg == "--seed" || arg == "--monkey")
            {
                // Both flags take the same range and share the message, which names the flag by
                // argv[i]; the assignment below then picks the field.
                std::optional<uint32_t> seed = value ? ParseSeed(value) : std::nullopt;
                if (!seed)
                {
                    std::fprintf(stderr, "murro: %s needs a whole number from 0 to %llu, got %s\n", argv[i], static_cast<unsigned long long>(k_maxSeed),
                                 Shown(value).c_str());
                    return std::nullopt;
                }
                (arg == "--seed" ? options.seed : options.monkey) = *seed;
                ++i;
            }
            else if (arg == "--bank")
            {
                if (!value || !*value)
                {
                    std::fprintf(stderr, "murro: --bank needs balances as ID=N,..., got %s\n", Shown(value).c_str());
                    return std::nullopt;
                }
                options.bank = ParseBank(value);
                if (!options.bank) return std::nullopt;
                // The text is kept beside the parsed balances so that the random player's report
                // can repeat the flag exactly as it was given.
                options.bankText = value;
                ++i;
            }
            else if (arg == "--server")
            {
                // The address is judged here, before the data folder is touched or a back-end is
                // made, so a refused one ends the program as a usage error.
                if (!value || !Platform::HttpRequest::IsAllowedUrl(value))
                {
                    std::fprintf(stderr, "murro: --server needs an https:// address, or http:// to this machine, got %s\n", Shown(value).c_str());
                    return std::nullopt;
                }
                options.server = value;
                ++i;
            }
            else if (arg == "--data" || arg == "--screenshot" || arg == "--script" || arg == "--park")
            {
                // "--data --fast" is a forgotten folder, not a folder named "--fast".
                if (!value || !*value || *value == '-')
                {
                    std::fprintf(stderr, "murro: %s needs a %s, got %s\n", argv[i], arg == "--data" ? "folder" : "file",
                                 Shown(value).c_str());
                    return std::nullopt;
                }
                (arg == "--data" ? options.dataFolder : arg == "--screenshot" ? options.screenshot : arg == "--park" ? options.park : options.script) = value;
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
        // A folder that is there already is no error, so this works for a first start and for
        // later ones. A file in the folder's place fails here or at the open below. The answer
        // reads the other way round from a usual check: a text means failure, nothing means the
        // folder can be used.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return "cannot create " + name + ": " + ec.message();
        // The process number keeps two runs on one folder from using the same name, and O_EXCL
        // makes the open fail rather than take over a file that exists. The probe is closed and
        // removed again at once, so an empty folder stays empty.
        std::string probe = folder + "/.murro-write-check-" + std::to_string(::getpid());
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return "cannot write in " + name + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(probe.c_str());
        return std::nullopt;
    }

    // The record of a --park file, or nothing after saying why it is none.
    std::optional<CoreFramework::Json::JsonDictionary> ReadPark(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            std::fprintf(stderr, "murro: --park: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        // The file goes through three gates: it has to open, to hold a JSON object, and to satisfy
        // the progress service. Each failure prints its own reason, and the caller needs only to
        // see that there is no record.
        const CoreFramework::Json::JsonValue value = CoreFramework::Json::JsonWrapper::Deserialize(text.str());
        const CoreFramework::Json::JsonDictionary* record = value.TryObject();
        if (!record)
        {
            // The reader answers null for text that is no JSON.
            const std::string kind = value.IsNull() ? std::string("no JSON object") : "a JSON " + std::string(value.TypeName()) + ", not an object";
            std::fprintf(stderr, "murro: --park: %s is no progress record: %s\n", path.c_str(), kind.c_str());
            return std::nullopt;
        }
        // The reader notes what it would have to change; here that is a
        // refusal, said once below rather than as the game's warnings.
        Platform::Log::SetConsole(false);
        // The console is off just around this call. It has to be back on before the result is
        // looked at, since one of the ways out below returns early and would leave it off.
        const std::string why = Murro::GameProgressService::WhyNotARecord(*record);
        Platform::Log::SetConsole(true);
        if (!why.empty())
        {
            std::fprintf(stderr, "murro: --park: %s is no progress record: %s\n", path.c_str(), why.c_str());
            return std::nullopt;
        }
        // The record points into value, which ends with this function, so the caller gets a copy.
        return *record;
    }

    // One run of the program: its window (or none), its script and its screenshots.
    struct Session
    {
        // Keeps a reference, not a copy: the options have to outlive the session, as those of main
        // do.
        explicit Session(const Options& given) : options(given) {}

        const Options& options;
        std::unique_ptr<Platform::Window> window;
        std::optional<Murro::PlayScript> script;
        std::unique_ptr<Murro::Monkey> monkey;
        bool finalScreenshotTaken = false;
        int exitCode = 0;

        // Screenshots show the whole screen at its own size, in a window
        // too, each drawn by a renderer of its own that goes with its
        // picture and textures once the file is written.
        bool Screenshot(const std::string& path, std::string& error)
        {
            std::unique_ptr<Platform::Renderer> offscreen =
                Platform::Renderer::CreateOffscreen(Platform::Screen::Width(), Platform::Screen::Height(), error);
            // Either step can fail, in making the renderer or in writing the file, and both leave
            // the reason in error for the caller to show.
            if (!offscreen || !offscreen->SaveScreenshot(path, error)) return false;
            Platform::Log::Info("Screenshot written to " + path);
            return true;
        }

        // The screen audit, on the frames a screenshot would show, by a
        // renderer of its own, as a screenshot's.
        std::optional<std::vector<std::string>> Audit(std::string& error)
        {
            std::unique_ptr<Platform::Renderer> offscreen =
                Platform::Renderer::CreateOffscreen(Platform::Screen::Width(), Platform::Screen::Height(), error);
            // No answer at all means the audit could not run, with the reason in error. An empty
            // list means it ran and found nothing, so a caller has to keep the two apart.
            if (!offscreen) return std::nullopt;
            std::vector<std::string> lines;
            for (const CoreFramework::ScreenFinding& finding : CoreFramework::ScreenAudit::Examine(*offscreen))
            {
                lines.push_back(finding.object + ": " + finding.fault);
                Platform::Log::Warning("Screen audit: " + lines.back());
            }
            if (lines.empty()) Platform::Log::Info("Screen audit: nothing to report");
            return lines;
        }

        // The last frame for --screenshot, once, while the world still stands.
        void FinalScreenshot()
        {
            if (options.screenshot.empty() || finalScreenshotTaken) return;
            // Marked before the attempt, so a picture that fails is reported once and not tried
            // again by the next caller. Several ways out of the run call this, and the first one
            // takes the picture.
            finalScreenshotTaken = true;
            std::string error;
            if (Screenshot(options.screenshot, error)) return;
            std::fprintf(stderr, "murro: --screenshot: %s\n", error.c_str());
            Platform::Log::Error("Screenshot not written: " + error);
            // An earlier code stays: a run stopped by its script still ends with 3 even if the
            // picture fails as well.
            if (exitCode == 0) exitCode = k_exitFailed;
        }

        // Static because the engine's hook is a plain function with a context pointer; main hands
        // over the session as that context. A minimised window is not drawn, but the check for the
        // last picture still runs, and so it does without a window.
        static void OnFrameDrawn(void* context)
        {
            auto* session = static_cast<Session*>(context);
            if (session->window && !session->window->IsMinimised()) session->window->GetRenderer().Draw();
            // A quit the game asked for itself ends with this frame.
            if (Platform::Engine::Instance().IsQuitting()) session->FinalScreenshot();
        }
    };
}

// Runs in a fixed order: flags, the given park, the folders, the script, then the log, window,
// back-end, seed and new player's data, and at last the scenes and the frame loop. What can be
// refused as a mistake of the caller is refused before the log file is set and a window opens,
// with the reason on standard error. After the loop everything is taken down in an order that
// keeps the log for last.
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

    // Parse reads flags in any order, so it cannot tell at --bank whether --park is still to come;
    // this is checked once both are known.
    if (options.bank && options.park.empty())
    {
        std::fprintf(stderr, "murro: --bank gives a new player's balances: it needs --park\n");
        return k_exitUsage;
    }
    // Set before anything asks for a path: the folders checked below, the log and the random
    // player's file are all derived from it.
    Platform::Application::SetDataFolder(options.dataFolder.empty() ? Platform::Application::DefaultDataFolder() : options.dataFolder);
    // A given park is checked before anything is written, and never replaces a park the folder holds.
    std::optional<CoreFramework::Json::JsonDictionary> park;
    if (!options.park.empty())
    {
        park = ReadPark(options.park);
        if (!park) return k_exitUsage;
        std::error_code ec;
        const std::string& folder = Platform::Application::DataFolder();
        // A folder that does not exist yet counts as empty. This has to come before the writing
        // check, which creates the data folder and the folders inside it and would make a new
        // folder look used.
        if (std::filesystem::exists(folder, ec) && !std::filesystem::is_empty(folder, ec))
        {
            std::fprintf(stderr, "murro: --park needs an empty data folder; %s holds a game already\n", folder.c_str());
            return k_exitUsage;
        }
    }
    // A game that cannot save would lose the player's progress without a word.
    const std::string& data = Platform::Application::DataFolder();
    // The save files' and the cache's own folders too: one of them made
    // read-only, or a file in its place, stops every save as surely.
    const std::string persistent = Platform::Application::PersistentDataPath();
    const std::string cache = Platform::Application::TemporaryCachePath();
    // The data folder comes first, so that a problem with it is reported under its own name and
    // not as one of its subfolders. The list holds copies of the paths, and the first folder that
    // fails ends the program.
    for (const std::string& folder : {data, persistent, cache, persistent + "/" + CoreFramework::FileSystem::k_persistentSaveDataPath,
                                      cache + "/" + CoreFramework::FileSystem::k_cacheDataPath})
    {
        if (auto problem = WhyNotWritable(folder, folder == data ? "the data folder " + data : folder + " in the data folder"))
        {
            std::fprintf(stderr, "murro: %s\n", problem->c_str());
            return k_exitFailed;
        }
    }
    // The two would both steer the same game. With them kept apart, the loop below has at most one
    // of session.script and session.monkey to advance.
    if (options.monkey && !options.script.empty())
    {
        std::fprintf(stderr, "murro: --monkey plays by itself: it takes no --script\n");
        return k_exitUsage;
    }
    if (options.audit && options.script.empty())
    {
        std::fprintf(stderr, "murro: --audit audits the screenshot steps of a script: it needs --script\n");
        return k_exitUsage;
    }
    // Lives to the end of main, since the draw hook and the lambdas below hold its address or a
    // reference to it.
    Session session(options);
    if (!options.script.empty())
    {
        Murro::PlayScript::Failure failure;
        session.script = Murro::PlayScript::Load(options.script, failure);
        if (!session.script)
        {
            if (failure.line == 0)
            {
                std::fprintf(stderr, "murro: --script: %s\n", failure.message.c_str());
                return k_exitUsage;
            }
            std::fprintf(stderr, "murro: script %s line %d: %s\n", options.script.c_str(), failure.line, failure.message.c_str());
            return k_exitScriptFailed;
        }
        session.script->SetAuditAtScreenshots(options.audit);
    }

    // Comes after the folder checks, so the log's folder is known to exist and to take new files.
    // Failures before this point are told on standard error.
    Platform::Log::SetFile(Platform::Application::DataFolder() + "/murro.log");
    Platform::Time::Reset(options.fast);
    Platform::Log::Info("murro " + Platform::Application::Version() + " starting, data in " + Platform::Application::DataFolder());
    // The random player hears every line of the log from here on.
    const std::string monkeyRun = Platform::Application::DataFolder() + "/monkey.play";
    // Made before the window, the back-end and the scenes, so the errors they log while starting
    // reach the random player too.
    if (options.monkey)
    {
        session.monkey = std::make_unique<Murro::Monkey>(*options.monkey, monkeyRun);
        Platform::Log::Info("A random player of seed " + std::to_string(*options.monkey) + " plays; its moves go to " + monkeyRun);
    }

    // From here on a signal just sets the flag. One that arrives while the window or the scenes
    // are being set up is acted on at the top of the first pass of the loop.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // The system's sound device is opened along with the window, so a headless run does not need
    // one.
    if (!options.headless)
    {
        std::string error;
        session.window = Platform::Window::Open("Murro", error);
        if (!session.window)
        {
            std::fprintf(stderr,
                         "murro: cannot open a window: %s\n"
                         "  To play without a window, add --headless; for example, a first start that writes its picture:\n"
                         "    scripts/run --headless --fast --script scripts/play/first-start --screenshot park.png\n"
                         "  Or open the window on a virtual display: xvfb-run scripts/run\n",
                         error.c_str());
            Platform::Log::Error("No window: " + error);
            Platform::Log::SetFile("");
            return k_exitFailed;
        }
        Platform::Log::Info("Window opened: " + session.window->Describe());
        Platform::AudioMixer::OpenSystemDevice();
    }

    // Three cases. With --server the calls go over HTTP. With --offline or a latency alone, a
    // local back-end is made here because it has to be told so before its first call. With none of
    // these flags nothing is installed at this point. The settings come before Install, since the
    // pointer is empty once it has been moved.
    if (!options.server.empty())
    {
        auto backend = std::make_unique<Platform::HttpBackend>(options.server);
        backend->SetOffline(options.offline);
        backend->SetLatency(options.latency);
        Platform::Log::Info("The back-end is the server at " + options.server);
        if (options.offline) Platform::Log::Info("The back-end is offline for this run");
        if (options.latency > 0) Platform::Log::Info("The back-end answers after " + std::to_string(options.latency) + " s");
        Platform::Backend::Install(std::move(backend));
    }
    else if (options.offline || options.latency > 0)
    {
        auto backend = std::make_unique<Platform::LocalBackend>();
        // No reason to stop: the game goes on with a back-end that fails its calls, and the log
        // says why.
        if (!backend->Open()) Platform::Log::Error("Backend: the local back-end could not be opened; every call will fail");
        backend->SetOffline(options.offline);
        backend->SetLatency(options.latency);
        if (options.offline) Platform::Log::Info("The local back-end is offline for this run");
        if (options.latency > 0) Platform::Log::Info("The local back-end answers after " + std::to_string(options.latency) + " s");
        Platform::Backend::Install(std::move(backend));
    }

    // The random player's seed seeds the game too, unless told otherwise:
    // its run then plays again from its script with that --seed.
    const std::optional<uint32_t> gameSeed = options.seed ? options.seed : options.monkey;
    // Tests whether a seed was given, not its value, so a seed of 0 counts. This happens before
    // the scenes load, so numbers drawn while they are built come from the seeded sequence too.
    if (gameSeed)
    {
        Platform::Random::InitState(*gameSeed);
        Platform::Log::Info("The game's random source is seeded with " + std::to_string(*gameSeed));
    }
    // The record and the balances are handed over before the first scene loads, so they are in
    // place by the time the game can ask for a player. The record is moved, so park is not to be
    // read after this.
    if (park)
    {
        DazudodarUvevoro::PlayerProgressionService::SetNewPlayerRecord(std::move(*park));
        Platform::Log::Info("A new player's park is given: " + options.park);
    }
    if (options.bank)
    {
        std::string shown;
        // Builds a text such as "credits 10, energy 5": the comma goes before every entry but the
        // first.
        for (const auto& [currencyID, balance] : *options.bank) shown += (shown.empty() ? "" : ", ") + currencyID + " " + std::to_string(balance);
        DazudodarUvevoro::UserBankService::SetNewPlayerBalances(options.bank);
        Platform::Log::Info("A new player's balances are given: " + shown);
    }

    // The scenes are registered first, because the load below asks for the splash by its name.
    Murro::AppScenes::Register();
    Platform::SceneManager::LoadSceneImmediate(Murro::AppScenes::k_splash);

    Platform::Engine& engine = Platform::Engine::Instance();
    // Needed for drawing in a window and for the last picture when the game quits by itself. A
    // headless run without --screenshot does without the hook; a script's screenshots make their
    // own renderer and do not need it.
    if (session.window || !options.screenshot.empty()) engine.SetDrawHook(&Session::OnFrameDrawn, &session);
    const Murro::PlayScript::ScreenshotTaker takeScreenshot = [&session](const std::string& path, std::string& error) {
        return session.Screenshot(path, error);
    };
    const Murro::PlayScript::Auditor audit = [&session](std::string& error) { return session.Audit(error); };
    // Ends the run after the frame that has just been drawn.
    bool quitByRun = false;
    // The picture is taken first, before the pause or the quit can change what is on the screen.
    // Only a signal asks for the pause. The callers leave the loop right after this, so no further
    // frame is stepped, and those that report a failure set the exit code beforehand.
    auto quit = [&](const std::string& reason, bool pause) {
        quitByRun = true;
        Platform::Log::Info(reason);
        session.FinalScreenshot();
        // Like a phone sending the game to the background before it is closed.
        if (pause) engine.SetApplicationPaused(true);
        engine.Quit();
    };
    long frame = 0;
    auto next = std::chrono::steady_clock::now();
    while (!engine.HasQuit())
    {
        // Asked for again each frame, since the game may change its target while it runs; a target
        // of 0 or less falls back to 60. The step is then 1/60 s, whatever time the frame really
        // took, which lets the same input play the same way.
        int fps = Platform::Application::TargetFrameRate() > 0 ? Platform::Application::TargetFrameRate() : 60;
        float delta = 1.0f / static_cast<float>(fps);
        // Reads and clears the flag in one operation, so a signal is neither missed between the
        // two nor handled twice.
        if (s_quitSignal.exchange(false))
        {
            quit("Quit requested by a signal", true);
            break;
        }
        if (session.window)
        {
            // Does not go through quit: Apply has already logged the reason and paused the game,
            // so what is left is the picture and the quit itself.
            if (Murro::WindowLifecycle::Apply(session.window->PumpEvents()))
            {
                quitByRun = true;
                session.FinalScreenshot();
                engine.Quit();
                break;
            }
        }
        if (session.script)
        {
            // The script moves before the frame is stepped, so a tap it makes is there for the
            // coming frame, while a screenshot or an audit sees the state the last frame left. A
            // failed step is told on standard error and in the log, with its line.
            Murro::PlayScript::Status status = session.script->Advance(takeScreenshot, audit);
            if (status == Murro::PlayScript::Status::Failed)
            {
                const Murro::PlayScript::Failure& failure = session.script->GetFailure();
                std::string where = "script " + options.script + " line " + std::to_string(failure.line);
                std::fprintf(stderr, "murro: %s: %s\n", where.c_str(), failure.message.c_str());
                session.exitCode = k_exitScriptFailed;
                quit("Stopped at " + where + ": " + failure.message, false);
                break;
            }
            if (status == Murro::PlayScript::Status::Quit)
            {
                quit("Quitting at the script's quit step", false);
                break;
            }
        }
        // Advances the random player at the same point of the frame as a script, so that its
        // written moves meet the same frames when they are played back.
        if (session.monkey && session.monkey->Advance(takeScreenshot) == Murro::Monkey::Status::Failed)
        {
            session.exitCode = k_exitMonkeyFinding;
            quit("Stopped: the random player found a fault", false);
            break;
        }
        // Frames count from 1 in the log. The number is set before the step, so lines written
        // during a frame carry that frame's number.
        Platform::Log::SetFrame(frame + 1);
        Platform::KillSwitch::Frame(frame + 1);
        engine.Step(delta);
        ++frame;
        // With --frames 3 this is reached with frame at 3 after the third step, so exactly three
        // frames have run. If the game quit by itself in that very frame the loop condition ends
        // the run instead, and quitByRun stays false.
        if (options.frames > 0 && frame >= options.frames && !engine.HasQuit())
        {
            quit("Quitting after " + std::to_string(frame) + " frames", false);
            break;
        }
        // At 60 frames a second the deadline moves on by 16666 microseconds. With --fast it is no
        // more than the limit of the wait, and starts again from the present each time so that
        // time not used is not saved up.
        next += std::chrono::microseconds(1'000'000 / fps);
        if (options.fast)
        {
            WaitForWorkInFlight(next);
            next = std::chrono::steady_clock::now();
        }
        else
        {
            auto now = std::chrono::steady_clock::now();
            // Sleeping until a deadline, not for a length of time, keeps the work of a frame from
            // adding to its duration. A late frame moves the deadline to the present; otherwise a
            // long stall would be followed by a burst of frames without any wait.
            if (next > now) std::this_thread::sleep_until(next);
            else next = now;
        }
    }
    if (session.monkey)
    {
        // Has to come before the finding is read, since the player is told here that the game
        // ended by itself and may count that as a fault.
        if (!quitByRun) session.monkey->OnGameQuit();
        if (!session.monkey->Finding().empty())
        {
            session.exitCode = k_exitMonkeyFinding;
            // Puts together a command that plays the same run again: the flags that shaped it, a
            // fresh data folder, and the recorded moves as a script in place of --monkey. The seed
            // is there to read, because gameSeed takes the random player's own when no --seed was
            // given. A new flag that changes how the game plays belongs in this list.
            std::string replay = "murro --headless --fast --seed " + std::to_string(*gameSeed);
            if (!options.park.empty()) replay += " --park " + options.park;
            if (!options.bankText.empty()) replay += " --bank " + options.bankText;
            if (options.offline) replay += " --offline";
            // to_string writes 0.5 as 0.500000, plain digits that ParseSeconds reads back.
            if (options.latency > 0) replay += " --latency " + std::to_string(options.latency);
            replay += " --data \"$(mktemp -d)\" --script " + monkeyRun;
            std::fputs(session.monkey->Report(replay).c_str(), stderr);
        }
        // The summary goes to standard output whether or not a fault was found, while the report
        // of a fault goes to standard error.
        std::fputs(session.monkey->Summary().c_str(), stdout);
        std::fflush(stdout);
    }
    // The hook goes before the window, because it draws through the window's renderer by way of
    // the session.
    engine.ClearDrawHook(&session);
    session.window.reset();
    Platform::AudioMixer::UseSilentDevice();
    // The back-end's endpoint, database or connection close while the log is still open.
    Platform::Backend::Install(nullptr);
    Platform::Log::Info("murro stopped");
    Platform::Log::SetFile("");
    // A negative count prints nothing, while a count of 0 is still printed.
    if (const int64_t operations = Platform::KillSwitch::FileOperations(); operations >= 0)
        std::fprintf(stderr, "murro: %lld file operations\n", static_cast<long long>(operations));
    return session.exitCode;
}
