// The program itself, run as a child process: its flags, its data folder and
// its log file.
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
    struct ProgramRun
    {
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    int Occurrences(const std::string& text, const std::string& fragment)
    {
        int count = 0;
        for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
        return count;
    }

    // Runs the program in the folder with HOME pointing there too, so that a
    // run without --data never reaches the real home; `environment` adds
    // variables ("NAME=value").
    ProgramRun RunProgram(const std::string& folder, const std::vector<std::string>& args, const std::vector<std::string>& environment)
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry)
        {
            std::string variable = *entry;
            if (variable.rfind("HOME=", 0) != 0 && variable.rfind("XDG_DATA_HOME=", 0) != 0) variables.push_back(variable);
        }
        variables.push_back("HOME=" + folder + "/home");
        variables.insert(variables.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        std::string program = MURRO_PROGRAM;
        std::vector<std::string> argvText{program};
        argvText.insert(argvText.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : argvText) argv.push_back(arg.data());
        argv.push_back(nullptr);

        const std::string outPath = folder + "/stdout.txt";
        const std::string errPath = folder + "/stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ProgramRun run;
        if (spawned != 0)
        {
            ADD_FAILURE() << "cannot start " << program;
            return run;
        }
        // Only a guard against a run that never ends, not a measure of speed.
        int status = 0;
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (::waitpid(pid, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > giveUp)
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "the program did not end";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadAll(outPath);
        run.err = ReadAll(errPath);
        return run;
    }

    // Whether the file system lets this process write in a folder it has made
    // read-only (it does for an administrator).
    bool ReadOnlyFolderStopsWrites(const std::string& folder)
    {
        const std::string probe = folder + "/probe";
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

    void ExpectEveryLogLineStamped(const std::string& log)
    {
        static const std::regex k_line(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} frame \d+ \[(info|warning|error)\] .+)");
        std::istringstream lines(log);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_TRUE(std::regex_match(line, k_line)) << line;
        EXPECT_GT(count, 0);
    }

    const std::string k_framesError = "murro: --frames needs a whole number from 1 to 1000000000, got ";

    struct Case
    {
        const char* name;
        // "{data}" stands for the case's data folder.
        std::vector<std::string> args;
        int exitCode;
        // Standard error exactly, or (with `errHas`) a part of it; the log
        // lines of a run go there too.
        std::string err;
        bool errHas = false;
        std::string outHas = "";
        std::vector<std::string> environment = {};
        // Prepares the case's folder; answers false when the case cannot be
        // set up on this machine.
        std::function<bool(const std::string& folder)> prepare = {};
        std::function<void(const std::string& folder, const ProgramRun&)> check = {};
    };

    class ProgramTest : public ::testing::Test
    {
    };

    TEST_F(ProgramTest, FlagsDataFolderAndLog)
    {
        const Case cases[] = {
            {"help", {"--help"}, 0, "", false, "  --frames N   quit after exactly N frames (1 to 1000000000)\n", {}, {},
             [](const std::string&, const ProgramRun& run) {
                 for (const char* flag : {"--data DIR", "--headless", "--fast", "-h, --help"})
                     EXPECT_NE(run.out.find(flag), std::string::npos) << flag;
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
            {"empty data folder", {"--data", "", "--frames", "1"}, 2, "murro: --data needs a folder, got ''\n"},
            {"no data folder", {"--data"}, 2, "murro: --data needs a folder, got nothing\n"},
            {"forgotten data folder", {"--data", "--fast"}, 2, "murro: --data needs a folder, got '--fast'\n"},
            {"unknown flag", {"--window"}, 2, "murro: unknown flag '--window' (murro --help lists them)\n"},
            {"data folder under a file", {"--data", "{data}/file/data", "--fast", "--frames", "1"}, 1,
             "murro: cannot create the data folder ", true, "", {},
             [](const std::string& folder) { return static_cast<bool>(std::ofstream(folder + "/file") << "x"); }},
            {"read-only data folder", {"--data", "{data}/data", "--fast", "--frames", "1"}, 1,
             "murro: cannot write in the data folder ", true, "", {},
             [](const std::string& folder) {
                 fs::create_directories(folder + "/data");
                 ::chmod((folder + "/data").c_str(), 0500);
                 return ReadOnlyFolderStopsWrites(folder + "/data");
             },
             [](const std::string& folder, const ProgramRun&) { EXPECT_FALSE(fs::exists(folder + "/data/murro.log")); }},
            {"exact frames", {"--data", "{data}/data", "--fast", "--frames", "3"}, 0, "", true, "", {}, {},
             [](const std::string& folder, const ProgramRun&) {
                 std::string log = ReadAll(folder + "/data/murro.log");
                 ExpectEveryLogLineStamped(log);
                 EXPECT_NE(log.find(" frame 3 [info] Quitting after 3 frames\n"), std::string::npos) << log;
                 EXPECT_EQ(log.find(" frame 4 "), std::string::npos) << log;
                 EXPECT_EQ(Occurrences(log, "GlobalDirector registered "), 1) << log;
             }},
            {"previous log kept", {"--data", "{data}/data", "--fast", "--frames", "2"}, 0, "", true, "", {},
             [](const std::string& folder) {
                 fs::create_directories(folder + "/data");
                 std::ofstream(folder + "/data/murro.log") << "the previous run\n";
                 std::ofstream(folder + "/data/murro.log.1") << "the run before\n";
                 return true;
             },
             [](const std::string& folder, const ProgramRun&) {
                 EXPECT_EQ(ReadAll(folder + "/data/murro.log.1"), "the previous run\n");
                 std::string log = ReadAll(folder + "/data/murro.log");
                 EXPECT_EQ(log.find("previous run"), std::string::npos);
                 ExpectEveryLogLineStamped(log);
             }},
            {"log file that cannot be opened", {"--data", "{data}/data", "--fast", "--frames", "2"}, 0,
             "Cannot open the log file ", true, "", {},
             [](const std::string& folder) { return fs::create_directories(folder + "/data/murro.log"); },
             [](const std::string&, const ProgramRun& run) {
                 EXPECT_EQ(Occurrences(run.err, "Cannot open the log file "), 1) << run.err;
                 EXPECT_NE(run.err.find("Quitting after 2 frames"), std::string::npos) << run.err;
             }},
            {"default data folder follows XDG_DATA_HOME", {"--fast", "--frames", "1"}, 0, "", true, "", {"XDG_DATA_HOME={data}/xdg"},
             {},
             [](const std::string& folder, const ProgramRun&) {
                 EXPECT_TRUE(fs::exists(folder + "/xdg/murro/murro.log"));
                 EXPECT_FALSE(fs::exists(folder + "/home/.local/share/murro"));
             }},
        };

        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::string folder = Testing::TestFolder(std::string("-") + c.name);
            for (char& ch : folder)
                if (ch == ' ') ch = '_';
            fs::remove_all(folder);
            fs::create_directories(folder);
            if (c.prepare && !c.prepare(folder))
            {
                std::cout << "[ skipped  ] " << c.name << ": cannot be set up here (writes succeed in a read-only folder)\n";
                std::error_code ec;
                fs::permissions(folder + "/data", fs::perms::owner_all, fs::perm_options::add, ec);
                continue;
            }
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
            if (c.errHas) EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
            else EXPECT_EQ(run.err, c.err);
            EXPECT_NE(run.out.find(c.outHas), std::string::npos) << run.out;
            if (c.check) c.check(folder, run);
            std::error_code ec;
            fs::permissions(folder + "/data", fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
}
