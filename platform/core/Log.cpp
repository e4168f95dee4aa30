#include "platform/core/Log.h"

#include <cstdio>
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
            bool console = true;
            LogLevel minimumConsole = LogLevel::Info;
            std::map<int, Log::Sink> sinks;
            int nextSink = 1;
        };

        LogState& State()
        {
            static LogState* state = new LogState(); // outlives static destruction order
            return *state;
        }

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
    }

    void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

    void Log::Write(LogLevel level, std::string_view message)
    {
        LogState& state = State();
        std::vector<Sink> sinks;
        {
            std::lock_guard lock(state.mutex);
            if (state.console && level >= state.minimumConsole)
            {
                std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
            }
            if (state.file.is_open())
            {
                state.file << Prefix(level) << message << '\n';
                state.file.flush();
            }
            sinks.reserve(state.sinks.size());
            for (auto& [id, sink] : state.sinks) sinks.push_back(sink);
        }
        for (auto& sink : sinks) sink(level, message);
    }

    void Log::SetFile(const std::string& path)
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        if (state.file.is_open()) state.file.close();
        if (!path.empty()) state.file.open(path, std::ios::app);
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

    int LogCapture::Count(LogLevel level) const
    {
        int count = 0;
        for (auto& entry : Entries())
            if (entry.level == level) ++count;
        return count;
    }

    void LogCapture::Clear()
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->entries.clear();
    }
}
