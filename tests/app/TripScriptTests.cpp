// The field trip's play scripts as they stand, each on a fresh data folder
// with its park: a paid trip from the Savanna's card, the track board, and a
// tag, protect or estimate run won or lost, read back from the analytics
// record.
#include "ProgramRunner.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Testing::ProgramRun;
using Testing::ReadAll;
using Testing::RunProgram;

namespace
{
    TEST(TripScriptTest, EachScriptRecordsTheTripStartAndItsEnd)
    {
        struct Case
        {
            const char* script;
            const char* end;       // the run's end event
            const char* shot;      // a picture the script writes, or none
            bool rescued;          // a won rescue grants its giraffe
        } cases[] = {
            {"trip-tag-win", "\"tag_success\"", "trip-tag.png", true},
            {"trip-tag-loss", "\"tag_fail\"", nullptr, false},
            {"trip-protect-win", "\"protect_success\"", "trip-protect.png", true},
            {"trip-protect-loss", "\"protect_fail\"", nullptr, false},
            {"trip-estimate-win", "\"count_perfect\"", "trip-estimate.png", false},
            {"trip-estimate-loss", "\"count_fail\"", nullptr, false},
        };
        const std::string source = MURRO_SOURCE_DIR;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.script);
            const std::string folder = Testing::TestFolder() + "/" + c.script;
            std::filesystem::create_directories(folder);
            // The script as it stands, its pictures written to the test's folder.
            std::string script = ReadAll(source + "/scripts/play/" + c.script);
            for (size_t at = script.find("screenshot docs/"); at != std::string::npos; at = script.find("screenshot docs/", at))
                script.replace(at + 11, 5, folder + "/");
            const std::string path = folder + "/play.txt";
            std::ofstream(path) << script;
            ProgramRun run = RunProgram(folder, {"--data", folder + "/data", "--fast", "--headless", "--seed", "1", "--park",
                                                 source + "/scripts/play/" + c.script + ".park", "--bank", "premium=30,credits=5000,food=200",
                                                 "--script", path});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::string analytics = ReadAll(folder + "/data/analytics.log");
            const size_t start = analytics.find("\"track_start\"");
            ASSERT_NE(start, std::string::npos) << analytics;
            EXPECT_NE(analytics.find(c.end, start), std::string::npos) << analytics;
            EXPECT_EQ(analytics.find("\"rescued\"", start) != std::string::npos, c.rescued) << analytics;
            if (c.shot)
            {
                EXPECT_GT(std::filesystem::file_size(folder + "/" + c.shot), 1000u);
            }
            if (c.rescued)
            {
                EXPECT_NE(ReadAll(folder + "/data/murro.log").find("Enclosure scene ready: Savanna"), std::string::npos)
                    << "the ceremony went on to the enclosure";
                // The park's four giraffes are five, enclosed and rescued.
                const std::string saved = ReadAll(folder + "/data/persistent/SaveData/DazudodarUvevoro.ServerDataService.json");
                EXPECT_NE(saved.find("\"GI\":{\"A\":[5,5,"), std::string::npos) << saved.substr(0, 600);
            }
        }
    }
}
