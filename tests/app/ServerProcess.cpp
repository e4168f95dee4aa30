/*
 * Spawns the server program with its standard output and error sent to files, and learns its
 * address by polling the output file for the line that announces it. The process id is the state
 * the methods share: a start sets it, and each way of ending the child puts it back to -1 after
 * waiting for it, so the destructor can tell whether a process is left to kill. Each start writes
 * its own output file, while the log is appended to and so spans restarts.
 */
#include "ServerProcess.h"

#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Testing
{
    namespace
    {
        // Waits for the child to end; its exit code, or -1 when the seconds passed first.
        int WaitFor(int pid, double seconds)
        {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            int status = 0;
            // WNOHANG makes waitpid return 0 while the child still runs, so the loop can look at
            // the clock between polls.
            while (::waitpid(pid, &status, WNOHANG) == 0)
            {
                if (std::chrono::steady_clock::now() > giveUp) return -1;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // A child ended by a signal gives 128 plus the signal's number, as in a shell: SIGKILL
            // gives 137, distinct from the -1 of a timeout.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }

    ServerProcess::ServerProcess(std::string folder) : m_folder(std::move(folder)) {}

    ServerProcess::~ServerProcess()
    {
        if (IsRunning()) Kill();
    }

    bool ServerProcess::Start(const std::vector<std::string>& args, double seconds)
    {
        if (IsRunning()) Stop();
        ++m_starts;
        std::string program = MURRO_SERVER_PROGRAM;
        std::vector<std::string> argvText{program};
        argvText.insert(argvText.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into argvText's strings, so they are taken only after the last insert,
        // which could move them.
        for (auto& arg : argvText) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const std::string outPath = m_folder + "/server-" + std::to_string(m_starts) + ".out";
        const std::string errPath = m_folder + "/server.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            ADD_FAILURE() << "cannot start " << program;
            return false;
        }
        m_pid = pid;
        const std::string ready = "murro-server: listening on ";
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < giveUp)
        {
            const std::string out = ReadAll(outPath);
            const size_t at = out.find(ready);
            // The address counts only once its newline is there, since the file may be read while
            // the line is half written.
            const size_t end = at == std::string::npos ? at : out.find('\n', at);
            if (end != std::string::npos)
            {
                m_url = out.substr(at + ready.size(), end - at - ready.size());
                return true;
            }
            int status = 0;
            // Notices and reaps a child that ended early, so the failure is reported at once and
            // not after the full wait.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_pid = -1;
                ADD_FAILURE() << "murro-server stopped before it listened:\n" << Log();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "murro-server did not listen within " << seconds << " s:\n" << Log();
        Kill();
        return false;
    }

    int ServerProcess::Stop(double seconds)
    {
        if (!IsRunning()) return -1;
        ::kill(m_pid, SIGTERM);
        int code = WaitFor(m_pid, seconds);
        if (code == -1)
        {
            ::kill(m_pid, SIGKILL);
            // Reaps the killed child; code stays -1 to tell the caller that SIGTERM was not
            // enough.
            WaitFor(m_pid, seconds);
        }
        m_pid = -1;
        return code;
    }

    void ServerProcess::Kill()
    {
        if (!IsRunning()) return;
        ::kill(m_pid, SIGKILL);
        WaitFor(m_pid, 30);
        m_pid = -1;
    }

    int ServerProcess::Port() const
    {
        const size_t colon = m_url.rfind(':');
        return colon == std::string::npos ? 0 : std::atoi(m_url.c_str() + colon + 1);
    }

    std::string ServerProcess::Log() const { return ReadAll(m_folder + "/server.log"); }
}
