/*
 * Serializes a value to text in memory, then writes it unless the caller's delegate vetoes
 * replacing an existing file.
 */
#include "framework/data/JsonFileUtils.h"

#include "framework/data/JsonWrapper.h"

namespace CoreFramework::Json
{
    bool JsonFileUtils::SaveDataToJsonFile(std::string_view fileName, const JsonValue& saveData, FileSystem::Location location,
                                           const OverwriteDelegate& onOverwriteDelegate)
    {
        std::string text = JsonWrapper::Serialize(saveData);
        // Tested in this order, an empty delegate is never called, which would throw, and a new
        // file never prompts.
        if (onOverwriteDelegate && FileSystem::DoesFileExist(fileName, location) &&
            !onOverwriteDelegate(std::string(fileName)))
            return false;
        return FileSystem::WriteTextFile(text, fileName, location);
    }
}
