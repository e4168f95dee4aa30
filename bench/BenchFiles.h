#pragma once

// What the benchmarks that generate a park on disk share.

#include <filesystem>
#include <fstream>
#include <string>

namespace Bench
{
    // Writes the text to the path, making its folders.
    inline void Write(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // The text as a JSON string (the generated ids need no escapes).
    inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
}
