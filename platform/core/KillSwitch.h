#pragma once

#include <cstdint>
#include <string_view>

namespace Platform
{
    // A test's way to end the program as a phone's kill would, at a moment it
    // chooses, so that the next start can be checked against what the kill
    // left on disk. Two environment variables, read once:
    //  - MURRO_KILL_AT_FILE_OPERATION=N: the process kills itself (SIGKILL)
    //    right before its Nth operation on a file of the player's data on
    //    the device (creating, writing, syncing, renaming, copying or
    //    deleting a saved file; a write of the device store or of the
    //    device's identifier), not of the downloaded content's cache;
    //    0 only counts them, and a run that ends normally says how many
    //    there were on its standard error.
    //  - MURRO_KILL_AT_FRAME=N: it kills itself as frame N begins.
    // Without them each call costs a check of a flag.
    class KillSwitch
    {
    public:
        static constexpr const char* k_fileOperationVariable = "MURRO_KILL_AT_FILE_OPERATION";
        static constexpr const char* k_frameVariable = "MURRO_KILL_AT_FRAME";

        // Any thread: one file operation is about to happen.
        static void FileOperation(std::string_view what, std::string_view path);
        static void Frame(int64_t frame);
        // The file operations counted so far; -1 when nothing counts them.
        static int64_t FileOperations();
    };
}
