/*
 * Runs the save service against a real director, a real writer thread and real folders, and checks
 * the files that come out. Two stub services register themselves at start-up, and the fixture then
 * holds the writer so that jobs stay countable in the queue. Saving goes from a savable's JSON
 * object to one queued job for each file, which the writer or a flushing call puts on disk, with
 * the former file copied to a backup first. Loading tries the save file, then its backup, then the
 * copy in the cache folder, and ends with an empty object.
 */
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/FileSystem.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "framework/data/SaveService.h"
#include "support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace CoreFramework;
using Json::JsonDictionary;
using Json::JsonValue;
using Location = FileSystem::Location;
namespace fs = std::filesystem;

namespace
{
    // A savable service holding one text; it registers itself like the
    // system's savable services do, as its own class.
    template <class Self>
    class SavableStub : public Service, public ISavable
    {
    public:
        JsonValue Serialize() const override
        {
            // An array is valid JSON but not a record, so with this flag a test can offer a
            // savable whose result has to be refused.
            if (m_serializeAsArray) return Json::JsonArray{JsonValue(1)};
            return JsonDictionary{{"text", m_text}};
        }

        // The call and its data are noted before anything can throw, so a test can also see the
        // attempts that failed.
        void Deserialize(const JsonValue& data) override
        {
            ++m_deserializeCalls;
            m_lastData = data;
            // Only an object with entries throws. A save file and a backup with content both fail,
            // while the empty object used as the last resort still loads.
            if (m_throwOnRead && data.TryObject() && !data.TryObject()->Empty()) throw std::runtime_error("bad record");
            // A missing or non-text entry empties the stub, so a fallback to the empty object is
            // visible as a cleared text instead of a stale one.
            const std::string* text = data["text"].TryString();
            m_text = text ? *text : "";
            // With m_staysUnloaded set the read returns normally and the savable still counts as
            // not loaded, which is the case that ends the load routine.
            m_loaded = !m_staysUnloaded;
        }

        void Clear() override { m_text.clear(); }

        // Registration belongs to the start-up of the director, so both stubs are already known to
        // the save service when a test body begins.
        void OnCompleteInitialisation() override { SavableExtension::RegisterCaching(static_cast<Self*>(this)); }

        std::string m_text;
        // Holds what the latest attempt was given, even when that attempt threw.
        JsonValue m_lastData;
        int m_deserializeCalls = 0;
        bool m_staysUnloaded = false;
        bool m_throwOnRead = false;
        bool m_serializeAsArray = false;
    };

    // The text given to PLATFORM_TYPE decides the file name: "Testing.NotesService" is saved as
    // Testing.NotesService.json, with Testing.NotesService_Backup.json beside it.
    class NotesService : public SavableStub<NotesService>
    {
    public:
        PLATFORM_TYPE(NotesService, "Testing.NotesService")
    };

    // Comes second in the list of savables, so tests can tell whether a load or a save went on
    // past the first one.
    class ScoresService : public SavableStub<ScoresService>
    {
    public:
        PLATFORM_TYPE(ScoresService, "Testing.ScoresService")
    };

    // Works on Linux, where each thread of the process has a folder under /proc/self/task and its
    // name in the file comm. The kernel keeps at most 15 characters of a name, so a longer one
    // would not be found here.
    int CountThreadsNamed(const std::string& name)
    {
        int count = 0;
        std::error_code ec;
        // With the error code overload a folder that cannot be opened gives an empty loop and a
        // count of 0 instead of an exception.
        for (const auto& task : fs::directory_iterator("/proc/self/task", ec))
        {
            std::ifstream comm(task.path() / "comm");
            std::string line;
            // A thread can end between the listing and this read. The read then fails and the
            // thread is simply not counted.
            if (std::getline(comm, line) && line == name) ++count;
        }
        return count;
    }

