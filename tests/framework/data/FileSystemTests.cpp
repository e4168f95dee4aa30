/*
 * Checks FileSystem against real folders: confinement of paths to the storage roots, whole-file
 * writes, cleanup of leftovers, text decoding, listings and the asynchronous calls. FileSystemTest
 * covers the synchronous calls and often reads or plants files with plain streams, so the code
 * under test does not vouch for itself. FileSystemAsyncTest adds a task scheduler, because results
 * travel from the thread pool to a later frame on the main thread. Its tests must therefore let
 * the pool finish and then step a frame before they look at results.
 */
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/FileSystem.h"
#include "platform/core/ThreadPool.h"
#include "support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

using CoreFramework::FileSystem;
using Location = CoreFramework::FileSystem::Location;
namespace fs = std::filesystem;

namespace
{
    class FileSystemTest : public Testing::EngineFixture
    {
    protected:
        // Ends with a slash, so tests append relative names directly. Persistent and Cache are
        // separate trees, and the same relative path names a different file in each.
        std::string Persistent() const { return Platform::Application::PersistentDataPath() + "/SaveData/"; }
        std::string Cache() const { return Platform::Application::TemporaryCachePath() + "/CacheData/"; }

        // Goes around FileSystem, so planting a file does not count as the first use of a root.
        // The temporary stream closes at the end of its statement, which puts the bytes on disk
        // before the function returns.
        static void WriteRaw(const std::string& path, const std::string& bytes)
        {
            fs::create_directories(fs::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
        }

        // Returns the bytes undecoded, byte-order mark included. A file that can't be opened gives
        // an empty string.
        static std::string ReadRaw(const std::string& path)
        {
            std::ifstream in(path, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    };

    TEST_F(FileSystemTest, AbsolutePathJoinsTheRootAndCreatesIt)
    {
        // The root must be absent at the start, or the later check could not show that asking for
        // a path creates it. Only the root is made, not the file named in it.
        ASSERT_FALSE(fs::exists(Persistent()));
        EXPECT_EQ(FileSystem::GetAbsolutePath("a.json", Location::Persistent), Persistent() + "a.json");
        EXPECT_TRUE(fs::is_directory(Persistent()));
        EXPECT_FALSE(fs::exists(Persistent() + "a.json"));

        EXPECT_EQ(FileSystem::GetAbsolutePath(Location::Cache), Cache());
        EXPECT_TRUE(fs::is_directory(Cache()));
    }

    // Paths that would reach outside the storage root, for every kind of operation.
    TEST_F(FileSystemTest, PathsLeavingTheirRootAreRefused)
    {
        const std::string outside = DataFolder() + "/outside.txt";
        WriteRaw(outside, "secret");
        // A backslash separates folders on other systems: "..\\x" would climb there.
        const char* cases[] = {"../../outside.txt", "/etc/hostname", "a/../../../outside.txt", "..", "../", "..\\outside.txt", "Images\\a.png"};
        for (const char* path : cases)
        {
            SCOPED_TRACE(path);
            // Cleared for each path, so the error count at the end of the loop belongs to one path
            // alone.
            m_log.Clear();
            EXPECT_FALSE(FileSystem::GetAbsolutePath(path, Location::Persistent));
            EXPECT_FALSE(FileSystem::ReadTextFile(path, Location::Persistent));
            EXPECT_FALSE(FileSystem::ReadBinaryFile(path, Location::Cache));
            EXPECT_FALSE(FileSystem::WriteTextFile("x", path, Location::Persistent));
            EXPECT_FALSE(FileSystem::DoesFileExist(path, Location::Persistent));
            // Deleting something that is merely missing returns true, so false here can only come
            // from refusing the path. The same holds for the folder deletion below.
            EXPECT_FALSE(FileSystem::DeleteFile(path, Location::Persistent));
            EXPECT_FALSE(FileSystem::DeleteDirectory(path, Location::Persistent));
            // Source and destination are checked separately. In the second call in.txt is the
            // destination, and it must not appear afterwards.
            EXPECT_FALSE(FileSystem::CopyFile("in.txt", path, Location::Persistent));
            EXPECT_FALSE(FileSystem::CopyFile(path, "in.txt", Location::Persistent));
            EXPECT_TRUE(FileSystem::GetAllFiles(path, Location::Persistent).empty());
            // A lower bound for the ten calls above: refusals have to be logged, not just
            // returned.
            EXPECT_GE(m_log.Count(Platform::LogLevel::Error), 9);
        }
        EXPECT_EQ(ReadRaw(outside), "secret");
        EXPECT_TRUE(fs::is_directory(DataFolder()));
        EXPECT_FALSE(fs::exists(Persistent() + "in.txt"));

        // A ".." that stays inside the root is an ordinary path.
        ASSERT_TRUE(FileSystem::WriteTextFile("inside", "a/../b.txt", Location::Persistent));
        // The path is resolved before it is judged: a/../b.txt comes down to b.txt directly under
        // the root.
        EXPECT_EQ(ReadRaw(Persistent() + "b.txt"), "inside");
    }

    TEST_F(FileSystemTest, TextWriteCreatesFoldersAndReplacesAtomically)
    {
        ASSERT_TRUE(FileSystem::WriteTextFile("{\"a\":1}", "Manifest/x.json", Location::Cache));
        EXPECT_TRUE(fs::is_directory(Cache() + "Manifest"));
        EXPECT_EQ(FileSystem::ReadTextFile("Manifest/x.json", Location::Cache), "{\"a\":1}");

        // Writes over the existing file with a two-byte UTF-8 character, so the raw comparison
        // shows both the replacement and the unchanged encoding.
        ASSERT_TRUE(FileSystem::WriteTextFile("h\xC3\xA9", "Manifest/x.json", Location::Cache));
        EXPECT_EQ(ReadRaw(Cache() + "Manifest/x.json"), "h\xC3\xA9"); // UTF-8, no byte-order mark
        // Nothing but the file itself is left in its folder.
        EXPECT_EQ(FileSystem::GetAllFiles("Manifest", Location::Cache), std::vector<std::string>{Cache() + "Manifest/x.json"});

        EXPECT_TRUE(FileSystem::DoesFileExist("Manifest/x.json", Location::Cache));
        // The locations do not fall back on each other: a file in the cache is not found under the
        // persistent root.
        EXPECT_FALSE(FileSystem::DoesFileExist("Manifest/x.json", Location::Persistent));
        EXPECT_TRUE(FileSystem::DoesDirectoryExist("Manifest", Location::Cache));
        // A folder does not count as a file, although something of that name exists.
        EXPECT_FALSE(FileSystem::DoesFileExist("Manifest", Location::Cache));
    }

    // Mythical species are named with a "+", and so are the files kept for them.
    TEST_F(FileSystemTest, NamesHoldingAPlusAreOrdinaryConfinedPaths)
    {
        EXPECT_TRUE(FileSystem::IsConfinedPath("Animals/Giraffe+.json"));
        // Both names are written with different contents, so treating the plus as anything but a
        // plain character would mix them up in the reads below.
        ASSERT_TRUE(FileSystem::WriteTextFile("mythical", "Animals/Giraffe+.json", Location::Persistent));
        ASSERT_TRUE(FileSystem::WriteTextFile("regular", "Animals/Giraffe.json", Location::Persistent));
        EXPECT_EQ(FileSystem::ReadTextFile("Animals/Giraffe+.json", Location::Persistent), "mythical");
        EXPECT_EQ(ReadRaw(Persistent() + "Animals/Giraffe+.json"), "mythical");
        ASSERT_TRUE(FileSystem::CopyFile("Animals/Giraffe+.json", "Animals/Giraffe+_Backup.json", Location::Persistent));
        EXPECT_EQ(FileSystem::ReadTextFile("Animals/Giraffe+_Backup.json", Location::Persistent), "mythical");
        EXPECT_TRUE(FileSystem::DeleteFile("Animals/Giraffe+.json", Location::Persistent));
        // Deleting the name with the plus must leave its neighbour without one intact.
        EXPECT_EQ(FileSystem::ReadTextFile("Animals/Giraffe.json", Location::Persistent), "regular");
        EXPECT_FALSE(FileSystem::IsConfinedPath("../Giraffe+.json"));
    }

    TEST_F(FileSystemTest, WriteOverAFolderFailsAndLeavesIt)
    {
        // The inner folder gives the target some content, so its survival shows that nothing was
        // cleared to make room for the file.
        fs::create_directories(Persistent() + "taken/inner");
        EXPECT_FALSE(FileSystem::WriteTextFile("x", "taken", Location::Persistent));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Cannot write"));
        EXPECT_TRUE(fs::is_directory(Persistent() + "taken/inner"));
        // One entry, the folder itself, means that the failed write left no temporary file beside
        // it.
        EXPECT_EQ(std::distance(fs::directory_iterator(Persistent()), fs::directory_iterator()), 1);
    }

    // Files planted before the roots are first used, as a killed writer
    // leaves them; only our own naming, of writers no longer running, goes.
    TEST_F(FileSystemTest, FirstUseOfARootRemovesLeftoverTemporaryFiles)
    {
        const std::string dead = "999999999"; // beyond any process id the kernel hands out
        const std::string own = std::to_string(::getpid());
        // The parent process is running during the test, so its id stands for a writer that is
        // still at work.
        const std::string live = std::to_string(::getppid());
        // A leftover is named as the target file, a dot, a process id, a dash, a number and .tmp.
        // The rows that stay each break one part of that: no id at all, a letter in the id, no
        // number after the dash, no file name in front, or a further extension behind. The row
        // with the live id has the right form and stays for its owner.
        struct Case
        {
            std::string path;
            bool removed;
        } cases[] = {
            {Persistent() + "save.json." + dead + "-3.tmp", true},
            {Persistent() + "sub/deep/x.json." + dead + "-1.tmp", true},
            {Persistent() + "save.json." + own + "-77.tmp", true}, // an earlier process with our id
            {Cache() + "Manifest/m.json." + dead + "-2.tmp", true},
            {Persistent() + "save.json." + live + "-1.tmp", false}, // still being written by another process
            {Persistent() + "save.json", false},
            {Persistent() + "notes.tmp", false},
            {Persistent() + "save.json.12x-3.tmp", false},
            {Persistent() + "save.json." + dead + "-.tmp", false},
            {Persistent() + "." + dead + "-1.tmp", false},
            {Persistent() + "save.json." + dead + "-1.tmp.bak", false},
        };
        // Planting must come before any FileSystem call, since the first use of a root is what
        // triggers its cleanup.
        for (const Case& c : cases) WriteRaw(c.path, "left");

        // Each root is cleaned on its own first use. This call does it for the persistent root and
        // the next one for the cache.
        EXPECT_TRUE(FileSystem::DoesFileExist("save.json", Location::Persistent));
        EXPECT_TRUE(FileSystem::GetAbsolutePath(Location::Cache).size() > 0);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.path);
            EXPECT_EQ(fs::exists(c.path), !c.removed);
        }
        // Three under the persistent root: the dead writer's file, the one two folders down and
        // the one with our own id. The cache file is not part of this count.
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Info, "Removed 3 leftover temporary files from " + Persistent()));

