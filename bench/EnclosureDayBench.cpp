// A whole enclosure day, one process each: scripts/play/enclosure-day on
// its park and balances, headless with --fast, from the start through the
// breeding, the birth, the keeper and the hatching to the quit step, its
// pictures written to a scratch folder. The figure is the run's time; the
// counter peak_MB is the process's peak resident memory, the largest of
// the runs (aim: under 100 MB).
#include "support/ChildProgram.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;
    using Clock = std::chrono::steady_clock;

    struct Run
    {
        double seconds = 0;
        double peakMegabytes = 0;
    };

    // The script with its pictures sent to the folder instead of docs/.
    fs::path Script(const fs::path& folder)
    {
        std::ifstream in(std::string(MURRO_SOURCE_DIR) + "/scripts/play/enclosure-day");
        std::stringstream text;
        text << in.rdbuf();
        std::string script = text.str();
        const std::string docs = "docs/enclosure-day-";
        for (size_t at = script.find(docs); at != std::string::npos; at = script.find(docs, at)) script.replace(at, 5, folder.string() + "/");
        const fs::path path = folder / "enclosure-day";
        std::ofstream(path) << script;
        return path;
    }

    std::optional<Run> RunDay(const fs::path& folder)
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string source = MURRO_SOURCE_DIR;
        std::vector<std::string> args{MURRO_PROGRAM, "--headless", "--fast", "--seed", "1", "--data", (folder / "data").string(),
                                      "--park", source + "/scripts/play/enclosure-day.park", "--bank", "premium=30,credits=5000,food=200",
                                      "--script", Script(folder).string()};
        const Clock::time_point started = Clock::now();
        const std::optional<double> peak = Bench::PeakMegabytes(args, folder.string());
        if (!peak) return std::nullopt;
        Run run;
        run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        run.peakMegabytes = *peak;
        return run;
    }

    void BM_EnclosureDayRun(benchmark::State& state)
    {
        const fs::path folder = fs::temp_directory_path() / ("murro-enclosure-day-bench-" + std::to_string(::getpid()));
        double peak = 0;
        for (auto _ : state)
        {
            std::optional<Run> run = RunDay(folder);
            if (!run)
            {
                state.SkipWithError("the enclosure day did not run to its end");
                break;
            }
            state.SetIterationTime(run->seconds);
            peak = std::max(peak, run->peakMegabytes);
        }
        state.counters["peak_MB"] = benchmark::Counter(peak);
        fs::remove_all(folder);
    }
    BENCHMARK(BM_EnclosureDayRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}