    // Polls on the calling thread and does not step the engine, so it suits conditions that the
    // writer thread makes true. Anything that happens at an update needs Step instead.
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (!condition())
        {
            // The time is looked at after the condition, so the condition is tried at least once
            // even with a timeout of zero.
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    class SaveServiceTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            // NotesService stands before ScoresService, and the tests rely on the savables being
            // listed and loaded in that order.
            StartGlobalDirector<TaskSchedulerService, SaveService, NotesService, ScoresService>();
            m_save = GlobalDirector::Service<SaveService>();
            m_notes = GlobalDirector::Service<NotesService>();
            m_scores = GlobalDirector::Service<ScoresService>();
            // A failed assertion in SetUp makes gtest skip the test body, so no test goes on with
            // a null service.
            ASSERT_TRUE(m_save && m_notes && m_scores);
            // The writer takes no job during a test unless the test lets it,
            // so what is queued stays observable.
            m_save->HoldWriter(true);
            // Drops what start-up logged, because some tests expect an empty log or count its
            // errors.
            m_log.Clear();
        }

        // Built from the platform paths and not asked from FileSystem, so reading a file here also
        // checks which folder the service chose. The closing slash lets file names be appended
        // directly.
        static std::string SaveFolder() { return Platform::Application::PersistentDataPath() + "/SaveData/"; }
        static std::string CacheFolder() { return Platform::Application::TemporaryCachePath() + "/CacheData/"; }

