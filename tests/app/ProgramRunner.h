#pragma once

#include <string>
#include <vector>

namespace Testing
{
    struct ProgramRun
    {
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    std::string ReadAll(const std::string& path);
    int Occurrences(const std::string& text, const std::string& fragment);

    // Runs the program in the folder with HOME pointing there too, so that a
    // run without --data never reaches the real home; `environment` adds
    // variables ("NAME=value"), replacing those of the same name. Its
    // standard output and error go to files in the folder. A run that plays
    // a script to its end fails the test when its log has an "[error]" line.
    ProgramRun RunProgram(const std::string& folder, const std::vector<std::string>& args, const std::vector<std::string>& environment = {});
    // The same with another program of the build (murro-server).
    ProgramRun RunExecutable(const std::string& program, const std::string& folder, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment = {});

    // scripts/play/{name} as it stands, copied into the folder with the
    // pictures it writes to docs/ sent to the folder instead; the copy's path.
    std::string CopyPlayScript(const std::string& name, const std::string& folder);

    // The program's arguments that play the play script at `path` (a copy
    // of one in scripts/play), the screen audited at each of its
    // screenshots: a fault on a screen stops the run (exit code 3) and
    // names the object.
    std::vector<std::string> PlayArgs(const std::string& path);
}
