#include "ChildProgram.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Bench
{
    std::vector<std::string> ProgramEnvironment(const std::string& home, const std::vector<std::string>& own)
    {
        std::vector<std::string> variables{"LANG=en_GB.UTF-8", "LC_ALL=en_GB.UTF-8", "HOME=" + home};
        variables.insert(variables.end(), own.begin(), own.end());
        const size_t ours = variables.size();
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string variable = *entry;
            bool replaced = variable.rfind("LC_", 0) == 0;
            for (size_t i = 0; i < ours && !replaced; ++i) replaced = variable.rfind(variables[i].substr(0, variables[i].find('=') + 1), 0) == 0;
            if (!replaced) variables.push_back(variable);
        }
        return variables;
    }

    double AwaitChild(pid_t pid, int& status, rusage& usage)
    {
        // Not the rusage's peak: the kernel carries a process's peak over
        // its exec, and a spawned child starts as a copy of this process, so
        // that figure is this benchmark's own peak whenever it is the larger
        // (one run read 88 MB, another 137). The child's own high-water mark
        // (VmHWM), which starts anew with the program, is read until it ends:
        // it only grows, so only a peak within the last poll could be missed.
        const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
        long peakKb = 0;
        status = 0;
        for (;;)
        {
            std::ifstream in(statusFile);
            for (std::string line; std::getline(in, line);)
                if (line.rfind("VmHWM:", 0) == 0) peakKb = std::max(peakKb, std::stol(line.substr(6)));
            const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
            if (ended == pid) break;
            if (ended < 0)
            {
                status = -1;
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return static_cast<double>(peakKb) / 1024.0;
    }

    std::optional<double> PeakMegabytes(const std::vector<std::string>& arguments, const std::string& home)
    {
        if (arguments.empty()) return std::nullopt;
        std::vector<std::string> args = arguments;
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables = ProgramEnvironment(home);
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return std::nullopt;
        int status = 0;
        rusage usage{};
        const double peak = AwaitChild(pid, status, usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || peak <= 0) return std::nullopt;
        return peak;
    }
}
