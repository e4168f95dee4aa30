/*
 * Counts file operations and watches frame numbers, ending the process with SIGKILL when one
 * equals the number set in the environment. A caller must report an operation before doing it, or
 * the kill comes too late. Both limits and the counter live in one static object built on first
 * use.
 */
#include "platform/core/KillSwitch.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <string>

#include <signal.h>
#include <unistd.h>

namespace Platform
{
    namespace
    {
        // -1: not set.
        int64_t Read(const char* variable)
        {
            const char* text = std::getenv(variable);
            if (!text || !*text) return -1;
            int64_t value = -1;
            const char* end = text + std::char_traits<char>::length(text);
            auto [at, error] = std::from_chars(text, end, value);
            // The whole text must be a number: "3" gives 3, while "3x", "-5" and a value too big
            // for int64_t count as not set.
            return error == std::errc() && at == end && value >= 0 ? value : -1;
        }

        struct Switches
        {
            int64_t fileOperation = Read(KillSwitch::k_fileOperationVariable);
            int64_t frame = Read(KillSwitch::k_frameVariable);
            std::atomic<int64_t> fileOperations{0};
        };

        Switches& S()
        {
            static Switches s_switches;
            return s_switches;
        }

        // Only what a signal handler may call: the kill is meant to come
        // in the middle of whatever the process is doing.
        [[noreturn]] void Kill(const std::string& why)
        {
            const std::string line = "murro: killed " + why + "\n";
            [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
            ::kill(::getpid(), SIGKILL);
            ::_exit(137);
        }
    }

    void KillSwitch::FileOperation(std::string_view what, std::string_view path)
    {
        Switches& s = S();
        if (s.fileOperation < 0) return;
        // The first call gets 1, so a limit of 0 counts without ever matching. The atomic
        // increment gives concurrent callers different numbers.
        const int64_t number = ++s.fileOperations;
        if (number == s.fileOperation)
            Kill("before file operation " + std::to_string(number) + ": " + std::string(what) + " " + std::string(path));
    }

    void KillSwitch::Frame(int64_t frame)
    {
        const int64_t at = S().frame;
        if (at >= 0 && frame == at) Kill("at frame " + std::to_string(frame));
    }

    int64_t KillSwitch::FileOperations() { return S().fileOperation < 0 ? -1 : S().fileOperations.load(); }
}
