/*
 * Sends each message to standard error, an optional file and the registered sinks, and offers a
 * capture object that records messages through such a sink. Settings, file and sink list share one
 * state behind one mutex, while the frame number is a separate atomic. Console and file output
 * happen under the lock; sinks, and reports about the log file itself, run after its release
 * because they may log again. Captured entries have a mutex of their own.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace Platform
{
    namespace
    {
        struct LogState
        {
            std::mutex mutex;
            std::ofstream file;
            std::string filePath;
            bool console = true;
            // Filters standard error only; the file and the sinks get messages of every level.
            LogLevel minimumConsole = LogLevel::Info;
            // Ordered by id, so sinks are called in the order they were added.
            std::map<int, Log::Sink> sinks;
            int nextSink = 1;
        };

        LogState& State()
        {
            static LogState* state = new LogState(); // outlives static destruction order
            return *state;
        }

        // Read by every thread that logs, set by the frame loop.
        std::atomic<long> s_frame{0};

        const char* Prefix(LogLevel level)
        {
            switch (level)
            {
            case LogLevel::Info: return "[info] ";
            case LogLevel::Warning: return "[warning] ";
            case LogLevel::Error: return "[error] ";
            }
            return "";
        }

        // "2025-05-01 10:15:30.120 frame 42 [info] ": the machine's local time,
        // so that a line can be matched with what the player saw and when.
        std::string LinePrefix(LogLevel level)
        {
            auto now = std::chrono::system_clock::now();
            std::time_t seconds = std::chrono::system_clock::to_time_t(now);
            // The remainder is the part below one second: 1,700,000,000,120 ms gives 120, and 7 is
            // printed as 007.
            long millis = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
            std::tm local{};
            localtime_r(&seconds, &local);
            // With a four-digit year the text takes at most 51 characters, 20 of them for a 64-bit
            // frame number, so it fits with its terminator.
            char text[64];
            std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d.%03ld frame %ld ", local.tm_year + 1900,
                          local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis,
                          s_frame.load(std::memory_order_relaxed));
            return text + std::string(Prefix(level));
        }
    }

    void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

    // Works in two stages: output under the lock, then calls on a copy of the sinks without it.
    // The mutex is not recursive, so a sink that logs, or adds or removes a sink, would deadlock
    // if called inside the first stage.
    void Log::Write(LogLevel level, std::string_view message)
    {
        LogState& state = State();
        std::vector<Sink> sinks;
        std::string fileProblem;
        {
            std::lock_guard lock(state.mutex);
            bool toConsole = state.console && level >= state.minimumConsole;
            if (toConsole || state.file.is_open())
            {
                const std::string prefix = LinePrefix(level);
                // The precision bounds the read, since a string_view need not end in a null
                // character.
                if (toConsole)
                    std::fprintf(stderr, "%s%.*s\n", prefix.c_str(), static_cast<int>(message.size()), message.data());
                if (state.file.is_open())
                {
                    state.file << prefix << message << '\n';
                    // Hands every line to the system at once, so a killed process does not lose it
                    // in the stream's buffer, and brings a write error out in time for the check
                    // below.
                    state.file.flush();
                    if (!state.file)
                    {
                        // A full disk, say: said once, then the file is given up.
                        fileProblem = "Cannot write the log file " + state.filePath + ": " + std::strerror(errno) +
                                      "; the log goes to standard error only";
                        // Once closed, the file is skipped by later calls, including the one below
                        // that reports this problem, so a full disk cannot cause endless
                        // recursion.
                        state.file.close();
                    }
                }
            }
            sinks.reserve(state.sinks.size());
            for (auto& [id, sink] : state.sinks) sinks.push_back(sink);
        }
        for (auto& sink : sinks) sink(level, message);
        if (!fileProblem.empty()) Error(fileProblem);
    }

    // Relaxed order is enough because the number only labels lines and no other data depends on
    // it.
    void Log::SetFrame(long frame) { s_frame.store(frame, std::memory_order_relaxed); }

    // An empty path turns file logging off and counts as success. A previous log that cannot be
    // moved is reported but still gives true; only a failed open gives false.
    bool Log::SetFile(const std::string& path)
    {
        namespace fs = std::filesystem;
        LogState& state = State();
        std::string problem;
        bool opened = true;
        {
            std::lock_guard lock(state.mutex);
            // Closed before the rename, since an open stream would follow its file to the new name
            // when the same path is set again.
            if (state.file.is_open()) state.file.close();
            state.filePath = path;
            if (path.empty()) return true;
            std::error_code ec;
            bool keptPrevious = true;
            // Only an ordinary file is moved aside, never a device or a folder.
            if (fs::is_regular_file(fs::symlink_status(path, ec)))
            {
                // Only one earlier log is kept: "a.log" becomes "a.log.1" and replaces the one
                // already there.
                fs::rename(path, path + ".1", ec);
                if (ec)
                {
                    keptPrevious = false;
                    problem = "Cannot keep the previous log as " + path + ".1: " + ec.message() + "; appending to it";
                }
            }
            // When the previous log could not be moved aside it is added to
            // rather than lost.
            errno = 0;
            state.file.open(path, keptPrevious ? std::ios::trunc : std::ios::app);
            if (!state.file.is_open())
            {
                opened = false;
                // Replaces a rename problem noted above, so only the more serious failure is
                // reported.
                problem = "Cannot open the log file " + path + ": " + (errno ? std::strerror(errno) : "unknown error") +
                          "; the log goes to standard error only";
            }
        }
        // Logged after the lock is released, as Error takes the same mutex. If the file did open,
        // the message lands in it too.
        if (!problem.empty()) Error(problem);
        return opened;
    }

    void Log::SetConsole(bool enabled)
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        state.console = enabled;
    }

    void Log::SetMinimumConsoleLevel(LogLevel level)
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        state.minimumConsole = level;
    }

    int Log::AddSink(Sink sink)
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        // Ids count up from 1 and are not reused after removal, so an old id cannot remove a newer
        // sink.
        int id = state.nextSink++;
        state.sinks[id] = std::move(sink);
        return id;
    }

    void Log::RemoveSink(int id)
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        state.sinks.erase(id);
    }

    struct LogCapture::Shared
    {
        mutable std::mutex mutex;
        std::vector<Entry> entries;
    };

    LogCapture::LogCapture() : m_shared(new Shared())
    {
        // The callback captures this pointer rather than the capture object, so it touches only
        // the entries and their mutex.
        Shared* shared = m_shared;
        m_sinkId = Log::AddSink([shared](LogLevel level, std::string_view message) {
            std::lock_guard lock(shared->mutex);
            shared->entries.push_back({level, std::string(message)});
        });
    }

    LogCapture::~LogCapture()
    {
        Log::RemoveSink(m_sinkId);
        delete m_shared;
    }

    // Returns a copy, so the queries below can loop without holding the lock, each over the
    // entries present when it was called.
    std::vector<LogCapture::Entry> LogCapture::Entries() const
    {
        std::lock_guard lock(m_shared->mutex);
        return m_shared->entries;
    }

    std::vector<std::string> LogCapture::Messages(LogLevel level) const
    {
        std::vector<std::string> result;
        for (auto& entry : Entries())
            if (entry.level == level) result.push_back(entry.message);
        return result;
    }

    // Case matters, and an empty fragment matches as soon as there is one entry.
    bool LogCapture::Contains(std::string_view fragment) const
    {
        for (auto& entry : Entries())
            if (entry.message.find(fragment) != std::string::npos) return true;
        return false;
    }

    bool LogCapture::Contains(LogLevel level, std::string_view fragment) const
    {
        for (auto& entry : Entries())
            if (entry.level == level && entry.message.find(fragment) != std::string::npos) return true;
        return false;
    }

    // Counts exactly this level, not the more severe ones as well.
    int LogCapture::Count(LogLevel level) const
    {
        int count = 0;
        for (auto& entry : Entries())
            if (entry.level == level) ++count;
        return count;
    }

    // The sink stays registered, so messages logged afterwards are captured again.
    void LogCapture::Clear()
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->entries.clear();
    }
}
