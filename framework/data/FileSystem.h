#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CoreFramework
{
    // The framework's only access to device files. Every path is relative to one
    // of two storage roots, and a relative path that is absolute or climbs out
    // of its root with ".." is refused (logged, false or null), whoever asks.
    //
    // Failures never throw: an operation answers false, null or an empty list
    // and logs. Whole-file writes are atomic (a temporary file in the same
    // folder, flushed, then renamed over the target, and the folder synced),
    // so a reader on another thread, or the next run after a crash or a power
    // cut, sees the old file or the new one, never a part of one. A failed
    // write removes its temporary file; the temporary files of writes killed
    // half-way are removed when the process first uses their root.
    //
    // The synchronous operations run on the caller's thread and lock nothing:
    // two writers of one path at the same time are the callers' concern. The
    // asynchronous ones run the file access on the thread pool and deliver
    // their callback on the main thread through the task scheduler, always, a
    // failed access included (then with null). Without a task scheduler (once
    // the global director is disposed) they log an error and answer at once,
    // inside the call: a read with null, a write done on the calling thread.
    class FileSystem
    {
    public:
        enum class Location
        {
            Persistent = 0,
            Cache = 1,
        };

        using Bytes = std::vector<uint8_t>;
        using TextAction = std::function<void(std::optional<std::string>)>;
        using BinaryAction = std::function<void(std::optional<Bytes>)>;
        using WriteAction = std::function<void()>;

        static constexpr const char* k_persistentSaveDataPath = "SaveData/";
        static constexpr const char* k_cacheDataPath = "CacheData/";

        FileSystem() = delete;

        // The platform folders the roots live in. They are asked of the platform
        // on every call, not once, because the data folder is chosen at start
        // and tests give every test its own.
        static std::string PersistentDataPath();
        static std::string TemporaryCachePath();

        // The root folder of the location, ending with a separator; created
        // when missing, on every call. The first call for a root folder in a
        // process also removes the temporary files ("<file>.<pid>-<n>.tmp")
        // left in it by writers no longer running.
        static std::string GetAbsolutePath(Location location);
        // The root (created when missing) joined with the relative path; null
        // when the path is refused.
        static std::optional<std::string> GetAbsolutePath(std::string_view relativePath, Location location);

        // Whether a relative path stays inside its root (the rule every
        // operation applies); asks nothing of the disk. A path holding a
        // backslash is refused: other systems take it as a separator.
        static bool IsConfinedPath(std::string_view relativePath);

        // Creates the folder part of the path (everything before its last
        // separator) with all its missing parents.
        static bool CreateAbsoluteDirectory(std::string_view absolutePath);
        // "A/B" creates only A; "A/B/" creates A and A/B.
        static bool CreateDirectory(std::string_view relativePath, Location location);

        static bool DoesDirectoryExist(std::string_view directoryPath, Location location);
        static bool DoesFileExist(std::string_view filePath, Location location);

        // The whole file; null with the warning "<absolute path> doesn't exist."
        // when it is missing. Text is UTF-8; a UTF-8 byte-order mark is dropped
        // and UTF-16 or UTF-32 text with its byte-order mark is converted.
        static std::optional<std::string> ReadTextFile(std::string_view relativePath, Location location);
        static std::optional<Bytes> ReadBinaryFile(std::string_view relativePath, Location location);

        // Reads on the thread pool and calls `action` with the result on the
        // main thread. Without an action: the error "No callback provided." and
        // no read. False when nothing was scheduled (without a scheduler the
        // action has then been called with null).
        static bool ReadTextFileAsync(std::string relativePath, Location location, TextAction action);
        static bool ReadBinaryFileAsync(std::string relativePath, Location location, BinaryAction action);

        // Creates the file's folder when missing and replaces the file, atomically.
        static bool WriteTextFile(std::string_view data, std::string_view relativePath, Location location);
        static bool WriteBinaryFile(std::span<const uint8_t> data, std::string_view relativePath, Location location);

        // Writes on the thread pool, then calls `action` (when given) on the
        // main thread, also after a failed write (which is logged). Without a
        // scheduler: writes and calls `action` at once, and answers whether the
        // file was written.
        static bool WriteTextFileAsync(std::string data, std::string relativePath, Location location, WriteAction action = {});
        static bool WriteBinaryFileAsync(Bytes data, std::string relativePath, Location location, WriteAction action = {});

        // MD5 as 32 lower-case hexadecimal digits; the text's UTF-8 bytes.
        static std::string CalculateChecksum(std::string_view text);
        static std::string CalculateChecksum(std::span<const uint8_t> data);

        // Absolute paths of the files of the folder and then, recursively, of
        // its sub-folders, each level in name order. An excluded extension is
        // matched exactly (".meta" leaves out x.meta, keeps x.META and x.meta.json).
        static std::vector<std::string> GetAllFiles(std::string_view relativePath, Location location);
        static std::vector<std::string> GetAllFiles(std::string_view relativePath,
                                                    const std::vector<std::string>& excludedExtensions, Location location);
        static std::vector<std::string> GetAbsoluteFiles(std::string_view absolutePath);
        static std::vector<std::string> GetAbsoluteFiles(std::string_view absolutePath,
                                                         const std::vector<std::string>& excludedExtensions);

        // Copies within one root, replacing the target (atomically); a missing
        // source does nothing. False only on a refused path or an error.
        static bool CopyFile(std::string_view pathFrom, std::string_view pathTo, Location location);
        // A missing file does nothing. False only on a refused path or an error.
        static bool DeleteFile(std::string_view relativePath, Location location);
        // The folder with all its content; the empty path deletes the whole
        // root, which the next path operation creates again, empty.
        static bool DeleteDirectory(std::string_view relativePath, Location location);

        // The part of a file name from its last "." on, dot included; empty
        // without one.
        static std::string_view GetExtension(std::string_view fileName);
    };
}