        // Puts a file in place behind the service's back. An output stream does not create
        // folders, hence the first line, and the temporary stream closes at the end of its
        // statement, so the text can be read back as soon as this returns.
        static void WriteRaw(const std::string& path, const std::string& text)
        {
            fs::create_directories(fs::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << text;
        }

        // A missing file and an empty one both give an empty string. Tests that need to tell them
        // apart ask fs::exists.
        static std::string ReadRaw(const std::string& path)
        {
            std::ifstream in(path, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }

        static std::string Notes() { return SaveFolder() + "Testing.NotesService.json"; }
        static std::string NotesBackup() { return SaveFolder() + "Testing.NotesService_Backup.json"; }

        // The savables as after their files were read, for tests of saving.
        void MarkLoaded()
        {
            // Savables whose files were not read yet are left out when a pause saves, so tests of
            // saving need this flag or a real load first.
            m_notes->SetLoaded(true);
            m_scores->SetLoaded(true);
        }

        // Runs the load routine to its end; answers its report.
        std::optional<bool> LoadAll()
        {
            // Stays empty when no report comes within the five frames, so the caller's comparison
            // fails and the test does not hang.
            std::optional<bool> result;
            m_save->LoadCachedData([&](bool loaded) { result = loaded; });
            // Two savables need two frames: Notes loads inside the call, Scores in the first
            // frame, and the report comes in the second.
            for (int i = 0; i < 5 && !result; ++i) Step(1);
            return result;
        }

        // Fetched from the global director in SetUp and not deleted here. A test that resets the
        // engine must not use them afterwards.
        SaveService* m_save = nullptr;
        NotesService* m_notes = nullptr;
        ScoresService* m_scores = nullptr;
    };

    TEST_F(SaveServiceTest, FileNamesAreTheQualifiedTypeName)
    {
        EXPECT_EQ(SavableExtension::GetFilePath(*m_notes), "Testing.NotesService.json");
        EXPECT_EQ(SavableExtension::GetBackupFilePath(*m_notes), "Testing.NotesService_Backup.json");
        EXPECT_EQ(m_save->GetSavables(), (std::vector<ISavable*>{m_notes, m_scores}));
        // Both roots exist after start-up, before anything was saved or downloaded.
        EXPECT_TRUE(fs::is_directory(SaveFolder()));
        EXPECT_TRUE(fs::is_directory(CacheFolder()));
    }

    TEST_F(SaveServiceTest, FirstRunLoadsEmptyObjectsOnePerFrame)
    {
        std::optional<bool> result;
        m_save->LoadCachedData([&](bool loaded) { result = loaded; });
        // The first savable loads inside the call, the next one a frame later.
        EXPECT_EQ(m_notes->m_deserializeCalls, 1);
        EXPECT_EQ(m_scores->m_deserializeCalls, 0);
        Step(1);
        EXPECT_EQ(m_scores->m_deserializeCalls, 1);
        EXPECT_FALSE(result);
        Step(1);
        EXPECT_EQ(result, true);
        // With no file at all, Deserialize still runs and gets an empty object, not null. That
        // call is also what turns the stub to loaded.
        EXPECT_EQ(m_notes->m_lastData, JsonValue(JsonDictionary{}));
        EXPECT_TRUE(m_notes->IsLoaded() && m_scores->IsLoaded());

        // Loaded savables are not read again.
        EXPECT_EQ(LoadAll(), true);
        EXPECT_EQ(m_notes->m_deserializeCalls, 1);
    }

    TEST_F(SaveServiceTest, LoadStopsAtASavableThatStaysUnloaded)
    {
        // Notes is first in line, so when it stays unloaded the routine reports false and Scores
        // is never asked to read.
        m_notes->m_staysUnloaded = true;
        EXPECT_EQ(LoadAll(), false);
        EXPECT_EQ(m_scores->m_deserializeCalls, 0);
    }

    TEST_F(SaveServiceTest, SaveKeepsTheLastWrittenFileAsBackup)
    {
        MarkLoaded();
        m_notes->m_text = "first";
        ASSERT_TRUE(SavableExtension::Save(m_notes));
        // StopSaving writes out what is queued before it returns, even while the writer is held,
        // so the files can be checked on the next line.
        m_save->StopSaving();
        EXPECT_EQ(ReadRaw(Notes()), R"({"text":"first"})");
        // There was no earlier file to copy, so a first save leaves no backup.
        EXPECT_FALSE(fs::exists(NotesBackup()));

        // Two saves before the writer looks: each copies the same file to the
        // backup, and only the newest state is written, once.
        m_notes->m_text = "second";
        // Stopping is not final: jobs are taken again afterwards, unlike after Clear.
        SavableExtension::Save(m_notes);
        m_notes->m_text = "third";
        SavableExtension::Save(m_notes);
        EXPECT_EQ(m_save->SaveJobCount(), 1u);
        m_save->StopSaving();
        EXPECT_EQ(ReadRaw(Notes()), R"({"text":"third"})");
        // The backup is copied from the file on disk at the moment of the save. At both saves that
        // was "first", so "second", which never reached the disk, is in neither file.
        EXPECT_EQ(ReadRaw(NotesBackup()), R"({"text":"first"})");
        EXPECT_FALSE(m_save->AreSaveJobsWaiting());
    }

    TEST_F(SaveServiceTest, SavedStateLoadsBack)
    {
        MarkLoaded();
        m_notes->m_text = "kept";
        m_save->RequestSaveImmediate();
        m_notes->m_text.clear();
        // A savable that counts as loaded is not read again, so the flag has to be dropped before
        // the file can be loaded back.
        m_notes->SetLoaded(false);
        EXPECT_TRUE(SavableExtension::Load(m_notes));
        EXPECT_EQ(m_notes->m_text, "kept");
    }

    // A corrupted save file is the fault a crash or a full disk leaves behind.
    TEST_F(SaveServiceTest, CorruptedSaveFileIsDeletedAndTheBackupRead)
    {
        // The text breaks off inside a string, so it cannot be parsed.
        WriteRaw(Notes(), R"({"text":"half wri)");
        WriteRaw(NotesBackup(), R"({"text":"good"})");
        EXPECT_EQ(LoadAll(), true);
        EXPECT_EQ(m_notes->m_text, "good");
        // With the broken file gone, the next save has nothing to copy over the good backup.
        EXPECT_FALSE(fs::exists(Notes()));
        // Recovering from a backup is silent: not even a warning is logged.
        EXPECT_TRUE(m_log.Entries().empty());

        // The next save makes no backup (there is no save file) and writes a new file.
        m_notes->m_text = "new";
        m_save->RequestSaveImmediate();
        EXPECT_EQ(ReadRaw(Notes()), R"({"text":"new"})");
        EXPECT_EQ(ReadRaw(NotesBackup()), R"({"text":"good"})");
    }

    // Gone by hand or by a cleaner, or a folder where the file should be:
    // the backup still holds the player's last good state.
    TEST_F(SaveServiceTest, MissingSaveFileIsReadFromItsBackup)
    {
        for (bool folderInItsPlace : {false, true})
        {
            SCOPED_TRACE(folderInItsPlace ? "a folder in its place" : "deleted");
            fs::remove_all(SaveFolder());
            WriteRaw(NotesBackup(), R"({"text":"good"})");
            // Something then exists under the save file's name but cannot be read as a file, and
            // this must lead to the backup just as a missing file does.
            if (folderInItsPlace) fs::create_directories(Notes());
            m_notes->SetLoaded(false);
            EXPECT_TRUE(SavableExtension::Load(m_notes));
            EXPECT_EQ(m_notes->m_text, "good");
            // Reading the backup leaves it where it is, unchanged.
            EXPECT_EQ(ReadRaw(NotesBackup()), R"({"text":"good"})");
        }
        // Not the shipped copy of the cache root: the backup is the player's own.
        fs::remove_all(SaveFolder());
        WriteRaw(CacheFolder() + "Testing.NotesService.json", R"({"text":"shipped"})");
        WriteRaw(NotesBackup(), R"({"text":"good"})");
        m_notes->SetLoaded(false);
        EXPECT_TRUE(SavableExtension::Load(m_notes));
        EXPECT_EQ(m_notes->m_text, "good");
    }

    TEST_F(SaveServiceTest, UnusableSaveFilesFallBackToAnEmptyRecord)
    {
        // Each row gives the raw text of the files. "null" and "7" parse as JSON, so the last row
        // shows that parsing is not enough: a record has to be an object.
        struct Case
        {
            const char* name;
            const char* save;
            const char* backup; // null: no backup file
        } cases[] = {
            {"broken, no backup", "{\"te", nullptr},
            {"broken, broken backup", "", "[1,2"},
            {"not an object", "[1,2]", nullptr},
            {"the text null", "null", "7"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Without this a backup from the row before would still be there and be read.
            fs::remove_all(SaveFolder());
            WriteRaw(Notes(), c.save);
            if (c.backup) WriteRaw(NotesBackup(), c.backup);
            m_notes->SetLoaded(false);
            // A text that is left over shows whether the empty record was really handed to the
            // stub: it must be gone after the load.
            m_notes->m_text = "stale";
            EXPECT_TRUE(SavableExtension::Load(m_notes));
            EXPECT_EQ(m_notes->m_lastData, JsonValue(JsonDictionary{}));
            EXPECT_EQ(m_notes->m_text, "");
            EXPECT_FALSE(fs::exists(Notes()));
        }
    }

    TEST_F(SaveServiceTest, RecordThatCannotBeReadIsTreatedLikeABrokenFile)
    {
        WriteRaw(Notes(), R"({"text":"unexpected"})");
        WriteRaw(NotesBackup(), R"({"text":"good"})");
        // The flag makes the save file fail and then the backup, each with an error that names its
        // file. The empty object does not throw, so Notes ends up loaded and the routine moves on
        // to Scores.
        m_notes->m_throwOnRead = true;
        // The start-up still gets its answer.
        EXPECT_EQ(LoadAll(), true);
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Cannot load Testing.NotesService from Testing.NotesService.json: bad record"));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Testing.NotesService_Backup.json: bad record"));
        EXPECT_EQ(m_notes->m_lastData, JsonValue(JsonDictionary{}));
        EXPECT_TRUE(m_scores->IsLoaded());
    }

