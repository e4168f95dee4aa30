// Whole starts of the program, one process each: from the moment the process
// is started to the hand-over to the park map (its scene ready under the
// start-up's curtain), headless with --fast, against the local
// back-end, the first start (a fresh data folder: content downloaded, a new
// account, the terms answered by scripts/play/first-start) and a later start
// (from the cache, the same account). The splash's own frames, from its
// director becoming ready to the start-up scene's, are left out: the clip's
// length is the game's choice, not start-up work. The curtain's fall is in:
// the hand-over waits for it when the connection is quicker.
#include "support/ChildProgram.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


namespace
{
    namespace fs = std::filesystem;
    using Clock = std::chrono::steady_clock;

    struct StartTimes
    {
        double handOver = 0; // seconds from the spawn to the hand-over, splash excluded
        double splash = 0;   // seconds of the splash scene
    };

    // Runs one start; its times, or nothing when it did not reach the hand-over.
    std::optional<StartTimes> RunStart(const fs::path& data)
    {
        const std::string program = MURRO_PROGRAM;
        const std::string script = std::string(MURRO_SOURCE_DIR) + "/scripts/play/first-start";
        std::vector<std::string> args{program, "--headless", "--fast", "--data", data.string(), "--script", script};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables = Bench::ProgramEnvironment(data.string());
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return std::nullopt;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const Clock::time_point started = Clock::now();
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (spawned != 0)
        {
            ::close(pipeFds[0]);
            return std::nullopt;
        }

        // The log lines come on standard error as they are written.
        std::optional<Clock::time_point> splashReady, startupReady, handOver;
        std::string pending;
        char buffer[4096];
        for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        {
            const Clock::time_point now = Clock::now();
            pending.append(buffer, static_cast<size_t>(got));
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            {
                const std::string line = pending.substr(0, end);
                if (!splashReady && line.find("] Splash scene ready") != std::string::npos) splashReady = now;
                if (!startupReady && line.find("] Start-up scene ready") != std::string::npos) startupReady = now;
                if (!handOver && line.find("] Park map scene ready") != std::string::npos) handOver = now;
            }
        }
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !splashReady || !startupReady || !handOver) return std::nullopt;
        StartTimes times;
        times.splash = std::chrono::duration<double>(*startupReady - *splashReady).count();
        times.handOver = std::chrono::duration<double>(*handOver - started).count() - times.splash;
        return times;
    }

    fs::path Folder(const std::string& name)
    {
        fs::path folder = fs::temp_directory_path() / ("murro-start-bench-" + std::to_string(::getpid())) / name;
        fs::remove_all(folder);
        return folder;
    }

    void Report(benchmark::State& state, const StartTimes& times, double& splashTotal)
    {
        state.SetIterationTime(times.handOver);
        splashTotal += times.splash;
    }

    void BM_ProcessStartToHandOverFirstStart(benchmark::State& state)
    {
        const fs::path data = Folder("first");
        double splash = 0;
        for (auto _ : state)
        {
            fs::remove_all(data);
            std::optional<StartTimes> times = RunStart(data);
            if (!times)
            {
                state.SkipWithError("the start did not reach the hand-over");
                break;
            }
            Report(state, *times, splash);
        }
        state.counters["splash_ms"] = benchmark::Counter(splash * 1000 / static_cast<double>(std::max<int64_t>(1, state.iterations())));
        fs::remove_all(data.parent_path());
    }
    BENCHMARK(BM_ProcessStartToHandOverFirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

    void BM_ProcessStartToHandOverLaterStart(benchmark::State& state)
    {
        const fs::path data = Folder("later");
        if (!RunStart(data))
        {
            state.SkipWithError("the first start did not reach the hand-over");
            return;
        }
        double splash = 0;
        for (auto _ : state)
        {
            std::optional<StartTimes> times = RunStart(data);
            if (!times)
            {
                state.SkipWithError("the start did not reach the hand-over");
                break;
            }
            Report(state, *times, splash);
        }
        state.counters["splash_ms"] = benchmark::Counter(splash * 1000 / static_cast<double>(std::max<int64_t>(1, state.iterations())));
        fs::remove_all(data.parent_path());
    }
    BENCHMARK(BM_ProcessStartToHandOverLaterStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}
