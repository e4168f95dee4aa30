#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    // A log file that fails (a full disk here) is said once, and the log goes
    // on without it rather than repeating the complaint on every line.
    TEST(LogTest, AFailingLogFileIsSaidOnce)
    {
        if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
        Platform::Log::SetConsole(false);
        Platform::LogCapture capture;
        ASSERT_TRUE(Platform::Log::SetFile("/dev/full"));
        EXPECT_TRUE(std::filesystem::exists("/dev/full"));
        Platform::Log::Info("first");
        Platform::Log::Info("second");
        Platform::Log::SetFile("");
        EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "Cannot write the log file /dev/full: "));
        EXPECT_EQ(capture.Messages(Platform::LogLevel::Info), (std::vector<std::string>{"first", "second"}));
    }
}