        // Only the first use cleans up: later leftovers wait for the next start.
        WriteRaw(cases[0].path, "left");
        EXPECT_TRUE(FileSystem::DoesFileExist("save.json", Location::Persistent));
        EXPECT_TRUE(fs::exists(cases[0].path));
    }

    TEST_F(FileSystemTest, MissingFileReadsAsNullWithItsPath)
    {
        // Tests the optional itself, so a missing file is told apart from an empty one, which
        // would hold an empty string.
        EXPECT_FALSE(FileSystem::ReadTextFile("none.json", Location::Persistent));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, Persistent() + "none.json doesn't exist."));
        EXPECT_FALSE(FileSystem::ReadBinaryFile("none.bin", Location::Cache));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, Cache() + "none.bin doesn't exist."));
    }

    TEST_F(FileSystemTest, TextReadingHonoursByteOrderMarks)
    {
        struct Case
        {
            const char* name;
            // Strings with zero bytes are built with an explicit length, because a plain literal
            // would end at the first zero. The UTF-32 mark begins with the same two bytes as the
            // UTF-16 little-endian one, so the longer mark has to be recognised first.
            std::string bytes;
            // The result is UTF-8 without a mark, whatever the input. The surrogates D83D and DE00
            // combine to U+1F600, which takes the four bytes F0 9F 98 80.
            std::string text;
        } cases[] = {
            {"plain", "h\xC3\xA9", "h\xC3\xA9"},
            {"utf8 mark", "\xEF\xBB\xBFh\xC3\xA9", "h\xC3\xA9"},
            {"utf16 le", std::string("\xFF\xFEh\0\xE9\0", 6), "h\xC3\xA9"},
            {"utf16 be surrogate pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
            {"utf32 le", std::string("\xFF\xFE\0\0h\0\0\0", 8), "h"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            WriteRaw(Persistent() + "t.txt", c.bytes);
            EXPECT_EQ(FileSystem::ReadTextFile("t.txt", Location::Persistent), c.text);
        }
    }

    TEST_F(FileSystemTest, BinaryRoundTripKeepsEveryByte)
    {
        // Chosen to break text handling: zeros could end a string early, 10 and 13 could be
        // translated as line ends, and 255 and 0x80 are not valid UTF-8 here.
        FileSystem::Bytes bytes{0, 255, 10, 13, 0, 0x80};
        ASSERT_TRUE(FileSystem::WriteBinaryFile(bytes, "b/data.bin", Location::Persistent));
        EXPECT_EQ(FileSystem::ReadBinaryFile("b/data.bin", Location::Persistent), bytes);
    }

    TEST_F(FileSystemTest, CreateDirectoryMakesTheFolderPartOnly)
    {
        // Without a trailing slash the last part is taken for a file name, so only A is made. The
        // slash in the second call marks B as a folder too.
        ASSERT_TRUE(FileSystem::CreateDirectory("A/B", Location::Cache));
        EXPECT_TRUE(fs::is_directory(Cache() + "A"));
        EXPECT_FALSE(fs::exists(Cache() + "A/B"));
        ASSERT_TRUE(FileSystem::CreateDirectory("A/B/", Location::Cache));
        EXPECT_TRUE(fs::is_directory(Cache() + "A/B"));
    }

    TEST_F(FileSystemTest, ChecksumIsLowerCaseMd5)
    {
        // Known digests, including the one for empty input.
        struct Case
        {
            std::string text;
            const char* md5;
        } cases[] = {
            {"", "d41d8cd98f00b204e9800998ecf8427e"},
            {"abc", "900150983cd24fb0d6963f7d28e17f72"},
            {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(FileSystem::CalculateChecksum(c.text), c.md5);
            FileSystem::Bytes bytes(c.text.begin(), c.text.end());
            // The byte overload must agree with the text one, so either can check what the other
            // produced.
            EXPECT_EQ(FileSystem::CalculateChecksum(bytes), FileSystem::CalculateChecksum(c.text));
        }
    }

    TEST_F(FileSystemTest, ListingGoesFilesFirstThenSubFoldersAndExcludesExactExtensions)
    {
        // The names differ in case, in a second extension and in being nothing but an extension,
        // to pin down both the sorting and the filter.
        for (const char* name : {"b/x.meta", "b/x.META", "b/x.meta.json", "b/a/deep.txt", "b/z.txt", "b/c/.meta"})
            ASSERT_TRUE(FileSystem::WriteTextFile("1", name, Location::Persistent));
        const std::string root = Persistent() + "b/";
        // Within a folder names sort by byte value, which puts x.META before x.meta. A folder's
        // own files come before its subfolders, so z.txt precedes a/deep.txt.
        EXPECT_EQ(FileSystem::GetAllFiles("b", Location::Persistent),
                  (std::vector<std::string>{root + "x.META", root + "x.meta", root + "x.meta.json", root + "z.txt",
                                            root + "a/deep.txt", root + "c/.meta"}));
        // The filter compares the last extension exactly, including case: x.META and x.meta.json
        // stay. A file named just .meta is excluded as well.
        EXPECT_EQ(FileSystem::GetAllFiles("b", {".meta"}, Location::Persistent),
                  (std::vector<std::string>{root + "x.META", root + "x.meta.json", root + "z.txt", root + "a/deep.txt"}));
        // Takes an absolute folder and no location, unlike the calls above.
        EXPECT_EQ(FileSystem::GetAbsoluteFiles(root + "a"), std::vector<std::string>{root + "a/deep.txt"});
        EXPECT_TRUE(FileSystem::GetAllFiles("missing", Location::Persistent).empty());
    }

    TEST_F(FileSystemTest, CopyAndDeleteIgnoreWhatIsMissing)
    {
        m_log.Clear();
        // A missing source counts as success with nothing to do, so the return value alone does
        // not prove that a copy exists.
        EXPECT_TRUE(FileSystem::CopyFile("none.json", "copy.json", Location::Persistent));
        EXPECT_FALSE(fs::exists(Persistent() + "copy.json"));
        EXPECT_TRUE(FileSystem::DeleteFile("none.json", Location::Persistent));
        EXPECT_TRUE(FileSystem::DeleteDirectory("none", Location::Persistent));
        // Holds for every log level: missing files are passed over silently here, whereas reading
        // one logs a warning.
        EXPECT_TRUE(m_log.Entries().empty());

        ASSERT_TRUE(FileSystem::WriteTextFile("new", "a.json", Location::Persistent));
        ASSERT_TRUE(FileSystem::WriteTextFile("old", "sub/b.json", Location::Persistent));
        // The destination already exists with other content, so this copy has to replace it.
        ASSERT_TRUE(FileSystem::CopyFile("a.json", "sub/b.json", Location::Persistent));
        EXPECT_EQ(ReadRaw(Persistent() + "sub/b.json"), "new");
        ASSERT_TRUE(FileSystem::DeleteFile("a.json", Location::Persistent));
        EXPECT_FALSE(fs::exists(Persistent() + "a.json"));
    }

    TEST_F(FileSystemTest, DeletingTheEmptyPathRemovesTheWholeRoot)
    {
        ASSERT_TRUE(FileSystem::WriteTextFile("1", "x/y.json", Location::Persistent));
        ASSERT_TRUE(FileSystem::WriteTextFile("1", "keep.json", Location::Cache));
        // The empty path stands for the root itself and is accepted, so a caller passing an empty
        // name by mistake deletes everything stored in that location. The other location is
        // untouched.
        ASSERT_TRUE(FileSystem::DeleteDirectory("", Location::Persistent));
        EXPECT_FALSE(fs::exists(Persistent()));
        EXPECT_TRUE(fs::exists(Cache() + "keep.json"));

        // The next call creates the root again, empty, so no separate setup is needed after a full
        // deletion.
        EXPECT_FALSE(FileSystem::DoesFileExist("x/y.json", Location::Persistent));
        EXPECT_TRUE(fs::is_directory(Persistent()));
        EXPECT_TRUE(fs::is_empty(Persistent()));
    }

    class FileSystemAsyncTest : public Testing::DirectorFixture
    {
    protected:
        // The base setup has to run first, as the scheduler is started through the global
        // director. Without the scheduler the asynchronous calls take the other route, tested at
        // the end.
        void SetUp() override
        {
            DirectorFixture::SetUp();
            StartGlobalDirector<CoreFramework::TaskSchedulerService>();
        }

        // Lets the pool finish, then runs the frame that delivers its results.
        void Settle()
        {
            // The order matters: stepping first could run the frame before the pool has handed
            // over its results, and the callbacks would then be missed.
            Platform::ThreadPool::Shared().WaitIdle();
            Step(1);
        }
    };

    TEST_F(FileSystemAsyncTest, ReadsCallBackOnTheMainThreadInALaterFrame)
    {
        ASSERT_TRUE(FileSystem::WriteTextFile("hello", "a.txt", Location::Persistent));
        const auto mainThread = std::this_thread::get_id();
        int calls = 0;
        std::optional<std::string> text;
        // Starts with a value, so a null afterwards proves that the callback delivered it.
        std::optional<std::string> missing = "unset";
        std::optional<FileSystem::Bytes> bytes;
        // The callbacks hold references to locals of this test, so they must have run before it
        // returns.
        ASSERT_TRUE(FileSystem::ReadTextFileAsync("a.txt", Location::Persistent, [&](std::optional<std::string> result) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            ++calls;
            text = std::move(result);
        }));
        FileSystem::ReadTextFileAsync("none.txt", Location::Persistent, [&](std::optional<std::string> result) {
            ++calls;
            missing = std::move(result);
        });
        FileSystem::ReadBinaryFileAsync("a.txt", Location::Persistent, [&](std::optional<FileSystem::Bytes> result) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            ++calls;
            bytes = std::move(result);
        });
        Platform::ThreadPool::Shared().WaitIdle();
        // The reads are finished by now, yet no callback has run: results wait for a frame and are
        // not delivered from the pool's threads.
        EXPECT_EQ(calls, 0);
        Step(1);
        // One frame delivers all three results, including the one for the missing file.
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(text, "hello");
        EXPECT_EQ(missing, std::nullopt);
        EXPECT_EQ(bytes, (FileSystem::Bytes{'h', 'e', 'l', 'l', 'o'}));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "none.txt doesn't exist."));

        // A refused path still answers, with null.
        calls = 0;
        FileSystem::ReadTextFileAsync("../x", Location::Persistent, [&](std::optional<std::string> result) {
            ++calls;
            EXPECT_FALSE(result);
        });
        // Even a refusal arrives through the pool and a frame here, so callers can wait for the
        // answer in the same way in both cases.
        Settle();
        EXPECT_EQ(calls, 1);
    }

    TEST_F(FileSystemAsyncTest, ReadWithoutCallbackIsRefused)
    {
        EXPECT_FALSE(FileSystem::ReadTextFileAsync("a.txt", Location::Persistent, nullptr));
        EXPECT_FALSE(FileSystem::ReadBinaryFileAsync("a.txt", Location::Persistent, nullptr));
        // Two identical messages, one for each call: the missing callback is reported at once,
        // without waiting for a frame.
        EXPECT_EQ(m_log.Messages(Platform::LogLevel::Error), (std::vector<std::string>{"No callback provided.", "No callback provided."}));
    }

    TEST_F(FileSystemAsyncTest, WritesCallBackOnTheMainThreadAfterWriting)
    {
        const auto mainThread = std::this_thread::get_id();
        bool written = false;
        ASSERT_TRUE(FileSystem::WriteTextFileAsync("text", "d/a.txt", Location::Cache, [&]() {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            // The file can already be read inside the callback, so code that depends on the write
            // can start there.
            EXPECT_EQ(FileSystem::ReadTextFile("d/a.txt", Location::Cache), "text");
            written = true;
        }));
        // Writes may omit the callback, unlike reads.
        ASSERT_TRUE(FileSystem::WriteBinaryFileAsync({1, 2, 3}, "d/b.bin", Location::Cache));
        Settle();
        EXPECT_TRUE(written);
        EXPECT_EQ(FileSystem::ReadBinaryFile("d/b.bin", Location::Cache), (FileSystem::Bytes{1, 2, 3}));
    }
}