    TEST_F(SaveServiceTest, WithoutASaveFileTheCacheCopyIsReadButNeverWritten)
    {
        const std::string cached = CacheFolder() + "Testing.NotesService.json";
        WriteRaw(cached, R"({"text":"shipped"})");
        EXPECT_TRUE(SavableExtension::Load(m_notes));
        EXPECT_EQ(m_notes->m_text, "shipped");

        m_notes->m_text = "mine";
        m_save->RequestSaveImmediate();
        EXPECT_EQ(ReadRaw(Notes()), R"({"text":"mine"})");
        // Saving goes to the save folder only, so the copy in the cache folder keeps its shipped
        // text.
        EXPECT_EQ(ReadRaw(cached), R"({"text":"shipped"})");

        // Once a save file exists the cache copy is not looked at.
        m_notes->SetLoaded(false);
        EXPECT_TRUE(SavableExtension::Load(m_notes));
        EXPECT_EQ(m_notes->m_text, "mine");
    }

    TEST_F(SaveServiceTest, QueuedJobsKeepTheirOrderAndOneJobPerFile)
    {
        m_save->AddSaveJob("a.json", JsonDictionary{{"v", 1}});
        m_save->AddSaveJob("b.json", JsonDictionary{{"v", 1}});
        m_save->AddSaveJob("a.json", JsonDictionary{{"v", 2}});
        // The folder sub does not exist yet and is created for the file. A job also takes any JSON
        // value, here null, while SavableExtension::Save insists on an object.
        m_save->AddSaveJob("sub/c.json", JsonValue());
        // Four calls name three files, since the second job for a.json takes the place of the
        // first.
        EXPECT_EQ(m_save->SaveJobCount(), 3u);
        m_save->StopSaving();
        EXPECT_EQ(ReadRaw(SaveFolder() + "a.json"), R"({"v":2})");
        EXPECT_EQ(ReadRaw(SaveFolder() + "b.json"), R"({"v":1})");
        EXPECT_EQ(ReadRaw(SaveFolder() + "sub/c.json"), "null");
    }

