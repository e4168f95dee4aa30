#pragma once

#include "framework/data/FileSystem.h"
#include "framework/data/JsonValue.h"

#include <functional>
#include <string>
#include <string_view>

namespace CoreFramework::Json
{
    // A value written as a JSON file under a storage root.
    class JsonFileUtils
    {
    public:
        JsonFileUtils() = delete;

        // Answers whether an existing file of that name may be replaced.
        using OverwriteDelegate = std::function<bool(const std::string& fileName)>;

        // Writes the compact JSON text of `saveData` to `fileName` (folders are
        // created, the file replaced atomically). When the file exists and
        // `onOverwriteDelegate` is given and answers false, nothing is
        // written. Answers whether the file now holds the value.
        static bool SaveDataToJsonFile(std::string_view fileName, const JsonValue& saveData, FileSystem::Location location,
                                       const OverwriteDelegate& onOverwriteDelegate = {});
    };
}
