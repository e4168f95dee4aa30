/*
 * Writes the error messages of the dictionary templates, so that their header need not include the
 * log.
 */
#include "framework/util/Dictionary.h"

#include "platform/core/Log.h"

namespace CoreFramework::Detail
{
    void LogMissingValue(const std::string& message) { Platform::Log::Error(message); }

    void LogTypeNotHandled(std::string_view valueTypeName)
    {
        Platform::Log::Error("Type not handled Dictionary<string, " + std::string(valueTypeName) + ">");
    }
}