    TEST_F(SaveServiceTest, RequestedSaveRunsOnceAtTheNextUpdate)
    {
        MarkLoaded();
        m_save->RequestSaveData();
        m_save->RequestSaveData();
        m_save->RequestSaveData();
        // A request alone queues nothing. The savables are serialised at the update, so a text set
        // after the request is still saved.
        EXPECT_FALSE(m_save->AreSaveJobsWaiting());
        m_notes->m_text = "at update";
        Step(1);
        // One job for Notes and one for Scores: the three requests have become a single save.
        EXPECT_EQ(m_save->SaveJobCount(), 2u);
        m_save->StopSaving();
        EXPECT_EQ(ReadRaw(Notes()), R"({"text":"at update"})");
        EXPECT_TRUE(fs::exists(SaveFolder() + "Testing.ScoresService.json"));
        // The request was used up by the first update, so another frame must not save again.
        Step(1);
        EXPECT_FALSE(m_save->AreSaveJobsWaiting());
    }

    TEST_F(SaveServiceTest, PauseWritesEverySavableBeforeItReturnsAndTheWriterGoesOn)
    {
        MarkLoaded();
        m_notes->m_text = "paused";
        m_scores->m_text = "too";
        EXPECT_EQ(CountThreadsNamed(SaveService::k_saveThreadName), 1);
        Platform::Engine::Instance().SetApplicationPaused(true);
        EXPECT_EQ(ReadRaw(Notes()), R"({"text":"paused"})");
        EXPECT_EQ(ReadRaw(SaveFolder() + "Testing.ScoresService.json"), R"({"text":"too"})");
        EXPECT_TRUE(m_save->IsSaveThreadRunning());
        // The count shows that the pause neither ended the writer for good nor left a second one
        // beside it.
        EXPECT_EQ(CountThreadsNamed(SaveService::k_saveThreadName), 1);

        Platform::Engine::Instance().SetApplicationPaused(false);
        // Up to here the files came from the flush at the pause. Now the writer has to do the job
        // by itself.
        m_save->HoldWriter(false);
        m_notes->m_text = "resumed";
        SavableExtension::Save(m_notes);
        // Written in the background, with no flush.
        EXPECT_TRUE(WaitUntil([&] { return ReadRaw(Notes()) == R"({"text":"resumed"})"; }));
        // Polled as well, so the test does not assume that the job leaves the queue at the very
        // moment its file appears.
        EXPECT_TRUE(WaitUntil([&] { return !m_save->AreSaveJobsWaiting(); }));
    }

