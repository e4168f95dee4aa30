#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
    enum class LogLevel { Info, Warning, Error };

    // The engine's debug log: standard error plus a log file in the data folder,
    // each line with the local time and the frame number. Tests can capture
    // what is written with a LogCapture (messages only, without the prefix).
    class Log
    {
    public:
        static void Info(std::string_view message);
        static void Warning(std::string_view message);
        static void Error(std::string_view message);
        static void Write(LogLevel level, std::string_view message);

        // Starts a fresh log file at the path, keeping the previous one as
        // "<path>.1"; an empty path closes it. A file that cannot be opened is
        // logged once (on standard error, when the console is on) and the log
        // goes on without it; so is a later write that fails. False when the
        // file could not be opened.
        static bool SetFile(const std::string& path);
        // The frame number that every line carries after its time; the frame
        // loop sets it.
        static void SetFrame(long frame);
        // Standard error output on or off (the file and captures are unaffected).
        static void SetConsole(bool enabled);
        static void SetMinimumConsoleLevel(LogLevel level);

        using Sink = std::function<void(LogLevel, std::string_view)>;
        static int AddSink(Sink sink);
        static void RemoveSink(int id);
    };

    // Collects every message written while it lives; thread-safe.
    class LogCapture
    {
    public:
        struct Entry
        {
            LogLevel level;
            std::string message;
        };

        LogCapture();
        ~LogCapture();
        LogCapture(const LogCapture&) = delete;
        LogCapture& operator=(const LogCapture&) = delete;

        std::vector<Entry> Entries() const;
        std::vector<std::string> Messages(LogLevel level) const;
        bool Contains(std::string_view fragment) const;
        bool Contains(LogLevel level, std::string_view fragment) const;
        int Count(LogLevel level) const;
        void Clear();

    private:
        int m_sinkId = 0;
        struct Shared;
        Shared* m_shared;
    };
}