namespace
{
    // Once the global director is gone there is no scheduler: the calls answer
    // inside themselves instead of never.
    TEST_F(FileSystemAsyncTest, WithoutASchedulerReadsAnswerNullAndWritesHappenAtOnce)
    {
        // Written while the director still exists, so the null results below come from the missing
        // scheduler and not from a missing file.
        ASSERT_TRUE(FileSystem::WriteTextFile("hello", "a.txt", Location::Persistent));
        Platform::Engine::Instance().Quit();
        ASSERT_FALSE(CoreFramework::GlobalDirector::HasInstance());
        m_log.Clear();

        int calls = 0;
        // Both results start with a value, so they turn null only if the callbacks run.
        std::optional<std::string> text = "unset";
        std::optional<FileSystem::Bytes> bytes = FileSystem::Bytes{};
        // Returns false and still calls back with null, so a caller that handles both the return
        // value and the callback deals with the same failure twice.
        EXPECT_FALSE(FileSystem::ReadTextFileAsync("a.txt", Location::Persistent, [&](std::optional<std::string> result) {
            ++calls;
            text = std::move(result);
        }));
        EXPECT_FALSE(FileSystem::ReadBinaryFileAsync("a.txt", Location::Persistent, [&](std::optional<FileSystem::Bytes> result) {
            ++calls;
            bytes = std::move(result);
        }));
        // No wait or frame lies between the calls and this check, so the callbacks ran inside the
        // calls.
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(text, std::nullopt);
        EXPECT_EQ(bytes, std::nullopt);

        // Writes differ from reads here: the work is done within the call, which returns true and
        // runs the callback after the file is complete.
        EXPECT_TRUE(FileSystem::WriteTextFileAsync("late", "b.txt", Location::Persistent, [&]() {
            ++calls;
            EXPECT_EQ(FileSystem::ReadTextFile("b.txt", Location::Persistent), "late");
        }));
        EXPECT_TRUE(FileSystem::WriteBinaryFileAsync({7}, "c.bin", Location::Cache));
        // Confinement applies on this route as well.
        EXPECT_FALSE(FileSystem::WriteTextFileAsync("x", "../out.txt", Location::Persistent));
        // Two reads and one write called back; the binary write had no callback to run.
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(FileSystem::ReadBinaryFile("c.bin", Location::Cache), FileSystem::Bytes{7});
        // The messages give the relative path as passed in. An error is logged for the write too,
        // although it succeeded.
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "No task scheduler to read a.txt"));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "No task scheduler to write b.txt"));
    }
}
