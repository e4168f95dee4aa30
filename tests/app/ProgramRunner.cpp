/*
 * Runs the built programs as child processes for the tests and gathers what they leave behind.
 * RunProgram hands over to RunExecutable, which builds the child's environment and arguments,
 * starts it with its output sent to files, waits for it with a time limit and reads the files back
 * into a ProgramRun. CopyPlayScript and PlayArgs prepare a play script for such a run: the path
 * that the first returns goes into the second, whose result joins the run's arguments.
 */
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Testing
{
    // A file that cannot be opened gives an empty string, so a check that some text is absent also
    // passes when the file is missing.
    std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    int Occurrences(const std::string& text, const std::string& fragment)
    {
        // The search resumes one character after each match, so overlapping matches count: "aa"
        // occurs twice in "aaa".
        int count = 0;
        for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
        return count;
    }

    ProgramRun RunProgram(const std::string& folder, const std::vector<std::string>& args, const std::vector<std::string>& environment)
    {
        return RunExecutable(MURRO_PROGRAM, folder, args, environment);
    }

    ProgramRun RunExecutable(const std::string& program, const std::string& folder, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment)
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry)
        {
            std::string variable = *entry;
            // The name keeps its "=", so that a given "HOME=x" does not also replace a variable
            // whose name is merely the start of another, such as "HO".
            std::string name = variable.substr(0, variable.find('=') + 1);
            bool replaced = name == "HOME=" || name == "XDG_DATA_HOME=";
            for (const std::string& given : environment) replaced = replaced || given.rfind(name, 0) == 0;
            if (!replaced) variables.push_back(variable);
        }
        variables.push_back("HOME=" + folder + "/home");
        variables.insert(variables.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        // envp and argv hold pointers into these strings, so the vectors of strings must not
        // change before the spawn.
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        std::vector<std::string> argvText{program};
        argvText.insert(argvText.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : argvText) argv.push_back(arg.data());
        argv.push_back(nullptr);

        // With files instead of pipes, nobody has to drain the output while the child runs. The
        // folder must exist already, as opening a file in it does not create it.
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
        // With WNOHANG, 0 means that the child still runs; once it has ended, the call reaps it
        // and fills in the status.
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
        // A death by signal is told as 128 plus the signal's number: a run killed at the time
        // limit gives 128 + 9 = 137.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadAll(outPath);
        run.err = ReadAll(errPath);
        // Every play script that reaches its end, whichever test plays it:
        // an error line is a fault, even where the test checks other things.
        const bool played = std::find(args.begin(), args.end(), "--script") != args.end();
        if (played && run.exitCode == 0)
        {
            std::string errors;
            std::istringstream lines(run.err);
            for (std::string line; std::getline(lines, line);)
                if (line.find("[error] ") != std::string::npos) errors += line + "\n";
            EXPECT_EQ(errors, "") << "the played script's log has error lines";
        }
        return run;
    }

    std::string CopyPlayScript(const std::string& name, const std::string& folder)
    {
        std::string script = ReadAll(std::string(MURRO_SOURCE_DIR) + "/scripts/play/" + name);
        const std::string docs = "screenshot docs/";
        // The fragment has 16 characters, the last 5 being "docs/", so the replacement starts at
        // offset 11 and keeps the word "screenshot" with its blank.
        for (size_t at = script.find(docs); at != std::string::npos; at = script.find(docs, at))
            script.replace(at + docs.size() - 5, 5, folder + "/");
        const std::string path = folder + "/play.txt";
        std::ofstream(path) << script;
        return path;
    }

    std::vector<std::string> PlayArgs(const std::string& path) { return {"--script", path, "--audit"}; }
}
