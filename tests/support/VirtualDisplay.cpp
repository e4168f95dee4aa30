/*
 * Runs an Xvfb process for the lifetime of the object. Start finds the program, spawns it with the
 * write end of a pipe, and blocks until a display number comes back through that pipe, which
 * becomes the name. The process id is kept from the spawn on, so the destructor ends the server
 * even when Start failed while waiting for the number.
 */
#include "support/VirtualDisplay.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Testing
{
    std::optional<std::string> VirtualDisplay::FindServer()
    {
        const char* path = std::getenv("PATH");
        std::string_view folders = path ? path : "/usr/bin:/bin";
        while (!folders.empty())
        {
            size_t colon = folders.find(':');
            std::string folder(folders.substr(0, colon));
            // After the last folder there is no colon, and the empty view ends the loop; "/a:/b"
            // yields "/a", then "/b".
            folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
            if (folder.empty()) continue;
            std::string candidate = folder + "/Xvfb";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        return std::nullopt;
    }

    bool VirtualDisplay::Start(std::string& error)
    {
        std::optional<std::string> server = FindServer();
        if (!server)
        {
            error = "no Xvfb on the PATH";
            return false;
        }
        int fds[2];
        if (::pipe(fds) != 0)
        {
            error = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        // The server writes the number of the display it took to this pipe
        // once it takes clients.
        std::vector<std::string> args{*server, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        // These pointers refer to the strings in args, which must stay alive and unchanged until
        // the spawn; the list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // The error number is the return value, not errno, which is why the message below uses it.
        int spawned = posix_spawn(&m_pid, server->c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0)
        {
            ::close(fds[0]);
            // The id is unspecified after a failed spawn, and the destructor must not signal some
            // other process.
            m_pid = -1;
            error = "cannot start " + *server + ": " + std::strerror(spawned);
            return false;
        }
        std::string number;
        // Only a guard against a server that never answers, not a measure of speed.
        pollfd wait{fds[0], POLLIN, 0};
        // The number is complete only at its newline and may arrive in pieces: "1" and "2\n" join
        // to 12. The limit of 20000 ms applies to each wait. Since this process has closed its
        // write end, a server that exits early makes the read return 0 and ends the loop.
        while (number.find('\n') == std::string::npos && ::poll(&wait, 1, 20000) > 0)
        {
            char buffer[16];
            ssize_t got = ::read(fds[0], buffer, sizeof buffer);
            if (got <= 0) break;
            number.append(buffer, static_cast<size_t>(got));
        }
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
        if (number.empty())
        {
            error = *server + " did not start";
            return false;
        }
        m_name = ":" + number;
        return true;
    }

    VirtualDisplay::~VirtualDisplay()
    {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        // Waiting collects the exit status, so no zombie process is left behind.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
}
