/*
 * Reads, writes, lists, copies and deletes files under two storage roots, one persistent and one
 * for the cache. A relative path is first checked to stay inside its root and then joined to it,
 * and that step also creates the root and clears leftover temporary files once per process. Writes
 * and copies fill a temporary file and rename it over the target, while a mutex-guarded registry
 * protects the names in use from the clean-up. The asynchronous calls run the same blocking
 * functions on the thread pool and hand their callbacks to the main thread.
 */
#include "framework/data/FileSystem.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/util/Utf8.h"
#include "platform/core/Application.h"
#include "platform/core/KillSwitch.h"
#include "platform/core/Log.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace CoreFramework
{
    namespace
    {
        // Copies the text at once, since the buffer behind strerror may be overwritten by a later
        // call.
        std::string ErrorText(int error) { return std::strerror(error); }

        // A relative path stays inside its root: not absolute, and no ".." that
        // climbs above the root (a/../b is still inside, ../b is not).
        bool IsConfined(std::string_view relativePath)
        {
            // The system calls stop at the first NUL, so the path opened would be shorter than the
            // path checked here.
            if (relativePath.find('\0') != std::string_view::npos) return false;
            // A folder separator elsewhere: the same name must mean the same file on every device.
            if (relativePath.find('\\') != std::string_view::npos) return false;
            fs::path path{std::string(relativePath)};
            if (path.has_root_name() || path.has_root_directory()) return false;
            // Depth counts the folders below the root. For a/b/../../../c it runs 1, 2, 1, 0, -1
            // and the path is refused at the third "..", even though a name follows.
            int depth = 0;
            for (const fs::path& part : path)
            {
                const std::string& name = part.native();
                // A trailing slash yields an empty last part, and "." stays in the same folder;
                // neither changes the depth.
                if (name.empty() || name == ".") continue;
                if (name == "..")
                {
                    if (--depth < 0) return false;
                }
                else
                {
                    ++depth;
                }
            }
            return true;
        }

        // The way from a relative path to an absolute one for the operations below. The check
        // comes before the root is looked up, so a refused path creates no folder and starts no
        // clean-up. The two strings are simply joined, which relies on the root ending in a
        // separator.
        std::optional<std::string> Resolve(std::string_view relativePath, FileSystem::Location location)
        {
            if (!IsConfined(relativePath))
            {
                Platform::Log::Error("Refused the path '" + std::string(relativePath) + "': it leaves its storage folder");
                return std::nullopt;
            }
            return FileSystem::GetAbsolutePath(location) + std::string(relativePath);
        }

        void LogMissing(const std::string& absolutePath) { Platform::Log::Warning(absolutePath + " doesn't exist."); }

        // Reads a whole file into memory. Nullopt means it could not be read; an empty file gives
        // an empty vector instead, so callers can tell the two apart.
        std::optional<FileSystem::Bytes> ReadBytes(const std::string& absolutePath)
        {
            std::error_code ec;
            // The kind is checked before opening, because opening a folder as a stream can succeed
            // on some systems and fail only on the first read. A missing file is merely a warning,
            // while something else under that name is an error.
            if (!fs::is_regular_file(absolutePath, ec))
            {
                if (fs::exists(absolutePath, ec)) Platform::Log::Error("Cannot read " + absolutePath + ": not a file");
                else LogMissing(absolutePath);
                return std::nullopt;
            }
            std::ifstream in(absolutePath, std::ios::binary);
            if (!in)
            {
                Platform::Log::Error("Cannot read " + absolutePath + ": " + ErrorText(errno));
                return std::nullopt;
            }
            FileSystem::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in.bad())
            {
                Platform::Log::Error("Cannot read " + absolutePath);
                return std::nullopt;
            }
            return bytes;
        }

        // Start is the offset of the first unit after the byte-order mark. Units are read two
        // bytes at a time, and an odd byte at the end is dropped.
        std::string DecodeUtf16(const FileSystem::Bytes& bytes, size_t start, bool bigEndian)
        {
            std::string out;
            auto unit = [&](size_t i) -> uint32_t {
                return bigEndian ? (uint32_t(bytes[i]) << 8) | bytes[i + 1] : (uint32_t(bytes[i + 1]) << 8) | bytes[i];
            };
            for (size_t i = start; i + 1 < bytes.size(); i += 2)
            {
                uint32_t value = unit(i);
                // A high surrogate is joined with the next unit only if that unit exists
                // completely and is a low surrogate. Otherwise it is passed on alone and the next
                // unit is decoded by itself.
                if (value >= 0xD800 && value <= 0xDBFF && i + 3 < bytes.size())
                {
                    uint32_t low = unit(i + 2);
                    if (low >= 0xDC00 && low <= 0xDFFF)
                    {
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200, which is 0x1F600.
                        value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                        // Steps over the low half; the loop's own step then moves past the high
                        // one.
                        i += 2;
                    }
                }
                AppendUtf8(out, value);
            }
            return out;
        }

        std::string DecodeUtf32(const FileSystem::Bytes& bytes, bool bigEndian)
        {
            std::string out;
            // Starts behind the four-byte mark. One to three bytes left at the end do not form a
            // unit and are dropped.
            for (size_t i = 4; i + 3 < bytes.size(); i += 4)
            {
                uint32_t value = bigEndian ? (uint32_t(bytes[i]) << 24) | (uint32_t(bytes[i + 1]) << 16) |
                                                 (uint32_t(bytes[i + 2]) << 8) | bytes[i + 3]
                                           : (uint32_t(bytes[i + 3]) << 24) | (uint32_t(bytes[i + 2]) << 16) |
                                                 (uint32_t(bytes[i + 1]) << 8) | bytes[i];
                AppendUtf8(out, value);
            }
            return out;
        }

        // Text files are UTF-8; another encoding is recognised only by its
        // byte-order mark.
        std::string DecodeText(const FileSystem::Bytes& bytes)
        {
            // The size is compared first, so a file shorter than the mark is never read past its
            // end.
            auto starts = [&](std::initializer_list<uint8_t> mark) {
                return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
            };
            if (starts({0xEF, 0xBB, 0xBF})) return std::string(bytes.begin() + 3, bytes.end());
            // This must come before the two-byte test: the UTF-32 little-endian mark begins with
            // FF FE, the whole UTF-16 little-endian mark, and would otherwise be taken for it.
            if (starts({0xFF, 0xFE, 0x00, 0x00})) return DecodeUtf32(bytes, false);
            if (starts({0x00, 0x00, 0xFE, 0xFF})) return DecodeUtf32(bytes, true);
            if (starts({0xFF, 0xFE})) return DecodeUtf16(bytes, 2, false);
            if (starts({0xFE, 0xFF})) return DecodeUtf16(bytes, 2, true);
            // Without a mark the bytes are passed on unchanged, and nothing checks that they are
            // valid UTF-8.
            return std::string(bytes.begin(), bytes.end());
        }

        // Temporary files are named "<target>.<pid>-<n>.tmp". The roots this
        // process has cleaned up and the temporary files it is writing right
        // now, so that a clean-up never takes a file a write is about to rename.
        struct TemporaryFiles
        {
            // Guards the three members below, which are touched by whichever threads read or write
            // files.
            std::mutex mutex;
            std::set<std::string> cleanedRoots;
            std::set<std::string> inFlight;
            // Goes up by one for each temporary name, so two threads writing the same target get
            // different files.
            uint64_t counter = 0;
        };

        TemporaryFiles& Temporaries()
        {
            static TemporaryFiles* s_temporaries = new TemporaryFiles(); // used from threads that may outlive static destruction
            return *s_temporaries;
        }

        bool AllDigits(std::string_view text)
        {
            // Empty text is refused, so a tag such as "-5" or "12-" does not pass as a process id
            // and a counter.
            return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        }

        // The writer's process id when the name is one of our temporary files.
        std::optional<long> TemporaryFileWriter(std::string_view name)
        {
            constexpr std::string_view k_suffix = ".tmp";
            // Takes the name apart from its end. For save.json.1234-7.tmp the suffix goes first,
            // the last dot then splits off the tag 1234-7, and the digits before the dash give
            // 1234. Dots inside the target's own name therefore do no harm.
            if (name.size() <= k_suffix.size() || name.substr(name.size() - k_suffix.size()) != k_suffix) return std::nullopt;
            name.remove_suffix(k_suffix.size());
            size_t dot = name.find_last_of('.');
            if (dot == std::string_view::npos || dot == 0) return std::nullopt;
            std::string_view tag = name.substr(dot + 1);
            size_t dash = tag.find('-');
            // At most nine digits are accepted for the process id, so the conversion below cannot
            // overflow: 999999999 still fits a 32-bit long.
            if (dash == std::string_view::npos || !AllDigits(tag.substr(0, dash)) || !AllDigits(tag.substr(dash + 1)) || dash > 9)
                return std::nullopt;
            return std::stol(std::string(tag.substr(0, dash)));
        }

        bool IsOtherLiveProcess(long pid)
        {
            // Zero and negative ids must not reach kill, where they stand for groups of processes.
            // This process's own id is not "other": its files are told apart by the inFlight set,
            // so a leftover from an earlier process with the same id can still go.
            if (pid == ::getpid() || pid <= 0) return false;
            // Signal 0 delivers nothing and only tests whether the process exists. EPERM means
            // that it exists but may not be signalled by us, so it counts as alive.
            return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
        }

        // A write killed between creating its temporary file and renaming it
        // leaves the file behind, up to a whole record in size. Run once per
        // root and process, before the process writes there; files of another
        // process still running (a second instance on the same folder) stay.
        void RemoveLeftoverTemporaryFiles(const std::string& root)
        {
            // Messages are gathered here and logged after the inner block has released the lock,
            // so logging does not keep other writers waiting.
            std::vector<std::string> problems;
            int removed = 0;
            {
                TemporaryFiles& temporaries = Temporaries();
                std::lock_guard lock(temporaries.mutex);
                // The root is marked before the scan, and the lock is held until the scan ends. A
                // second thread therefore waits and then returns at once, and no new temporary
                // name can be registered meanwhile. A scan that fails is not repeated in this
                // process.
                if (!temporaries.cleanedRoots.insert(root).second) return;
                std::error_code ec;
                // The scan goes through the subfolders too, because a temporary file lies next to
                // its target, wherever that is.
                for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
                     !ec && it != end; it.increment(ec))
                {
                    std::error_code entryError;
                    if (!it->is_regular_file(entryError) || it->is_symlink(entryError)) continue;
                    std::optional<long> writer = TemporaryFileWriter(it->path().filename().native());
                    // A file stays if its name does not fit the pattern, if its writer is another
                    // running process, or if this process is still writing it.
                    if (!writer || IsOtherLiveProcess(*writer) || temporaries.inFlight.count(it->path().native())) continue;
                    if (fs::remove(it->path(), entryError)) ++removed;
                    else problems.push_back("Cannot remove the leftover " + it->path().string() + ": " + entryError.message());
                }
                if (ec) problems.push_back("Cannot look for leftover temporary files in " + root + ": " + ec.message());
            }
            for (const std::string& problem : problems) Platform::Log::Warning(problem);
            if (removed > 0) Platform::Log::Info("Removed " + std::to_string(removed) + " leftover temporary files from " + root);
        }

        // A temporary file name of this process, known as being written until
        // the object goes.
        class OwnTemporaryFile
        {
        public:
            explicit OwnTemporaryFile(const std::string& absolutePath)
            {
                TemporaryFiles& temporaries = Temporaries();
                std::lock_guard lock(temporaries.mutex);
                // The process id keeps two instances on the same folder apart, and the counter
                // separates the writes within one process. TemporaryFileWriter parses this form,
                // so the two must change together.
                m_path = absolutePath + "." + std::to_string(::getpid()) + "-" + std::to_string(++temporaries.counter) + ".tmp";
                // The name is registered before the caller creates the file, which leaves no
                // moment when the file exists but the clean-up does not know it.
                temporaries.inFlight.insert(m_path);
            }

            ~OwnTemporaryFile()
            {
                TemporaryFiles& temporaries = Temporaries();
                std::lock_guard lock(temporaries.mutex);
                temporaries.inFlight.erase(m_path);
            }

            // A copy would take the name out of the set twice, the first time while the other
            // object still needs it.
            OwnTemporaryFile(const OwnTemporaryFile&) = delete;
            OwnTemporaryFile& operator=(const OwnTemporaryFile&) = delete;

            const std::string& Path() const { return m_path; }

        private:
            std::string m_path;
        };

        // After a rename the new name lives in the folder's own data, which a
        // power cut can lose unless the folder is synced as well.
        void SyncFolderOf(const std::string& absolutePath)
        {
            fs::path folder = fs::path(absolutePath).parent_path();
            // A bare file name has no folder part, so the current folder is synced then.
            int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0 || ::fsync(fd) != 0)
            {
                // The file is in place for every reader; only surviving a power
                // cut is in doubt, so the write still counts as done.
                Platform::Log::Warning("Wrote " + absolutePath + " but could not sync its folder: " + ErrorText(errno));
            }
            // The descriptor may be open even when the sync failed, so it is closed on both paths.
            if (fd >= 0) ::close(fd);
        }

        // Writes next to the target and renames over it, so that nobody ever
        // reads half a file: not the main thread copying a backup while the
        // save writer writes, and not the next run after a crash mid-write.
        // The moments a kill can come between, counted for the player's own
        // data only (the cache holds nothing a kill can lose).
        void Operation(bool counted, std::string_view what, const std::string& path)
        {
            // Called just before the step it names, so a stop at this point leaves that step
            // undone.
            if (counted) Platform::KillSwitch::FileOperation(what, path);
        }

        // Creates the temporary file, writes it, syncs it, closes it and only then renames it. The
        // order matters: if the rename came before the sync, a power cut could leave the target's
        // name on incomplete data. On failure the old target stays as it was and the temporary
        // file is removed.
        bool WriteAtomically(const std::string& absolutePath, const void* data, size_t size, bool counted)
        {
            if (!FileSystem::CreateAbsoluteDirectory(absolutePath)) return false;
            // Lives until the function returns, so the name stays registered through the rename or
            // the unlink.
            OwnTemporaryFile own(absolutePath);
            const std::string& temporary = own.Path();
            Operation(counted, "create", temporary);
            int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
            {
                Platform::Log::Error("Cannot write " + absolutePath + ": " + ErrorText(errno));
                return false;
            }
            const char* cursor = static_cast<const char*>(data);
            size_t left = size;
            bool ok = true;
            Operation(counted, "write", temporary);
            while (left > 0)
            {
                // One call may take fewer bytes than asked for, so the cursor moves on by what was
                // written and the loop goes on with the rest.
                ssize_t written = ::write(fd, cursor, left);
                if (written < 0)
                {
                    // A signal arrived before anything was written, so the same bytes are tried
                    // again.
                    if (errno == EINTR) continue;
                    ok = false;
                    break;
                }
                cursor += written;
                left -= static_cast<size_t>(written);
            }
            // Saved now, because the close below can overwrite errno before the message is built.
            int error = ok ? 0 : errno;
            if (ok) Operation(counted, "sync", temporary);
            if (ok && ::fsync(fd) != 0)
            {
                ok = false;
                error = errno;
            }
            // Close runs after a failed write as well, so the descriptor is not leaked. Its own
            // error counts only if nothing failed before, which keeps the first cause in the log.
            if (::close(fd) != 0 && ok)
            {
                ok = false;
                error = errno;
            }
            if (ok) Operation(counted, "rename", absolutePath);
            // The rename replaces an existing target in one step. It works only within one file
            // system, which is why the temporary file is made in the target's own folder.
            if (ok && ::rename(temporary.c_str(), absolutePath.c_str()) != 0)
            {
                ok = false;
                error = errno;
            }
            if (!ok)
            {
                ::unlink(temporary.c_str());
                Platform::Log::Error("Cannot write " + absolutePath + ": " + ErrorText(error));
                return false;
            }
            SyncFolderOf(absolutePath);
            return true;
        }

        // Adds the files of one folder in sorted order, then goes into its subfolders in sorted
        // order. With z.txt and a folder b holding c.txt, the result is z.txt and then b/c.txt. A
        // null excluded list keeps every file.
        void ListFiles(const fs::path& folder, const std::vector<std::string>* excluded, std::vector<std::string>& out)
        {
            std::error_code ec;
            std::vector<fs::path> files;
            std::vector<fs::path> folders;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            {
                std::error_code entryError;
                // Symbolic links to folders are not followed: a link cycle must
                // not make the listing endless.
                if (it->is_symlink(entryError))
                {
                    // This test follows the link, so a link to a regular file is listed under the
                    // link's own path; a dangling one is left out.
                    if (fs::is_regular_file(it->path(), entryError)) files.push_back(it->path());
                }
                else if (it->is_directory(entryError))
                {
                    folders.push_back(it->path());
                }
                else if (it->is_regular_file(entryError))
                {
                    files.push_back(it->path());
                }
            }
            // An error while walking a folder drops that folder's files and subfolders, but
            // entries already added from other folders stay in the result.
            if (ec)
            {
                Platform::Log::Error("Cannot list " + folder.string() + ": " + ec.message());
                return;
            }
            std::sort(files.begin(), files.end());
            std::sort(folders.begin(), folders.end());
            for (const fs::path& file : files)
            {
                std::string name = file.filename().string();
                // GetExtension keeps the dot, so an entry must read ".tmp", not "tmp". The
                // comparison is case-sensitive.
                if (excluded && std::find(excluded->begin(), excluded->end(), FileSystem::GetExtension(name)) != excluded->end())
                    continue;
                out.push_back(file.string());
            }
            for (const fs::path& sub : folders) ListFiles(sub, excluded, out);
        }

        // A missing folder gives an empty list and a warning, so the result alone does not tell it
        // from an empty folder.
        std::vector<std::string> ListAbsolute(std::string_view absolutePath, const std::vector<std::string>* excluded)
        {
            std::vector<std::string> result;
            fs::path folder{std::string(absolutePath)};
            std::error_code ec;
            if (!fs::is_directory(folder, ec))
            {
                LogMissing(folder.string());
                return result;
            }
            ListFiles(folder, excluded, result);
            return result;
        }

        // Can be null, so both background helpers test it before use.
        TaskSchedulerService* Scheduler() { return GlobalDirector::Service<TaskSchedulerService>(); }
    }

    std::string FileSystem::PersistentDataPath() { return Platform::Application::PersistentDataPath(); }

    std::string FileSystem::TemporaryCachePath() { return Platform::Application::TemporaryCachePath(); }

    std::string FileSystem::GetAbsolutePath(Location location)
    {
        std::string base = location == Location::Cache ? TemporaryCachePath() : PersistentDataPath();
        if (!base.empty() && base.back() != '/') base += '/';
        std::string root = base + (location == Location::Cache ? k_cacheDataPath : k_persistentSaveDataPath);
        // Both calls run each time a path is resolved. After the first time the folder is found to
        // exist and the clean-up returns as soon as it sees the root in its set. The folder has to
        // come first, since the scan would fail without it.
        CreateAbsoluteDirectory(root);
        RemoveLeftoverTemporaryFiles(root);
        return root;
    }

    bool FileSystem::IsConfinedPath(std::string_view relativePath) { return IsConfined(relativePath); }

    std::optional<std::string> FileSystem::GetAbsolutePath(std::string_view relativePath, Location location)
    {
        return Resolve(relativePath, location);
    }

    // Makes the folders up to the last slash and treats what follows as a file name: for /x/a/b it
    // makes /x/a, and for /x/a/b/ it makes both. A path without a folder part needs nothing and
    // succeeds.
    bool FileSystem::CreateAbsoluteDirectory(std::string_view absolutePath)
    {
        size_t separator = absolutePath.find_last_of('/');
        if (separator == std::string_view::npos || separator == 0) return true;
        fs::path folder{std::string(absolutePath.substr(0, separator))};
        std::error_code ec;
        if (fs::is_directory(folder, ec)) return true;
        fs::create_directories(folder, ec);
        // Another thread or process may have made the folder in the meantime, so an error counts
        // only if the folder is still not there.
        if (ec && !fs::is_directory(folder))
        {
            Platform::Log::Error("Cannot create the folder " + folder.string() + ": " + ec.message());
            return false;
        }
        return true;
    }

    bool FileSystem::CreateDirectory(std::string_view relativePath, Location location)
    {
        // The last part is taken as a file name unless a slash follows it, so "a/b" makes only a.
        auto path = Resolve(relativePath, location);
        return path && CreateAbsoluteDirectory(*path);
    }

    bool FileSystem::DoesDirectoryExist(std::string_view directoryPath, Location location)
    {
        auto path = Resolve(directoryPath, location);
        std::error_code ec;
        // A refused path answers false, the same as a folder that is not there.
        return path && fs::is_directory(*path, ec);
    }

    bool FileSystem::DoesFileExist(std::string_view filePath, Location location)
    {
        auto path = Resolve(filePath, location);
        std::error_code ec;
        return path && fs::is_regular_file(*path, ec);
    }

    std::optional<std::string> FileSystem::ReadTextFile(std::string_view relativePath, Location location)
    {
        // Nullopt stands for a refused path as well as for a missing or unreadable file; the log
        // tells them apart. An empty file gives an empty string.
        auto path = Resolve(relativePath, location);
        if (!path) return std::nullopt;
        auto bytes = ReadBytes(*path);
        if (!bytes) return std::nullopt;
        return DecodeText(*bytes);
    }

    std::optional<FileSystem::Bytes> FileSystem::ReadBinaryFile(std::string_view relativePath, Location location)
    {
        auto path = Resolve(relativePath, location);
        if (!path) return std::nullopt;
        return ReadBytes(*path);
    }

    namespace
    {
        // Runs a read on the thread pool and hands its result (nullopt on
        // failure) to the action on the main thread. The scheduler outlives
        // every background task (it waits for the pool when it goes).
        template <class Result, class Read, class Action>
        bool ReadInBackground(std::string relativePath, FileSystem::Location location, Action action, Read read)
        {
            // Without an action nobody could receive the result, so nothing is read.
            if (!action)
            {
                Platform::Log::Error("No callback provided.");
                return false;
            }
            TaskSchedulerService* scheduler = Scheduler();
            if (!scheduler)
            {
                // During the global director's disposal: the caller still
                // expects its one answer, and a read later would find nobody.
                Platform::Log::Error("No task scheduler to read " + relativePath + " in the background: not read");
                // This call happens on the caller's own thread, before the function returns. A
                // caller must therefore be ready for its action to run inside the call, despite
                // the false result.
                action(std::nullopt);
                return false;
            }
            // The task owns the path and the action, so the caller's copies may go at once. It is
            // mutable because both the action and the result are moved on to the main thread.
            scheduler->ScheduleBackgroundTask([scheduler, relativePath = std::move(relativePath), location, action = std::move(action),
                                               read]() mutable {
                // Stays empty if the read throws, so the action is still called, with nullopt.
                std::optional<Result> result;
                try
                {
                    result = read(relativePath, location);
                }
                catch (const std::exception& e)
                {
                    Platform::Log::Error("Cannot read " + relativePath + ": " + e.what());
                }
                scheduler->ScheduleMainThreadTask(
                    [action = std::move(action), result = std::move(result)]() mutable { action(std::move(result)); });
            });
            // True says only that the read was scheduled; whether it worked is known from what the
            // action receives.
            return true;
        }

        // Runs a write on the thread pool; the action, when given, follows on the main thread.
        template <class Data, class Write>
        bool WriteInBackground(Data data, std::string relativePath, FileSystem::Location location, FileSystem::WriteAction action,
                               Write write)
        {
            // Turns an exception into a logged false, so that it does not escape into the thread
            // pool. The path without a scheduler uses it too, and both therefore fail in the same
            // way.
            auto guardedWrite = [write](const Data& data, const std::string& relativePath, FileSystem::Location location) {
                try
                {
                    return write(data, relativePath, location);
                }
                catch (const std::exception& e)
                {
                    Platform::Log::Error("Cannot write " + relativePath + ": " + e.what());
                }
                return false;
            };
            TaskSchedulerService* scheduler = Scheduler();
            if (!scheduler)
            {
                // Dropping the write would lose what it holds (the last save of
                // the run, say): it is done here instead.
                Platform::Log::Error("No task scheduler to write " + relativePath + " in the background: written at once");
                // Blocks the calling thread until the file is written, and then runs the action on
                // that same thread. Only on this path does the returned value tell whether the
                // write worked.
                bool written = guardedWrite(data, relativePath, location);
                if (action) action();
                return written;
            }
            // The data moves into the task, so the caller's buffer need not outlive the call.
            scheduler->ScheduleBackgroundTask([scheduler, data = std::move(data), relativePath = std::move(relativePath), location,
                                               action = std::move(action), guardedWrite]() mutable {
                // The outcome is not passed on: the action takes no argument and runs after a
                // failed write as well. It means that the write has ended, not that it succeeded.
                guardedWrite(data, relativePath, location);
                if (action) scheduler->ScheduleMainThreadTask(std::move(action));
            });
            return true;
        }
    }

    bool FileSystem::ReadTextFileAsync(std::string relativePath, Location location, TextAction action)
    {
        // The result type is named explicitly because it cannot be deduced from the arguments; it
        // has to match what the read function returns inside its optional.
        return ReadInBackground<std::string>(std::move(relativePath), location, std::move(action),
                                             [](const std::string& path, Location loc) { return ReadTextFile(path, loc); });
    }

    bool FileSystem::ReadBinaryFileAsync(std::string relativePath, Location location, BinaryAction action)
    {
        return ReadInBackground<Bytes>(std::move(relativePath), location, std::move(action),
                                       [](const std::string& path, Location loc) { return ReadBinaryFile(path, loc); });
    }

    bool FileSystem::WriteTextFile(std::string_view data, std::string_view relativePath, Location location)
    {
        auto path = Resolve(relativePath, location);
        // The bytes go out as given, without a byte-order mark, which is the form DecodeText takes
        // as plain UTF-8. Only writes to the persistent root are counted.
        return path && WriteAtomically(*path, data.data(), data.size(), location == Location::Persistent);
    }

    bool FileSystem::WriteBinaryFile(std::span<const uint8_t> data, std::string_view relativePath, Location location)
    {
        auto path = Resolve(relativePath, location);
        return path && WriteAtomically(*path, data.data(), data.size(), location == Location::Persistent);
    }

    bool FileSystem::WriteTextFileAsync(std::string data, std::string relativePath, Location location, WriteAction action)
    {
        return WriteInBackground(std::move(data), std::move(relativePath), location, std::move(action),
                                 [](const std::string& d, const std::string& path, Location loc) { return WriteTextFile(d, path, loc); });
    }

    bool FileSystem::WriteBinaryFileAsync(Bytes data, std::string relativePath, Location location, WriteAction action)
    {
        return WriteInBackground(std::move(data), std::move(relativePath), location, std::move(action),
                                 [](const Bytes& d, const std::string& path, Location loc) { return WriteBinaryFile(d, path, loc); });
    }

    std::string FileSystem::CalculateChecksum(std::string_view text)
    {
        // Views the characters as bytes without copying, so a text and a byte buffer with the same
        // content give the same checksum.
        return CalculateChecksum(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }

    // Returns the MD5 digest as 32 lowercase hex digits, or an empty string if the digest fails,
    // so callers must not take an empty result for a checksum.
    std::string FileSystem::CalculateChecksum(std::span<const uint8_t> data)
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1)
        {
            Platform::Log::Error("MD5 checksum failed");
            return {};
        }
        static const char k_hex[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(length * 2);
        for (unsigned int i = 0; i < length; ++i)
        {
            // The high half of the byte comes first: 0xA7 becomes "a7", and a byte below 16 keeps
            // its leading zero.
            hex += k_hex[digest[i] >> 4];
            hex += k_hex[digest[i] & 0x0F];
        }
        return hex;
    }

    std::vector<std::string> FileSystem::GetAllFiles(std::string_view relativePath, Location location)
    {
        auto path = Resolve(relativePath, location);
        if (!path) return {};
        // The paths come back with the storage root in front, not relative to it. A refused path
        // gives an empty list, as a missing folder does.
        return ListAbsolute(*path, nullptr);
    }

    std::vector<std::string> FileSystem::GetAllFiles(std::string_view relativePath,
                                                     const std::vector<std::string>& excludedExtensions, Location location)
    {
        auto path = Resolve(relativePath, location);
        if (!path) return {};
        return ListAbsolute(*path, &excludedExtensions);
    }

    std::vector<std::string> FileSystem::GetAbsoluteFiles(std::string_view absolutePath)
    {
        // The path is used as given: no root is added, and neither the root's creation nor its
        // clean-up is started from here.
        return ListAbsolute(absolutePath, nullptr);
    }

    std::vector<std::string> FileSystem::GetAbsoluteFiles(std::string_view absolutePath,
                                                          const std::vector<std::string>& excludedExtensions)
    {
        return ListAbsolute(absolutePath, &excludedExtensions);
    }

    bool FileSystem::CopyFile(std::string_view pathFrom, std::string_view pathTo, Location location)
    {
        auto from = Resolve(pathFrom, location);
        auto to = Resolve(pathTo, location);
        if (!from || !to) return false;
        std::error_code ec;
        // A missing source counts as success and leaves the target alone, so true does not prove
        // that a copy exists.
        if (!fs::is_regular_file(*from, ec)) return true;
        if (!CreateAbsoluteDirectory(*to)) return false;
        // Through a temporary file as well: the target (a backup, say) is
        // either the old copy or the new one.
        OwnTemporaryFile own(*to);
        const std::string& temporary = own.Path();
        Operation(location == Location::Persistent, "copy", *from);
        // The steps share one error code, and each later one runs only if it is still clear. The
        // first failure is therefore the one reported.
        fs::copy_file(*from, temporary, fs::copy_options::overwrite_existing, ec);
        if (!ec) Operation(location == Location::Persistent, "rename", *to);
        if (!ec) fs::rename(temporary, *to, ec);
        if (ec)
        {
            // A separate code, so that removing the temporary file does not overwrite the error
            // that is logged next.
            std::error_code ignored;
            fs::remove(temporary, ignored);
            Platform::Log::Error("Cannot copy " + *from + " to " + *to + ": " + ec.message());
            return false;
        }
        return true;
    }

    bool FileSystem::DeleteFile(std::string_view relativePath, Location location)
    {
        auto path = Resolve(relativePath, location);
        if (!path) return false;
        std::error_code ec;
        // Looks at a link itself rather than at its target, so a dangling link still counts as
        // present and can be deleted.
        fs::file_status status = fs::symlink_status(*path, ec);
        // A file that is already gone is the wanted outcome, so deleting twice succeeds both
        // times.
        if (!fs::exists(status)) return true;
        if (fs::is_directory(status))
        {
            Platform::Log::Error("Cannot delete " + *path + ": it is a folder");
            return false;
        }
        Operation(location == Location::Persistent, "delete", *path);
        fs::remove(*path, ec);
        if (ec)
        {
            Platform::Log::Error("Cannot delete " + *path + ": " + ec.message());
            return false;
        }
        return true;
    }

    bool FileSystem::DeleteDirectory(std::string_view relativePath, Location location)
    {
        auto path = Resolve(relativePath, location);
        if (!path) return false;
        std::error_code ec;
        // A missing folder, or a plain file under that name, is left alone and counts as success.
        if (!fs::is_directory(fs::symlink_status(*path, ec))) return true;
        Operation(location == Location::Persistent, "delete", *path);
        // Removes the content first and the folder last, so a failure midway can leave part of the
        // tree behind.
        fs::remove_all(*path, ec);
        if (ec)
        {
            Platform::Log::Error("Cannot delete the folder " + *path + ": " + ec.message());
            return false;
        }
        return true;
    }

    std::string_view FileSystem::GetExtension(std::string_view fileName)
    {
        // Drops the folders first, so that a dot in a folder name is not taken for the file's:
        // dir.v2/readme has no extension.
        size_t slash = fileName.find_last_of('/');
        if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
        size_t dot = fileName.find_last_of('.');
        // Counts from the last dot and keeps it: a.tar.gz gives ".gz", and a name such as .hidden
        // is returned whole. The result points into the caller's text and is valid only as long as
        // that is.
        return dot == std::string_view::npos ? std::string_view{} : fileName.substr(dot);
    }
}
