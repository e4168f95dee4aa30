// The program itself, run as a child process: its flags, its data folder and
// its log file.
#include "ProgramRunner.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Testing::Occurrences;
using Testing::ProgramRun;
using Testing::ReadAll;
using Testing::RunProgram;

namespace
{
    // Whether the file system lets this process write in a folder it has made
    // read-only (it does for an administrator).
    bool ReadOnlyFolderStopsWrites(const std::string& folder)
    {
        // The folder must exist: a failure to open the probe, whatever its cause, is taken to mean
        // that writes are stopped.
        const std::string probe = folder + "/probe";
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        // The probe is removed again, so that the folder is as empty as before.
        return false;
    }

    void ExpectEveryLogLineStamped(const std::string& log)
    {
        // The pattern must match the whole line, with at least one character of message after the
        // level: "2026-06-01 12:00:00.000 frame 3 [info] Ready" passes, while a blank line or a
        // message that runs over a second line fails.
        static const std::regex k_line(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} frame \d+ \[(info|warning|error)\] .+)");
        std::istringstream lines(log);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_TRUE(std::regex_match(line, k_line)) << line;
        // Without this, a missing or empty log would pass, as the loop would have nothing to
        // check.
        EXPECT_GT(count, 0);
    }

    // The cases add the refused value in quotes and a line end, or the bare word "nothing" when
    // the flag is the last argument.
    const std::string k_framesError = "murro: --frames needs a whole number from 1 to 1000000000, got ";
    const std::string k_seedError = "murro: --seed needs a whole number from 0 to 4294967295, got ";

    // Writes the case's park file "a.park".
    std::function<bool(const std::string&)> Park(std::string text)
    {
        // The text is captured by value because the function runs long after Park has returned.
        // The stream is a temporary that closes as the function returns, so the file is complete
        // before the program starts.
        return [text](const std::string& folder) { return static_cast<bool>(std::ofstream(folder + "/a.park") << text); };
    }

    // A refused park leaves no data folder behind.
    void NothingWritten(const std::string& folder, const ProgramRun&) { EXPECT_FALSE(fs::exists(folder + "/data")); }

    // One row of the table in the test below. Rows are filled by position, so the order of the
    // fields matters: a row that needs a later field writes out the ones before it, with {} for no
    // environment or no preparation. The row's folder is made before `prepare` is called, and
    // `check` sees it after the run.
    struct Case
    {
        // Names the case in failures and also its folder, so two cases must not share a name, nor
        // differ just by a blank against an underscore.
        const char* name;
        // "{data}" stands for the case's data folder.
        std::vector<std::string> args;
        // In the cases below, 2 goes with refused arguments, park files and scripts, 1 with a
        // window or folder that the program cannot get, and 0 with a run that does its work.
        int exitCode;
        // Standard error exactly, or (with `errHas`) a part of it; the log
        // lines of a run go there too.
        std::string err;
        // When false, the comparison covers all of standard error, line end included, so an extra
        // log line fails the case. When true with an empty `err`, standard error is not checked at
        // all, because an empty text is found in any other.
        bool errHas = false;
        // Left empty, it accepts whatever the program prints.
        std::string outHas = "";
        std::vector<std::string> environment = {};
        // Prepares the case's folder; answers false when the case cannot be
        // set up on this machine.
        std::function<bool(const std::string& folder)> prepare = {};
        // Called even when the exit code or the output was wrong, so it must cope with a run that
        // left no files.
        std::function<void(const std::string& folder, const ProgramRun&)> check = {};
    };

    class ProgramTest : public ::testing::Test
    {
    };

    TEST_F(ProgramTest, FlagsDataFolderAndLog)
    {
        // The rows pin down the edges of each flag. A number is taken as a whole or refused, so
        // "12x", "+5" and " 5" all fail; a value that looks like a flag, as in "--data --fast",
        // counts as forgotten; and "-h" wins over the bad "--frames x" after it. The refused parks
        // go step by step from a file that cannot be read, through broken JSON and values of the
        // wrong kind, to a well-formed record with a level of -1.
        const Case cases[] = {
            {"help", {"--help"}, 0, "", false, "  --frames N         quit after exactly N frames (1 to 1000000000)\n", {}, {},
             [](const std::string&, const ProgramRun& run) {
                 // Parts of the help text, not whole lines, so that the descriptions can be
                 // reworded without touching this list. A new flag has to be added here by hand to
                 // be covered.
                 for (const char* flag : {"--data DIR", "--headless", "--fast", "--offline", "--latency S", "--seed N", "--park FILE", "--bank ID=N", "--screenshot FILE",
                                          "--script FILE", "tap NAME [N]", "tap-if NAME [N]", "drag NAME DX DY", "type NAME TEXT", "audit (examines", "--audit",
                                          "-h, --help"})
                     EXPECT_NE(run.out.find(flag), std::string::npos) << flag;
                 EXPECT_NE(run.out.find("clock starts at 2026-06-01 12:00 local time"), std::string::npos) << "--fast says where its clock starts";
             }},
            {"short help", {"-h", "--frames", "x"}, 0, "", false, "usage: murro"},
            {"trailing characters", {"--frames", "12x"}, 2, k_framesError + "'12x'\n"},
            {"empty number", {"--frames", ""}, 2, k_framesError + "''\n"},
            {"no number", {"--fast", "--frames"}, 2, k_framesError + "nothing\n"},
            {"zero frames", {"--frames", "0"}, 2, k_framesError + "'0'\n"},
            {"too many frames", {"--frames", "1000000001"}, 2, k_framesError + "'1000000001'\n"},
            {"beyond any integer", {"--frames", "99999999999999999999"}, 2, k_framesError + "'99999999999999999999'\n"},
            {"negative", {"--frames", "-5"}, 2, k_framesError + "'-5'\n"},
            {"signed", {"--frames", "+5"}, 2, k_framesError + "'+5'\n"},
            {"leading space", {"--frames", " 5"}, 2, k_framesError + "' 5'\n"},
            {"latency with letters", {"--latency", "2s"}, 2, "murro: --latency needs a number of seconds from 0 to 60, got '2s'\n"},
            {"negative latency", {"--latency", "-1"}, 2, "murro: --latency needs a number of seconds from 0 to 60, got '-1'\n"},
            {"latency beyond a minute", {"--latency", "61"}, 2, "murro: --latency needs a number of seconds from 0 to 60, got '61'\n"},
            {"seed with letters", {"--seed", "7a"}, 2, k_seedError + "'7a'\n"},
            {"negative seed", {"--seed", "-1"}, 2, k_seedError + "'-1'\n"},
            {"seed beyond 32 bits", {"--seed", "4294967296"}, 2, k_seedError + "'4294967296'\n"},
            {"largest seed", {"--data", "{data}/data", "--headless", "--fast", "--frames", "1", "--seed", "4294967295"}, 0, "", true, "", {}, {},
             [](const std::string& folder, const ProgramRun&) {
                 // 4294967295 is the largest 32-bit value. Finding it in the log shows that the
                 // seed arrives without turning negative or being cut, while 4294967296 is refused
                 // in the row before.
                 EXPECT_NE(ReadAll(folder + "/data/murro.log").find("The game's random source is seeded with 4294967295"), std::string::npos);
             }},
            {"no park file", {"--park"}, 2, "murro: --park needs a file, got nothing\n"},
            {"unreadable park", {"--data", "{data}/data", "--park", "{data}/none.park"}, 2,
             "murro: --park: cannot read {data}/none.park: No such file or directory\n", false, "", {}, {}, NothingWritten},
            {"park of no JSON", {"--data", "{data}/data", "--park", "{data}/a.park"}, 2, "murro: --park: {data}/a.park is no progress record: no JSON object\n",
             false, "", {}, Park("{\"V\": 6,"), NothingWritten},
            {"park of a list", {"--data", "{data}/data", "--park", "{data}/a.park"}, 2,
             "murro: --park: {data}/a.park is no progress record: a JSON array, not an object\n", false, "", {}, Park("[{\"V\": 6}]"), NothingWritten},
            {"park whose enclosures are no object", {"--data", "{data}/data", "--park", "{data}/a.park"}, 2,
             "murro: --park: {data}/a.park is no progress record: Categories of the progress record is an object, not 64-bit integer\n", false, "",
             {}, Park("{\"Categories\": 5}"), NothingWritten},
            {"park whose species cannot be read", {"--data", "{data}/data", "--park", "{data}/a.park"}, 2,
             "murro: --park: {data}/a.park is no progress record: AsList expected an array but found text\n", false, "", {},
             Park("{\"V\": 6, \"Animals\": {\"GI\": {\"A\": \"tall\"}}}"), NothingWritten},
            {"park beyond the rules", {"--data", "{data}/data", "--park", "{data}/a.park"}, 2,
             "murro: --park: {data}/a.park is no progress record: Categories.SV.T (ticket-hut level) -1 is below 0\n", false, "", {},
             Park("{\"V\": 6, \"Categories\": {\"SV\": {\"T\": -1}}}"), NothingWritten},
            {"park for a folder that holds a game", {"--data", "{data}/data", "--park", "{data}/a.park"}, 2,
             "murro: --park needs an empty data folder; {data}/data holds a game already\n", false, "", {},
             [](const std::string& folder) {
                 // The park file has to be there, so that the refusal comes from the folder's
                 // contents and not from a file that cannot be read.
                 Park("{}")(folder);
                 fs::create_directories(folder + "/data");
                 // This one file is enough for the folder to count as holding a game. The check
                 // then makes sure that the refused run did not start a log in it.
                 return static_cast<bool>(std::ofstream(folder + "/data/device-id") << "abc\n");
             },
             [](const std::string& folder, const ProgramRun&) { EXPECT_FALSE(fs::exists(folder + "/data/murro.log")); }},
            {"bank without a park", {"--data", "{data}/data", "--bank", "premium=5"}, 2, "murro: --bank gives a new player's balances: it needs --park\n",
             false, "", {}, {}, NothingWritten},
            {"no balances", {"--bank"}, 2, "murro: --bank needs balances as ID=N,..., got nothing\n"},
            {"bank of no currency", {"--bank", "premium=5,gold=1"}, 2, "murro: --bank: no currency of the game: 'gold=1' (ID=N,... with whole numbers from 0 to 2147483647)\n"},
            {"bank without an amount", {"--bank", "premium"}, 2, "murro: --bank: no ID=N: 'premium' (ID=N,... with whole numbers from 0 to 2147483647)\n"},
            {"negative balance", {"--bank", "food=-3"}, 2, "murro: --bank: no whole balance: 'food=-3' (ID=N,... with whole numbers from 0 to 2147483647)\n"},
            {"balance beyond 32 bits", {"--bank", "credits=2147483648"}, 2,
             "murro: --bank: no whole balance: 'credits=2147483648' (ID=N,... with whole numbers from 0 to 2147483647)\n"},
            {"currency given twice", {"--bank", "food=3,food=4"}, 2, "murro: --bank: a currency given twice: 'food=4' (ID=N,... with whole numbers from 0 to 2147483647)\n"},
            {"balances for a new park", {"--data", "{data}/data", "--headless", "--fast", "--frames", "1", "--park", "{data}/a.park", "--bank", "premium=30,food=0,credits=2147483647"},
             0, "", true, "", {}, Park("{\"V\": 6, \"Init\": true, \"TutoDone\": true}"),
             [](const std::string& folder, const ProgramRun&) {
                 // The amounts include both ends of the allowed range, 0 and 2147483647; one more
                 // than the latter is refused above.
                 EXPECT_NE(ReadAll(folder + "/data/murro.log").find("A new player's balances are given: premium 30, food 0, credits 2147483647"), std::string::npos);
             }},
            {"empty data folder", {"--data", "", "--frames", "1"}, 2, "murro: --data needs a folder, got ''\n"},
            {"no data folder", {"--data"}, 2, "murro: --data needs a folder, got nothing\n"},
            {"forgotten data folder", {"--data", "--fast"}, 2, "murro: --data needs a folder, got '--fast'\n"},
            {"no screenshot file", {"--headless", "--screenshot"}, 2, "murro: --screenshot needs a file, got nothing\n"},
            {"forgotten script file", {"--script", "--headless"}, 2, "murro: --script needs a file, got '--headless'\n"},
            {"unreadable script", {"--headless", "--script", "{data}/none.txt"}, 2,
             "murro: --script: cannot read {data}/none.txt: No such file or directory\n"},
            {"no display for a window", {"--data", "{data}/data", "--frames", "1"}, 1,
             "murro: cannot open a window: ", true, "", {"DISPLAY=", "WAYLAND_DISPLAY="}, {},
             [](const std::string&, const ProgramRun& run) {
                 // It says what to do: play headless, or give the window a virtual display.
                 EXPECT_NE(run.err.find("add --headless"), std::string::npos) << run.err;
                 // The whole command is compared, so a change to the advice in the program, such
                 // as another script's name, has to be made here too.
                 EXPECT_NE(run.err.find("scripts/run --headless --fast --script scripts/play/first-start --screenshot park.png"),
                           std::string::npos) << run.err;
                 EXPECT_NE(run.err.find("xvfb-run scripts/run"), std::string::npos) << run.err;
             }},
            {"audit without a script", {"--headless", "--audit"}, 2, "murro: --audit audits the screenshot steps of a script: it needs --script\n"},
            {"unknown flag", {"--window"}, 2, "murro: unknown flag '--window' (murro --help lists them)\n"},
            {"data folder under a file", {"--data", "{data}/file/data", "--headless", "--fast", "--frames", "1"}, 1,
             "murro: cannot create the data folder ", true, "", {},
             [](const std::string& folder) { return static_cast<bool>(std::ofstream(folder + "/file") << "x"); }},
            {"read-only data folder", {"--data", "{data}/data", "--headless", "--fast", "--frames", "1"}, 1,
             "murro: cannot write in the data folder ", true, "", {},
             [](const std::string& folder) {
                 // The folder is made first and then set to 0500, which lets its owner list and
                 // enter it but not create files in it.
                 fs::create_directories(folder + "/data");
                 ::chmod((folder + "/data").c_str(), 0500);
                 // An administrator can write there all the same, which would make the run
                 // succeed; the answer false then skips the case.
                 return ReadOnlyFolderStopsWrites(folder + "/data");
             },
             [](const std::string& folder, const ProgramRun&) { EXPECT_FALSE(fs::exists(folder + "/data/murro.log")); }},
            {"save folder that is a file", {"--data", "{data}/data", "--headless", "--fast", "--frames", "1"}, 1,
             "murro: cannot create {data}/data/persistent/SaveData/ in the data folder: ", true, "", {},
             [](const std::string& folder) {
                 // The parent folder exists and a plain file takes the name of the save folder, so
                 // creating the data folder works and the failure comes one step later, at
                 // SaveData.
                 fs::create_directories(folder + "/data/persistent");
                 return static_cast<bool>(std::ofstream(folder + "/data/persistent/SaveData") << "x");
             },
             [](const std::string& folder, const ProgramRun&) { EXPECT_FALSE(fs::exists(folder + "/data/murro.log")); }},
            {"read-only save folder", {"--data", "{data}/data", "--headless", "--fast", "--frames", "1"}, 1,
             "murro: cannot write in {data}/data/persistent/SaveData/ in the data folder: ", true, "", {},
             [](const std::string& folder) {
                 // Here the data folder itself stays writable and just the save folder is locked.
                 // The missing murro.log in the check shows that the save folder is tested before
                 // the log is opened.
                 const std::string saves = folder + "/data/persistent/SaveData";
                 fs::create_directories(saves);
                 ::chmod(saves.c_str(), 0500);
                 return ReadOnlyFolderStopsWrites(saves);
             },
             [](const std::string& folder, const ProgramRun&) { EXPECT_FALSE(fs::exists(folder + "/data/murro.log")); }},
            {"exact frames", {"--data", "{data}/data", "--headless", "--fast", "--frames", "3"}, 0, "", true, "", {}, {},
             [](const std::string& folder, const ProgramRun&) {
                 std::string log = ReadAll(folder + "/data/murro.log");
                 ExpectEveryLogLineStamped(log);
                 // Frames are counted from 1 here: with --frames 3 the closing line is stamped
                 // with frame 3, and no line may carry frame 4.
                 EXPECT_NE(log.find(" frame 3 [info] Quitting after 3 frames\n"), std::string::npos) << log;
                 EXPECT_EQ(log.find(" frame 4 "), std::string::npos) << log;
                 // The director must report ready once for the run, not once a frame; over three
                 // frames a repeated start would show up as a higher count.
                 EXPECT_EQ(Occurrences(log, "GlobalDirector Murro.GameGlobalDirector ready with "), 1) << log;
             }},
            {"previous log kept", {"--data", "{data}/data", "--headless", "--fast", "--frames", "2"}, 0, "", true, "", {},
             [](const std::string& folder) {
                 // Both logs exist beforehand, so the run has to replace an older murro.log.1 and
                 // not merely create one.
                 fs::create_directories(folder + "/data");
                 std::ofstream(folder + "/data/murro.log") << "the previous run\n";
                 std::ofstream(folder + "/data/murro.log.1") << "the run before\n";
                 return true;
             },
             [](const std::string& folder, const ProgramRun&) {
                 // The comparison is exact: the older log's text is gone and nothing of the new
                 // run has been added to the kept one.
                 EXPECT_EQ(ReadAll(folder + "/data/murro.log.1"), "the previous run\n");
                 std::string log = ReadAll(folder + "/data/murro.log");
                 // The new log must start empty; appending to the old file would leave its text
                 // here and also break the stamp check below.
                 EXPECT_EQ(log.find("previous run"), std::string::npos);
                 ExpectEveryLogLineStamped(log);
             }},
            {"log file that cannot be opened", {"--data", "{data}/data", "--headless", "--fast", "--frames", "2"}, 0,
             "Cannot open the log file ", true, "", {},
             [](const std::string& folder) { return fs::create_directories(folder + "/data/murro.log"); },
             [](const std::string&, const ProgramRun& run) {
                 // A folder stands where the log file should be. The run still ends with exit code
                 // 0, and the complaint must come once, although more than one line is logged.
                 EXPECT_EQ(Occurrences(run.err, "Cannot open the log file "), 1) << run.err;
                 // The log lines still reach standard error, so the run can be followed without
                 // its file.
                 EXPECT_NE(run.err.find("Quitting after 2 frames"), std::string::npos) << run.err;
             }},
            {"default data folder follows XDG_DATA_HOME", {"--headless", "--fast", "--frames", "1"}, 0, "", true, "", {"XDG_DATA_HOME={data}/xdg"},
             {},
             [](const std::string& folder, const ProgramRun&) {
                 // The program adds its own "murro" folder below XDG_DATA_HOME. RunExecutable
                 // drops any inherited value of that variable, so the one given by the case is the
                 // one that counts.
                 EXPECT_TRUE(fs::exists(folder + "/xdg/murro/murro.log"));
                 // HOME points to the case's "home" folder, so a fallback to the usual place would
                 // show up here.
                 EXPECT_FALSE(fs::exists(folder + "/home/.local/share/murro"));
             }},
        };

        // Each case runs in a folder of its own and is checked with EXPECT, so a failing case does
        // not keep the later ones from running.
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::string folder = Testing::TestFolder(std::string("-") + c.name);
            // The names of the cases contain blanks; they become underscores in the folder's path,
            // which is also the path that the expected messages are built from.
            for (char& ch : folder)
                if (ch == ' ') ch = '_';
            // Files left by an earlier run would change the outcome: a used data folder, for
            // instance, makes --park refuse.
            fs::remove_all(folder);
            fs::create_directories(folder);
            // The order matters: the folder exists by now, and the preparation must be finished
            // before the program starts.
            if (c.prepare && !c.prepare(folder))
            {
                // A case that cannot be set up is reported on the output and passed over; it does
                // not fail the test.
                std::cout << "[ skipped  ] " << c.name << ": cannot be set up here (writes succeed in a read-only folder)\n";
                std::error_code ec;
                // The preparation may have locked the folder before it answered false, so the
                // owner's rights are given back before moving on.
                fs::permissions(folder + "/data", fs::perms::owner_all, fs::perm_options::add, ec);
                continue;
            }
            // "{data}" becomes the case's folder, the parent of "data": "{data}/a.park" turns into
            // folder + "/a.park". The search starts from the beginning after each replacement, so
            // the folder's own path must not contain "{data}".
            auto expand = [&](std::string text) {
                for (size_t at; (at = text.find("{data}")) != std::string::npos;) text.replace(at, 6, folder);
                return text;
            };
            std::vector<std::string> args;
            for (const std::string& arg : c.args) args.push_back(expand(arg));
            std::vector<std::string> environment;
            for (const std::string& variable : c.environment) environment.push_back(expand(variable));

            ProgramRun run = RunProgram(folder, args, environment);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
            // The expected message is expanded as the arguments are, because the program repeats
            // the paths it was given.
            const std::string err = expand(c.err);
            if (c.errHas) EXPECT_NE(run.err.find(err), std::string::npos) << run.err;
            else EXPECT_EQ(run.err, err);
            EXPECT_NE(run.out.find(c.outHas), std::string::npos) << run.out;
            if (c.check) c.check(folder, run);
            std::error_code ec;
            // Gives the owner full access again, so that a later remove_all can clear the folder.
            // Many cases leave no data folder, and the error code keeps that from throwing. This
            // comes after the check, which sees the folder as the run left it.
            fs::permissions(folder + "/data", fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
}