    TEST_F(SaveServiceTest, APauseBeforeTheFilesAreReadLeavesThemAsTheyWere)
    {
        WriteRaw(Notes(), R"({"text":"the player's"})");
        // Nothing was loaded yet, so the stub's text is empty. Saving it now would replace the
        // player's record with an empty one.
        Platform::Engine::Instance().SetApplicationPaused(true);
        Platform::Engine::Instance().SetApplicationPaused(false);
        EXPECT_EQ(ReadRaw(Notes()), R"({"text":"the player's"})");
        EXPECT_FALSE(fs::exists(NotesBackup()));
        ASSERT_EQ(LoadAll(), true);
        EXPECT_EQ(m_notes->m_text, "the player's");
    }

    TEST_F(SaveServiceTest, ImmediateSaveIsOnDiskBeforeItsCallback)
    {
        MarkLoaded();
        m_notes->m_text = "quitting";
        bool called = false;
        // The files are checked inside the callback, which proves that writing comes first, and
        // the flag checked right after the call proves that the callback ran before it returned.
        m_save->RequestSaveImmediate([&]() {
            called = true;
            EXPECT_EQ(ReadRaw(Notes()), R"({"text":"quitting"})");
            EXPECT_TRUE(fs::exists(SaveFolder() + "Testing.ScoresService.json"));
        });
        EXPECT_TRUE(called);
    }

    TEST_F(SaveServiceTest, ClearWipesBothRootsAndStopsSavingForTheRun)
    {
        m_save->RequestSaveImmediate();
        WriteRaw(CacheFolder() + "Manifest/x.json", "{}");
        // Still queued when the wipe comes. It must be dropped, because writing it would bring the
        // save folder back.
        m_save->AddSaveJob("queued.json", JsonDictionary{});
        bool cleared = false;
        m_save->Clear([&]() { cleared = true; });
        EXPECT_TRUE(cleared);
        EXPECT_FALSE(fs::exists(SaveFolder()));
        EXPECT_FALSE(fs::exists(CacheFolder()));
        EXPECT_FALSE(m_save->IsSaveThreadRunning());
        EXPECT_EQ(CountThreadsNamed(SaveService::k_saveThreadName), 0);
        EXPECT_TRUE(m_save->GetSavables().empty());

        // From here on each way to save is tried again: a single save, a raw job, an immediate
        // save and a pause. None may queue anything or start the writer again.
        SavableExtension::Save(m_notes);
        m_save->AddSaveJob("late.json", JsonDictionary{});
        EXPECT_FALSE(m_save->AreSaveJobsWaiting());
        bool called = false;
        // Nothing is written any more, but the callback still runs, so a caller that waits for it
        // can go on.
        m_save->RequestSaveImmediate([&]() { called = true; });
        EXPECT_TRUE(called);
        EXPECT_FALSE(m_save->IsSaveThreadRunning());
        Platform::Engine::Instance().SetApplicationPaused(true);
        EXPECT_FALSE(m_save->IsSaveThreadRunning());

        // The next path operation brings the roots back, empty.
        EXPECT_TRUE(FileSystem::GetAllFiles("", Location::Persistent).empty());
        EXPECT_TRUE(fs::is_directory(SaveFolder()));
    }

    TEST_F(SaveServiceTest, WriterThreadEndsWithTheServiceAndQueuedJobsAreWritten)
    {
        MarkLoaded();
        EXPECT_EQ(CountThreadsNamed(SaveService::k_saveThreadName), 1);
        m_notes->m_text = "last";
        SavableExtension::Save(m_notes);
        // Built before the reset, since Notes() asks the platform for its path.
        const std::string notes = Notes();
        // The writer is still held and the job still queued at this point, so the service has to
        // write it while it is taken down.
        Platform::Engine::Reset();
        EXPECT_EQ(CountThreadsNamed(SaveService::k_saveThreadName), 0);
        EXPECT_EQ(ReadRaw(notes), R"({"text":"last"})");
    }

    TEST_F(SaveServiceTest, JobsQueuedWithoutAWriterAreWrittenWhenTheServiceGoes)
    {
        {
            // Constructed, never initialised: jobs are accepted, no writer runs.
            SaveService unstarted;
            unstarted.AddSaveJob("early.json", JsonDictionary{{"v", 1}});
        }
        EXPECT_EQ(ReadRaw(SaveFolder() + "early.json"), R"({"v":1})");
    }

    TEST_F(SaveServiceTest, FailingJobIsLoggedAndTheWriterGoesOn)
    {
        // A folder that is not empty cannot be replaced by a file, so this write fails every time,
        // and inner must still be there at the end.
        fs::create_directories(SaveFolder() + "blocked.json/inner");
        m_save->AddSaveJob("blocked.json", JsonDictionary{});
        m_save->AddSaveJob("../escaped.json", JsonDictionary{});
        // Queued last, so it is written only if the writer lives through the two jobs that fail
        // before it.
        const uint64_t fine = m_save->AddSaveJob("fine.json", JsonDictionary{{"ok", true}});
        m_save->HoldWriter(false);
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(SaveFolder() + "fine.json"); }));
        EXPECT_TRUE(WaitUntil([&] { return m_log.Count(Platform::LogLevel::Error) >= 4; }));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Exception in save thread - could not write blocked.json"));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Exception in save thread - could not write ../escaped.json"));
        EXPECT_FALSE(fs::exists(Platform::Application::PersistentDataPath() + "/escaped.json"));
        EXPECT_TRUE(fs::is_directory(SaveFolder() + "blocked.json/inner"));
        // A job that failed wrote nothing that could be acted on.
        EXPECT_TRUE(WaitUntil([&] { return m_save->IsWritten("fine.json", fine); }));
        // QueuedSequence gives the number of the latest job for the file, here the one that
        // failed.
        EXPECT_FALSE(m_save->IsWritten("blocked.json", m_save->QueuedSequence("blocked.json")));
    }

    // A folder where the file should be stands for a full disk or a
    // read-only folder: the job is done without writing, once told.
    TEST_F(SaveServiceTest, AJobThatCannotWriteIsDoneAndReportedOnceARun)
    {
        int reports = 0;
        m_save->OnWriteFailed.Add([&] { ++reports; });
        fs::create_directories(SaveFolder() + "blocked.json");
        const uint64_t first = m_save->AddSaveJob("blocked.json", JsonDictionary{});
        m_save->HoldWriter(false);
        // Done means that the writer has finished with the job, whether it succeeded or not.
        // Written is true only when the file holds the data.
        ASSERT_TRUE(WaitUntil([&] { return m_save->IsDone("blocked.json", first); }));
        EXPECT_FALSE(m_save->IsWritten("blocked.json", first));
        EXPECT_EQ(reports, 0) << "told on the main thread, at the update";
        Step(1);
        EXPECT_EQ(reports, 1);
        // A second failure in the same run ends its job in the same way but raises no further
        // report.
        const uint64_t second = m_save->AddSaveJob("blocked.json", JsonDictionary{});
        const uint64_t fine = m_save->AddSaveJob("fine.json", JsonDictionary{});
        ASSERT_TRUE(WaitUntil([&] { return m_save->IsDone("blocked.json", second) && m_save->IsDone("fine.json", fine); }));
        EXPECT_TRUE(m_save->IsWritten("fine.json", fine));
        Step(3);
        EXPECT_EQ(reports, 1);
        // The flag stays set even though fine.json was written after the failures.
        EXPECT_TRUE(m_save->HasWriteFailed());
    }

    TEST_F(SaveServiceTest, AJobWakesTheWriterAndItsNumberTellsWhenTheFileHoldsIt)
    {
        // The idle wait alone would take an hour: only the job can wake the writer.
        m_save->SetNoJobSleepTime(std::chrono::hours(1));
        m_save->HoldWriter(false);
        MarkLoaded();
        EXPECT_TRUE(m_save->IsWritten(SavableExtension::GetFilePath(*m_notes), 0)) << "number 0 stands for nothing to wait for";
        for (const char* text : {"first", "second", "third"})
        {
            SCOPED_TRACE(text);
            m_notes->m_text = text;
            ASSERT_TRUE(SavableExtension::Save(m_notes));
            const std::string file = SavableExtension::GetFilePath(*m_notes);
            // Save only answers yes or no, so the number of its job is asked for afterwards by
            // file name.
            const uint64_t job = m_save->QueuedSequence(file);
            ASSERT_NE(job, 0u);
            // Two seconds are far below the hour of idle waiting, so a writer that was not woken
            // fails here.
            ASSERT_TRUE(WaitUntil([&] { return m_save->IsWritten(file, job); }, std::chrono::seconds(2)));
            EXPECT_EQ(ReadRaw(Notes()), std::string(R"({"text":")") + text + R"("})");
            // No job with this number exists yet, so it must not count as written.
            EXPECT_FALSE(m_save->IsWritten(file, job + 1));
        }

        // A newer job of the file stands in for the one it replaced.
        m_save->HoldWriter(true);
        // The writer is held so that the first job is still queued when the second replaces it.
        // Otherwise both could be written in turn.
        const uint64_t replaced = m_save->AddSaveJob("a.json", JsonDictionary{{"v", 1}});
        const uint64_t newer = m_save->AddSaveJob("a.json", JsonDictionary{{"v", 2}});
        EXPECT_GT(newer, replaced);
        EXPECT_FALSE(m_save->IsWritten("a.json", replaced));
        m_save->HoldWriter(false);
        // Waiting for the replaced number ends too, because the file then holds something newer.
        // Without that rule its requester would wait for ever.
        ASSERT_TRUE(WaitUntil([&] { return m_save->IsWritten("a.json", replaced); }));
        EXPECT_TRUE(m_save->IsWritten("a.json", newer));
        EXPECT_EQ(ReadRaw(SaveFolder() + "a.json"), R"({"v":2})");

        // After a wipe nothing is queued, so nothing can count as written.
        m_save->Clear();
        // The number 0 tells the caller that the job was not taken.
        EXPECT_EQ(m_save->AddSaveJob("late.json", JsonDictionary{}), 0u);
        EXPECT_FALSE(SavableExtension::Save(m_notes));
    }

    TEST_F(SaveServiceTest, SavableThatDoesNotSerialiseToAnObjectIsRefused)
    {
        MarkLoaded();
        m_notes->m_serializeAsArray = true;
        // The refusal comes before anything is queued, so a file already on disk would not be
        // touched by it.
        EXPECT_FALSE(SavableExtension::Save(m_notes));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Cannot save Testing.NotesService"));
        EXPECT_FALSE(m_save->AreSaveJobsWaiting());
    }

    TEST_F(SaveServiceTest, UnregisteredSavableIsNeitherSavedNorLoaded)
    {
        // Afterwards the service no longer knows this savable, so neither an immediate save nor
        // the load routine reaches it, while Scores is still handled.
        SavableExtension::UnregisterCaching(m_notes);
        EXPECT_EQ(m_save->GetSavables(), std::vector<ISavable*>{m_scores});
        m_save->RequestSaveImmediate();
        EXPECT_FALSE(fs::exists(Notes()));
        EXPECT_EQ(LoadAll(), true);
        EXPECT_EQ(m_notes->m_deserializeCalls, 0);
    }
}
