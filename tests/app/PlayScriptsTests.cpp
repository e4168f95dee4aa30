// The README's play scripts that no other test plays, each as it stands on
// a fresh data folder with its park: it must reach its end, and where the
// README names what it records, the analytics hold it. A script that falls
// behind the game (a new popup in a welcome, a renamed control) stops with
// exit code 3 and names its line.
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
    TEST(PlayScriptsRunTest, EachScriptReachesItsEndAndRecordsWhatItPlays)
    {
        struct Case
        {
            const char* script;
            const char* park;                 // scripts/play/{park}.park, or none
            std::vector<const char*> events;  // analytics events the run records
        } cases[] = {
            {"park-map", nullptr, {}},
            {"overlay", nullptr, {}},
            {"full-park", "full", {}},
            {"enclosure-list", "full", {}},
            {"enclosure-tutorial", nullptr, {"\"tutorial_cleaned\""}},
            {"returning-player", "returning-player", {"\"challenge_claimed\""}},
            {"album", "album", {}},
            {"drilling", "drilling", {}},
            {"petting", "petting", {"\"petting_tap\"", "\"petting_sticker\""}},
        };
        const std::string source = MURRO_SOURCE_DIR;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.script);
            const std::string folder = Testing::TestFolder() + "/" + c.script;
            std::filesystem::create_directories(folder);
            // The script as it stands, its pictures written to the test's folder.
            const std::string path = Testing::CopyPlayScript(c.script, folder);
            std::vector<std::string> args{"--data", folder + "/data", "--fast", "--headless", "--seed", "1"};
            if (c.park) args.insert(args.end(), {"--park", source + "/scripts/play/" + c.park + ".park"});
            const std::vector<std::string> play = Testing::PlayArgs(path);
            args.insert(args.end(), play.begin(), play.end());
            ProgramRun run = RunProgram(folder, args);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::string analytics = ReadAll(folder + "/data/analytics.log");
            for (const char* event : c.events) EXPECT_NE(analytics.find(event), std::string::npos) << event << " in " << analytics;
        }
    }
}
