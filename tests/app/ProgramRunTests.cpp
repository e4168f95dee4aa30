#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
    // Runs the program as a child process on the data folder for a couple of
    // seconds of real frames; its exit status.
    int RunProgram(const std::string& dataFolder)
    {
        // A fixed locale, so that the device language is English whatever the machine's.
        const std::string command = "env LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8 '" + std::string(MURRO_PROGRAM) + "' --data '" + dataFolder +
                                    "' --headless --frames 150 > /dev/null 2>&1";
        return std::system(command.c_str());
    }

    std::string ReadLog(const std::string& dataFolder)
    {
        std::ifstream in(dataFolder + "/murro.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool Has(const std::string& log, const std::string& line) { return log.find(line) != std::string::npos; }
}

TEST(ProgramRunTest, DownloadsItsContentOnTheFirstRunAndStartsFromTheCacheOnTheNext)
{
    const std::string data = Testing::TestFolder();
    ASSERT_EQ(RunProgram(data), 0);
    const std::string first = ReadLog(data);
    EXPECT_TRUE(Has(first, "Content: no master manifest in the cache")) << first;
    EXPECT_TRUE(Has(first, "Content: downloaded ")) << first;
    EXPECT_FALSE(Has(first, "nothing downloaded")) << first;
    EXPECT_TRUE(Has(first, "Texts loaded in English: \"Connecting...\"")) << first;
    EXPECT_FALSE(Has(first, "[error]")) << first;
    // The achievement definitions and the games catalogue are among the downloads.
    for (const char* file : {"GameAchievements.json", "Games.json", "Localisation/English/GameAchievements.json"})
        EXPECT_TRUE(std::ifstream(data + "/cache/CacheData/" + file).good()) << file;

    ASSERT_EQ(RunProgram(data), 0);
    // Each start begins a fresh log and keeps the previous one as murro.log.1.
    const std::string second = ReadLog(data);
    EXPECT_TRUE(Has(second, "Content: started from the cache")) << second;
    EXPECT_TRUE(Has(second, "Content: up to date, nothing downloaded; every file came from the cache")) << second;
    EXPECT_TRUE(Has(second, "Texts loaded in English: \"Connecting...\"")) << second;
    EXPECT_TRUE(Has(second, "Lobby: queued the popup PopupYesNo")) << second;
    EXPECT_FALSE(Has(second, "[error]")) << second;
    EXPECT_FALSE(Has(second, "[warning]")) << second;
}
