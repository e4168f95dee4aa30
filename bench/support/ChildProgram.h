#pragma once

// What the benchmarks that run the program itself as a child process share:
// its environment and a run to its end for the peak resident memory.

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace Bench
{
    // This process's environment for a run of the program: the device's
    // language English whatever the machine's, HOME in the run's folder, and
    // `own` ("NAME=value") in place of the machine's variables of those names.
    std::vector<std::string> ProgramEnvironment(const std::string& home, const std::vector<std::string>& own = {});

    // Waits for a spawned child to end, with its status and usage as wait4
    // gives them; answers its own peak resident memory in MB (0 when none
    // was read), which the usage's peak is not.
    double AwaitChild(pid_t pid, int& status, rusage& usage);

    // Runs `arguments` (the program first) to its end with its output thrown
    // away; the run's peak resident memory in MB, or nothing when it could
    // not start or did not end with exit code 0.
    std::optional<double> PeakMegabytes(const std::vector<std::string>& arguments, const std::string& home);
}
