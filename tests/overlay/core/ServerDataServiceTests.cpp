/*
 * Checks how player data travels between the game, a cache file on the device and the files on the
 * back-end. A write goes into the cached data at once, the save writer puts that on disk, and a
 * delayed upload then sends it, so a run that is cut short can be made good by the next one.
 * Downloads go the other way and decide whether the device's copy may be used or uploaded at all.
 * Two clocks matter throughout: delays count stepped frames at 60 a second, while the save writer,
 * the thread pool and HTTP transfers need real time. Tests therefore step a fixed number of frames
 * to show that nothing happens, and wait on a condition to show that something does.
 */
#include "overlay/core/OnlineFixture.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using CoreFramework::Json::JsonDictionary;
using CoreFramework::Json::JsonValue;
using Platform::BackendError;

namespace
{
    constexpr const char* k_cacheFile = "DazudodarUvevoro.ServerDataService.json";

    class ServerDataServiceTest : public Testing::OnlineFixture
    {
    protected:
        // Counts uploads begun, whether or not they finish. Each StartDevice begins a new count,
        // so tests can expect 0 in a second run although the first one uploaded.
        int Initiates() const { return m_backend->CallCount(Platform::BackendCallName::k_initiateFileUpload); }

        // Steps until the uploads of this client reach the count.
        bool StepUntilUploads(int count, double realSeconds = 10.0)
        {
            // The count alone is not enough: the container can still be busy with the upload's
            // result, and a write made then would be treated differently from one made at rest.
            return StepUntil([&] { return Uploads() >= count && !m_data->UserContainer().m_updatingData; }, realSeconds);
        }

        // Game time passes, then the HTTP transfers it started end.
        void StepGameSeconds(int seconds)
        {
            // Stepping advances game time faster than real transfers can end. Without the wait, a
            // check that nothing was uploaded could pass just because a transfer was still on its
            // way. The last five frames let the game react to the results.
            Step(seconds * 60);
            EXPECT_TRUE(StepUntil([] { return Platform::HttpRequest::InFlightCount() == 0; }));
            Step(5);
        }

        // A started device whose player has uploaded the progression record at `level`.
        void PlayerWithLevel(int level)
        {
            StartDevice();
            ASSERT_TRUE(Connect());
            ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
            // The level is set directly, which requests no save, so the request has to follow.
            m_progress->m_level = level;
            m_progress->RequestSave();
            ASSERT_TRUE(StepUntil([&] { return ServerUserFile()["Progression"]["Level"] == JsonValue(int64_t{level}); }, 60.0));
            // The server having the level is not the end of it: the container must also have no
            // upload left over, or the next run would begin with one and spoil the tests that
            // count uploads.
            ASSERT_TRUE(StepUntil([&] { return !m_data->UserContainer().IsUploadPending(); }));
        }

        // Gives -1 when the file has no whole number at that place, which keeps a missing record
        // apart from a real level 0.
        int64_t ServerLevel() const
        {
            // The parsed file is kept in a local because the pointer below looks into it.
            const JsonValue file = ServerUserFile();
            const int64_t* level = file["Progression"]["Level"].TryLong();
            return level ? *level : -1;
        }
    };

    // Follows one run through four uploads. The first waits 1 s and the later ones 20 s, counted
    // from the first request that finds no upload scheduled; requests made meanwhile join it and
    // do not push it back.
    TEST_F(ServerDataServiceTest, UploadsWaitOneSecondFirstAndTwentyAfterAndJoinRequests)
    {
        StartDevice();
        ASSERT_TRUE(Connect());
        // The new player's first record asked for the first upload of the run.
        ASSERT_TRUE(StepUntil([&] { return m_data->UserUploader().IsQueried(); }));
        // 54 frames are 0.9 s, just under the first delay.
        Step(54);
        EXPECT_EQ(Initiates(), 0) << "not before 1 s";
        // The upload's text is made on the thread pool, which takes real time
        // that stepped frames do not: after the wait, it starts once that is done.
        ASSERT_TRUE(StepUntil([&] { return Initiates() == 1; }));
        ASSERT_TRUE(StepUntilUploads(1));

        // A later request waits 20 s from the request.
        std::vector<bool> results;
        m_data->UpdateUserData("Inventory", JsonDictionary{{"Apples", 1}}, [&](bool ok) { results.push_back(ok); });
        // 19 * 60 + 50 is 1190 frames, ten short of the 1200 that make 20 s. The two writes below
        // thus arrive at the last moment, and would show up as a delay or an extra upload if they
        // did not join.
        Step(19 * 60 + 50);
        EXPECT_EQ(Initiates(), 1);
        m_data->UpdateUserData("Inventory", JsonDictionary{{"Apples", 2}}, [&](bool ok) { results.push_back(ok); });
        m_data->UpdateUserData("Energies", JsonDictionary{{"Bolts", 5}}, [&](bool ok) { results.push_back(ok); });
        ASSERT_TRUE(StepUntil([&] { return Initiates() >= 2; }));
        EXPECT_EQ(Initiates(), 2) << "the writes joined the scheduled upload";
        ASSERT_TRUE(StepUntilUploads(2));
        // All three callbacks are answered by the one upload, also that of the first Apples write,
        // whose value 1 was replaced by 2 before it was sent.
        EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
        EXPECT_EQ(ServerUserFile()["Inventory"]["Apples"], JsonValue(int64_t{2}));
        EXPECT_EQ(ServerUserFile()["Energies"]["Bolts"], JsonValue(int64_t{5}));
        // The upload sends the whole user file, so keys that were not written this time must still
        // be in it.
        EXPECT_EQ(ServerUserFile()["Progression"]["Init"], JsonValue(true));
        // The writes came while the container's upload waited, so one more follows.
        Step(19 * 60);
        EXPECT_EQ(Initiates(), 2);
        ASSERT_TRUE(StepUntil([&] { return Initiates() >= 3; }));
        EXPECT_EQ(Initiates(), 3);
        ASSERT_TRUE(StepUntilUploads(3));
        // 25 s is longer than the delay, so an upload still scheduled would have started by now.
        Step(25 * 60);
        EXPECT_EQ(Initiates(), 3) << "nothing more to upload";

        // The delay counts scaled frame time.
        m_data->UpdateUserData("Inventory", JsonDictionary{{"Apples", 3}});
        // Time stops after the request is made, so the 1800 frames stepped next must add nothing
        // to its delay. Once time runs again, the full 20 s are still to come: 1195 frames are not
        // enough.
        Platform::Time::SetTimeScale(0.0f);
        Step(30 * 60);
        EXPECT_EQ(Initiates(), 3);
        Platform::Time::SetTimeScale(1.0f);
        Step(20 * 60 - 5);
        EXPECT_EQ(Initiates(), 3);
        ASSERT_TRUE(StepUntil([&] { return Initiates() == 4; }));
    }

    TEST_F(ServerDataServiceTest, APendingFileOperationIsAbortedAndTheUploadRunsTwentySecondsLater)
    {
        // The back-end can report a pending upload at either end of an upload. The first case
        // makes it with a real unfinished upload, the second with an injected error on the final
        // call.
        for (const char* call : {"InitiateFileUpload", "FinalizeFileUpload"})
        {
            SCOPED_TRACE(call);
            UseDevice(call);
            StartDevice();
            ASSERT_TRUE(Connect());
            // The first upload of the run has to be over, because a retry of that one waits only 1
            // s.
            ASSERT_TRUE(StepUntilUploads(1));
            if (std::string(call) == "InitiateFileUpload")
            {
                // An upload that a killed process started and never finished.
                auto left = m_backend->InitiateFileUpload(TitleEntity(), ServerDataService::k_userFileName);
                // The call must have ended before the game's own upload starts, or the back-end
                // might not yet hold the unfinished one.
                ASSERT_TRUE(StepUntil([&] { return left->IsDone(); }));
            }
            else m_backend->InjectError(call, {Platform::BackendErrorCode::k_filePending, "pending"});
            std::vector<bool> results;
            m_data->UpdateUserData("Inventory", JsonDictionary{{"Apples", 9}}, [&](bool ok) { results.push_back(ok); });
            ASSERT_TRUE(StepUntil([&] { return m_backend->CallCount("AbortFileUploads") == 1; }, 60.0));
            Step(5);
            // Counted only after the abort, so that the attempt which met the pending upload is
            // not taken for the retry.
            const int initiates = Initiates();
            Step(19 * 60);
            EXPECT_EQ(Initiates(), initiates) << "the retry waits 20 s";
            ASSERT_TRUE(StepUntil([&] { return !results.empty(); }, 60.0));
            // The write is answered once, with the success of the retry. The refused attempt in
            // between is not reported to the caller.
            EXPECT_EQ(results, (std::vector<bool>{true}));
            EXPECT_EQ(ServerUserFile()["Inventory"]["Apples"], JsonValue(int64_t{9}));
        }
    }

    TEST_F(ServerDataServiceTest, TheFirstUploadOfARunThatMeetsAPendingOneGoesAgainAfterOneSecond)
    {
        // This run only creates the player and their file. The upload under test has to be the
        // first of the next run.
        PlayerWithLevel(1);
        // The killed run left an upload started and never finished.
        auto left = m_backend->InitiateFileUpload(TitleEntity(), ServerDataService::k_userFileName);
        ASSERT_TRUE(StepUntil([&] { return left->IsDone(); }));
        StartDevice();
        ASSERT_TRUE(Connect());
        m_data->UpdateUserData("Inventory", JsonDictionary{{"Apples", 3}});
        ASSERT_TRUE(StepUntil([&] { return m_backend->CallCount("AbortFileUploads") == 1; }, 30.0));
        const int initiates = Initiates();
        // Frames of game time one by one, with real time for the save writer between them.
        int frames = 0;
        // The limit of 300 frames is 5 s, far below the 1200 frames of the long delay, so leaving
        // the loop with a new upload proves that the short one was used. The upload also waits for
        // the cache file, which is why each frame is given some real time.
        for (; frames < 5 * 60 && Initiates() == initiates; ++frames)
        {
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GT(Initiates(), initiates) << "the first upload of the run waits 1 s again, not the 20 s of later ones";
        // The lower bound shows that the retry does wait. It is 50 and not 60 because a few frames
        // of the second may have passed before the count was taken.
        EXPECT_GE(frames, 50);
        ASSERT_TRUE(StepUntil([&] { return ServerUserFile()["Inventory"]["Apples"] == JsonValue(int64_t{3}); }, 30.0));
    }

    // The order kept here is disk first, back-end second. If an upload overtook the cache file, a
    // restart would find an older copy on the device than the one on the server.
    TEST_F(ServerDataServiceTest, AnUploadWaitsUntilTheCacheFileHoldsWhatItSends)
    {
        PlayerWithLevel(1);
        // The save writer is slow: the cache file is not written yet.
        m_save->HoldWriter(true);
        m_data->UpdateUserData("Inventory", JsonDictionary{{"Apples", 7}});
        const int initiates = Initiates();
        // 25 s are past the 20 s delay, so only the held writer can be what keeps the upload back.
        Step(25 * 60);
        EXPECT_EQ(Initiates(), initiates) << "nothing goes to the back-end that a restart would not upload again";
        EXPECT_TRUE(m_data->UserUploader().IsWaitingForDisk());
        EXPECT_NE(SaveFile(k_cacheFile)["UserData"]["Inventory"]["Apples"], JsonValue(int64_t{7}));

        m_save->HoldWriter(false);
        ASSERT_TRUE(StepUntil([&] { return Initiates() > initiates; }));
        // Read as soon as the upload has begun and without another wait: the file must already
        // hold the value by then.
        EXPECT_EQ(SaveFile(k_cacheFile)["UserData"]["Inventory"]["Apples"], JsonValue(int64_t{7}));
        ASSERT_TRUE(StepUntil([&] { return ServerUserFile()["Inventory"]["Apples"] == JsonValue(int64_t{7}); }));
    }

    // A full disk, a read-only folder: here a folder in the cache file's place.
    TEST_F(ServerDataServiceTest, AnUploadWaitsNoLongerForACacheFileThatCannotBeWritten)
    {
        PlayerWithLevel(1);
        const std::string file = Platform::Application::PersistentDataPath() + "/SaveData/" + k_cacheFile;
        std::filesystem::remove(file);
        // A folder with something in it cannot be replaced by a file, so every write of the cache
        // file fails from here on, also when the tests run with full rights.
        std::filesystem::create_directories(file + "/blocked");
        m_data->UpdateUserData("Inventory", JsonDictionary{{"Apples", 7}});
        ASSERT_TRUE(StepUntil([&] { return ServerUserFile()["Inventory"]["Apples"] == JsonValue(int64_t{7}); }, 60.0))
            << "the back-end's copy is the only one the player has";
        // Confirms that the upload went out because of a failed write, and not because the cache
        // file was written after all.
        EXPECT_TRUE(m_save->HasWriteFailed());
    }

    // Two writes, the second made while the first is being uploaded. Each caller must hear about
    // the upload that held their own data, so the result of the first must not answer the second.
    TEST_F(ServerDataServiceTest, EachWriteIsAnsweredByTheFirstUploadThatCarriesIt)
    {
        struct Case
        {
            const char* name;
            bool secondUploadFails;
        };
        // Each case gets a device of its own by its name, so that the second does not start with
        // the first one's data.
        for (const Case c : {Case{"both uploads succeed", false}, Case{"the second upload fails", true}})
        {
            SCOPED_TRACE(c.name);
            UseDevice(c.name);
            PlayerWithLevel(1);
            std::vector<std::string> answers;
            m_data->UpdateUserData("Inventory", JsonDictionary{{"Apples", 1}}, [&](bool ok) { answers.push_back(ok ? "first ok" : "first failed"); });
            // The upload has copied its data: a write made now is not in it.
            ASSERT_TRUE(StepUntil([&] { return m_data->UserUploader().IsBusy(); }, 60.0));
            // The running upload has been initiated already; the next one is refused.
            if (c.secondUploadFails) m_backend->InjectError("InitiateFileUpload", {Platform::BackendErrorCode::k_invalidParams, "refused"});
            m_data->UpdateUserData("Energies", JsonDictionary{{"Bolts", 2}}, [&](bool ok) { answers.push_back(ok ? "second ok" : "second failed"); });
            // Stops at the first answer, at which point exactly one must be there. If both writes
            // were answered together, the list would already hold two.
            ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }, 60.0));
            EXPECT_EQ(answers, (std::vector<std::string>{"first ok"}));
            EXPECT_EQ(ServerUserFile()["Energies"], JsonValue()) << "the first upload did not carry the second write";
            ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }, 60.0));
            EXPECT_EQ(answers[1], c.secondUploadFails ? "second failed" : "second ok");
            // In the failing case the server still lacks the second write, so the failure told to
            // the caller matches what is stored.
            EXPECT_EQ(ServerUserFile()["Energies"].IsNull(), c.secondUploadFails);
        }
    }

    // The promise to the player is kept by the cache file: it holds the data together with a
    // UserUpdate flag that says an upload is owed, and the next run acts on that flag without a
    // new write.
    TEST_F(ServerDataServiceTest, AnUploadCutOffByTheEndOfTheRunOrFailedIsMadeAtTheNextStart)
    {
        struct Case
        {
            const char* name;
            bool failUpload;
        };
        for (const Case c : {Case{"killed before the upload", false}, Case{"failed upload", true}})
        {
            SCOPED_TRACE(c.name);
            UseDevice(c.name);
            StartDevice();
            ASSERT_TRUE(Connect());
            ASSERT_TRUE(StepUntilUploads(1));
            std::vector<bool> results;
            // Refused at the last call, after the file was begun, so this also shows that an
            // upload without its final step changes nothing on the server.
            if (c.failUpload) m_backend->InjectError("FinalizeFileUpload", {Platform::BackendErrorCode::k_invalidParams, "refused"});
            m_data->UpdateUserData("Inventory", JsonDictionary{{"Pears", 4}}, [&](bool ok) { results.push_back(ok); });
            if (c.failUpload)
            {
                ASSERT_TRUE(StepUntil([&] { return !results.empty(); }, 60.0));
                EXPECT_EQ(results, (std::vector<bool>{false}));
                const int initiates = Initiates();
                // 30 s are well past the 20 s delay, so a retry within the run would have shown
                // up.
                Step(30 * 60);
                EXPECT_EQ(Initiates(), initiates) << "within the run, only the next write uploads again";
            }
            else Step(2);
            // What the store itself wrote, without a pause: the process is killed next.
            EXPECT_TRUE(StepUntil([&] {
                // Both must be true of the same file: the data without the flag would not be
                // uploaded, and the flag without the data would upload an old state.
                const JsonValue file = SaveFile(k_cacheFile);
                return file["UserUpdate"] == JsonValue(true) && file["UserData"]["Inventory"]["Pears"] == JsonValue(int64_t{4});
            }));
            EXPECT_EQ(ServerUserFile()["Inventory"], JsonValue());

            // A new process on the same folders.
            StartDevice();
            // No write is made in this run. Whatever reaches the server comes from the cache file
            // alone.
            ASSERT_TRUE(Connect());
            ASSERT_TRUE(StepUntil(
                [&] { return ServerUserFile()["Inventory"]["Pears"] == JsonValue(int64_t{4}) && !m_data->UserContainer().IsUploadPending(); }, 30.0));
            // The cleared flag is written by the save writer too, so it has to finish before the
            // file is read.
            FlushSaves();
            EXPECT_EQ(SaveFile(k_cacheFile)["UserUpdate"], JsonValue(false));
        }
    }

    // A device that has never seen the player's file must not take its own empty state for the
    // truth. Three starts are played: two that cannot download, where nothing may be uploaded, and
    // one that loads the record normally after the download has worked.
    TEST_F(ServerDataServiceTest, AFailedDownloadOnANewDeviceNeverReplacesTheServerFile)
    {
        SignIn().SignInAs("platform-ann");
        PlayerWithLevel(7);
        const Platform::BackendEntityKey title = TitleEntity();

        // The player's second device cannot read the file.
        UseDevice("B");
        StartDevice();
        SignIn().SignInAs("platform-ann");
        m_progress->AddStartCurrency("credits", 100);
        // With 1000 failures the download stays broken through the retries, until the errors are
        // cleared further down.
        m_backend->InjectError("FileDownload", {503, "unavailable"}, 1000);
        ASSERT_TRUE(Connect());
        // Proves that this device is on the same account and so on the same server file. Otherwise
        // the level checks below would pass without meaning anything.
        ASSERT_EQ(m_login->GetTitleAccountID(), title.id);
        ASSERT_TRUE(StepUntil([&] { return m_progress->ConnectedService::IsConnected(); }, 30.0));
        EXPECT_FALSE(m_progress->IsLoaded());
        EXPECT_TRUE(m_progress->IsReadFailed());
        EXPECT_EQ(m_bank->GetBalance("credits"), 0) << "no start currencies without the record";
        // Both ways of writing are tried, through the progression record and directly as a key.
        // Either one would send a file without the level if it led to an upload.
        m_progress->SetGameRated();
        m_data->UpdateUserData("Inventory", JsonDictionary{{"Figs", 1}});
        StepGameSeconds(30);
        EXPECT_EQ(Initiates(), 0);
        EXPECT_EQ(ServerLevel(), 7);
        FlushSaves();
        // The flag goes to disk so that the next run still knows that the server's file must be
        // fetched first. In memory alone it would be lost with the process.
        EXPECT_EQ(SaveFile(k_cacheFile)[ServerDataService::k_keyUserDataFetchFirst], JsonValue(true));

        // Also the next start, still without the file, keeps away from it.
        StartDevice();
        m_backend->InjectError("FileDownload", {503, "unavailable"}, 1000);
        ASSERT_TRUE(Connect());
        StepGameSeconds(30);
        EXPECT_EQ(Initiates(), 0);
        EXPECT_EQ(ServerLevel(), 7);

        // Once it can be read, the server's file is the device's copy.
        m_backend->ClearInjectedErrors();
        // Nothing asks for the data here: the container tries again by itself as long as it is
        // dirty, and a download that works clears the mark.
        ASSERT_TRUE(StepUntil([&] { return !m_data->UserContainer().m_cacheDirty; }, 30.0));
        EXPECT_EQ((*m_data->UserContainer().CachedData()).Get("Progression")["Level"], JsonValue(int64_t{7}));
        // Another 30 s give an upload owed from before the chance to run, and it must not bring
        // the level down.
        StepGameSeconds(30);
        EXPECT_EQ(ServerLevel(), 7);

        StartDevice();
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(m_progress->m_level, 7);
        EXPECT_EQ(m_bank->GetBalance("credits"), 0) << "an initialised player gets no start currencies";
    }

    // Here the device does have a copy, with level 3, but the server's file is to win. The copy
    // must be neither shown to the game nor uploaded while the file with level 9 cannot be
    // fetched.
    TEST_F(ServerDataServiceTest, ForceServerFileSetsTheDeviceCopyAsideAndAFailedFetchUploadsNothing)
    {
        PlayerWithLevel(3);
        // Support replaced the stored file since.
        PutServerFile(TitleEntity(), ServerDataService::k_userFileName, R"({"Progression":{"Level":9,"Init":true}})");

        StartDevice();
        m_backend->InjectError("FileDownload", {503, "unavailable"}, 1000);
        // The admin flag marks the user data dirty at login, before the cache file is read.
        m_data->SetUserCacheDirty();
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->ConnectedService::IsConnected(); }, 30.0));
        // The level 3 copy is on the disk and readable, yet the record must not count as loaded
        // from it.
        EXPECT_FALSE(m_progress->IsLoaded());
        // A write is accepted even in this state, but must not start an upload, as that would
        // replace the file with level 9.
        m_data->UpdateUserData("Inventory", JsonDictionary{{"Figs", 1}});
        StepGameSeconds(30);
        EXPECT_EQ(Initiates(), 0);
        EXPECT_EQ(ServerLevel(), 9);

        StartDevice();
        m_backend->InjectError("FileDownload", {503, "unavailable"}, 1000);
        // The user data is not marked dirty again in this run. That nothing is uploaded is due
        // only to what the last run left in the cache file.
        ASSERT_TRUE(Connect());
        StepGameSeconds(30);
        EXPECT_EQ(Initiates(), 0) << "the cache file remembers that the server's copy is still missing";
        EXPECT_EQ(ServerLevel(), 9);

        StartDevice();
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        // Only 9 is right here: 3 would mean that the set-aside copy came back.
        EXPECT_EQ(m_progress->m_level, 9);
    }

    // Three outcomes are kept apart. An object is handed over, other valid JSON counts as a
    // successful read with no data, and text that cannot be parsed is a failure.
    TEST_F(ServerDataServiceTest, TheDownloadedFileDecidesBetweenObjectNothingAndFailure)
    {
        StartDevice();
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntilUploads(1));
        struct Case
        {
            const char* content;
            bool fails;
            bool object;
        };
        // The list and the text are read without failure but give a null pointer. The half object
        // and the empty file are broken, and so take the failure path.
        const Case cases[] = {
            {R"({"Progression":{"Level":2}})", false, true},
            {"[1, 2]", false, false},
            {"\"text\"", false, false},
            {"{\"half", true, false},
            {"", true, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.content);
            PutServerFile(TitleEntity(), "UserData.json", c.content);
            // Left empty until the answer comes, so that an answer with no data is not mistaken
            // for no answer at all.
            std::optional<bool> object;
            bool failed = false;
            m_data->RetrieveUserData(
                m_login->GetTitleAccountID(), [&](const JsonDictionary* data) { object = data != nullptr; }, [&] { failed = true; });
            ASSERT_TRUE(StepUntil([&] { return object.has_value() || failed; }));
            EXPECT_EQ(failed, c.fails);
            if (!c.fails)
            {
                EXPECT_EQ(*object, c.object);
            }

            // The player's own data: a broken file keeps the cache dirty.
            m_data->SetUserCacheDirty();
            DataContainer& user = m_data->UserContainer();
            // A broken file never clears the dirty mark, so that case waits for the time of the
            // last try to be set. Waiting for the mark would run into the time limit.
            ASSERT_TRUE(StepUntil([&] { return c.fails ? user.m_lastTry != Platform::DateTime::MinValue() : !user.m_cacheDirty; }));
            EXPECT_EQ(user.m_cacheDirty, c.fails);
            // Put back by hand so that the next case starts clean: a mark left over would start
            // another download, and an old time would end the wait above too early.
            m_data->UserContainer().m_cacheDirty = false;
            m_data->UserContainer().m_lastTry = Platform::DateTime::MinValue();
        }
    }

    // A key that is absent gives an empty object, while a key with a list or a text gives nothing.
    // Callers can thus tell data not set from data of the wrong kind.
    TEST_F(ServerDataServiceTest, KeyedReadsGiveObjectsEmptyObjectsForAbsentKeysAndNothingForOtherValues)
    {
        StartDevice();
        // Title data is set before connecting, so that it is in the cache by the time the keys are
        // read.
        m_backend->SetTitleData("Versions", R"({"Min": 3})");
        m_backend->SetTitleData("Challenges", "[1, 2]");
        m_backend->SetTitleData("LegalTerms", "\"4\"");
        m_backend->SetPublisherData("MasterManifest", R"({"Url": "x"})");
        ASSERT_TRUE(Connect());
        struct Case
        {
            const char* key;
            const char* expected; // JSON of the answer, "none" for none
        };
        const Case cases[] = {{"Versions", R"({"Min":3})"}, {"Challenges", "none"}, {"LegalTerms", "none"}, {"Missing", "{}"}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.key);
            std::optional<std::string> answer;
            m_data->RetrieveTitleData(c.key, [&](const JsonDictionary* data) {
                answer = data ? CoreFramework::Json::JsonWrapper::Serialize(JsonValue(*data)) : "none";
            });
            // No frame is stepped between the request and this check, so the callback must have
            // run inside the call. The publisher data below is waited for instead.
            ASSERT_TRUE(answer.has_value()) << "a clean cache answers at once";
            EXPECT_EQ(*answer, c.expected);
        }
        std::optional<std::string> manifest;
        m_data->RetrievePublisherData("MasterManifest", [&](const JsonDictionary* data) {
            manifest = data ? CoreFramework::Json::JsonWrapper::Serialize(JsonValue(*data)) : "none";
        });
        ASSERT_TRUE(StepUntil([&] { return manifest.has_value(); }));
        EXPECT_EQ(*manifest, R"({"Url":"x"})");
    }

    // Starts with a device that has no copy and cannot connect, then gives it one while online and
    // goes offline again. The difference between the two offline starts is the copy alone.
    TEST_F(ServerDataServiceTest, OfflineTheDeviceCopyServesAndWithoutOneTheGameCannotGoOn)
    {
        StartDevice();
        m_backend->SetOffline(true);
        EXPECT_FALSE(Connect()) << "no device copy while the back-end is unreachable";
        EXPECT_FALSE(m_data->IsLoaded());
        EXPECT_FALSE(m_connection->AllowOffline());

        // Starts the device again, and with it comes a back-end that can be reached. The offline
        // switch therefore has to be set once more for the run after it.
        PlayerWithLevel(5);
        StartDevice();
        m_backend->SetOffline(true);
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(m_progress->m_level, 5);
        bool answered = false;
        m_data->SetGlobalCacheDirty();
        m_data->RetrievePlayerGlobalData([&](const JsonDictionary*) { answered = true; });
        // The dirty mark keeps the read from being answered inside the call. One frame later the
        // offline path gives the cached answer, so callers are not left waiting for a download.
        EXPECT_FALSE(answered);
        Step();
        EXPECT_TRUE(answered) << "pending reads are answered from the cache offline";
        m_data->UpdateUserData("Inventory", JsonDictionary{{"Plums", 1}});
        // Past the 20 s delay. The write is accepted offline, but no upload is even begun.
        StepGameSeconds(30);
        EXPECT_EQ(Initiates(), 0);
    }

    // Each player has two files under different entities: a global one that others may read once
    // the policy is set, and a user file that stays private. Both are tried from the other
    // player's device.
    TEST_F(ServerDataServiceTest, TwoDevicesReadEachOthersPublicProfileButNeverTheUserFile)
    {
        StartDevice();
        ASSERT_TRUE(Connect());
        const std::string ann = m_login->GetPlayFabID();
        const std::string annTitle = m_login->GetTitleAccountID();
        std::optional<bool> policy;
        m_data->InitialisePolicy([&](bool ok) { policy = ok; });
        ASSERT_TRUE(StepUntil([&] { return policy.has_value(); }));
        EXPECT_TRUE(*policy);
        m_data->UpdateGlobalData("Profile", JsonDictionary{{"Name", "Ann"}});
        ASSERT_TRUE(StepUntil([&] { return ServerFile(MasterEntity())["Profile"]["Name"] == JsonValue("Ann"); }, 30.0));
        // Waits for the user file as well. The refused read below should be about access to a file
        // that exists, not about one that was never uploaded.
        ASSERT_TRUE(StepUntilUploads(2));

        UseDevice("B");
        StartDevice();
        ASSERT_TRUE(Connect());
        const std::string bob = m_login->GetPlayFabID();
        // Two different players are needed, or the reads below would be of the reader's own files.
        ASSERT_NE(bob, ann);
        m_data->UpdateGlobalData("Profile", JsonDictionary{{"Name", "Bob"}});
        ASSERT_TRUE(StepUntil([&] { return ServerFile(MasterEntity())["Profile"]["Name"] == JsonValue("Bob"); }, 30.0));

        std::optional<std::string> name;
        bool failed = false;
        m_data->RetrieveGlobalData(
            ann, "Profile",
            [&](const JsonDictionary* profile) {
                const std::string* text = profile ? profile->Get("Name").TryString() : nullptr;
                name = text ? *text : "";
            },
            [&] { failed = true; });
        ASSERT_TRUE(StepUntil([&] { return name.has_value() || failed; }));
        EXPECT_EQ(name, std::optional<std::string>("Ann"));

        bool userRead = false, userFailed = false;
        // The setting of the policy opened the global file only, so a read by title account must
        // still be refused.
        m_data->RetrieveUserData(annTitle, [&](const JsonDictionary*) { userRead = true; }, [&] { userFailed = true; });
        ASSERT_TRUE(StepUntil([&] { return userRead || userFailed; }));
        EXPECT_TRUE(userFailed);

        // Bob never set his policy: Ann cannot read his file.
        UseDevice("A");
        StartDevice();
        ASSERT_TRUE(Connect());
        bool bobRead = false, bobFailed = false;
        // Same call as the one that worked for Ann's file, without a key. The missing policy on
        // Bob's side is what makes it fail.
        m_data->RetrieveGlobalData(bob, [&](const JsonDictionary*) { bobRead = true; }, [&] { bobFailed = true; });
        ASSERT_TRUE(StepUntil([&] { return bobRead || bobFailed; }));
        EXPECT_TRUE(bobFailed);
    }

    TEST_F(ServerDataServiceTest, TheDisplayNameCarriesThePlayerIdAndAClientMayOnlyClearItsAvatar)
    {
        StartDevice();
        ASSERT_TRUE(Connect());
        std::vector<bool> results;
        m_data->UpdateTitleDisplayName("Ann", [&](bool ok) { results.push_back(ok); });
        // The three requests run at the same time, and the list is compared in the order in which
        // they were made. The avatar with an address is refused by the back-end, and the refusal
        // must not affect the requests around it.
        m_data->UpdateTitleAvatarURL("https://example.com/me.png", [&](bool ok) { results.push_back(ok); });
        m_data->UpdateTitleAvatarURL("", [&](bool ok) { results.push_back(ok); });
        ASSERT_TRUE(StepUntil([&] { return results.size() == 3; }));
        EXPECT_EQ(results, (std::vector<bool>{true, false, true}));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Error when updating avatar URL - "));
        // A login made directly on the back-end reads the stored profile, so the name is checked
        // as others get it and not as the service remembers it.
        Platform::BackendLoginRequest request;
        request.id = Platform::Application::DeviceUniqueIdentifier();
        request.titleId = k_gameID;
        auto login = m_backend->Login(request);
        ASSERT_TRUE(StepUntil([&] { return login->IsDone(); }));
        ASSERT_TRUE(login->Result().profile.has_value());
        // The name is stored as the chosen text followed directly by the player's id, so two
        // players named Ann still differ.
        EXPECT_EQ(login->Result().profile->displayName, "Ann" + m_login->GetPlayFabID());
    }

    // The platform sign-in is first tied to one account, then used from a device that already
    // plays on another. This clash is what the described pair is for.
    TEST_F(ServerDataServiceTest, BothSidesOfAClashAreDescribedAlsoWhenTheOtherHasNoFile)
    {
        UseDevice("other");
        StartDevice();
        SignIn().SignInAs("platform-x");
        // Only logs in and does not connect, so this account never writes a global file. Its side
        // must then be described from its balance and fallback texts.
        ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
        const std::string other = m_login->GetPlayFabID();
        m_backend->SetGlobalBalance(other, "AP", 30);

        UseDevice("A");
        StartDevice();
        ASSERT_TRUE(Connect());
        const std::string mine = m_login->GetPlayFabID();
        m_backend->SetGlobalBalance(mine, "AP", 12);
        std::optional<bool> policy;
        m_data->InitialisePolicy([&](bool ok) { policy = ok; });
        m_data->UpdateGlobalData("Profile", JsonDictionary{{"Name", "Ann"}});
        // Trophies are counted by the length of this list, not by its values: 0, 2 and 5 make 3.
        m_data->UpdateGlobalData(k_gameID, JsonDictionary{{"Achievements", CoreFramework::Json::JsonArray{JsonValue(0), JsonValue(2), JsonValue(5)}}});
        // The current side is described from the stored file, so the game's record has to be there
        // before the clash is requested.
        ASSERT_TRUE(StepUntil([&] { return policy && !ServerFile(MasterEntity())[k_gameID].IsNull(); }, 30.0));

        SignIn().SignInAs("platform-x");
        // The sign-in belongs to the first account, so the login reports the difference and the
        // device's own account stays the current one.
        ASSERT_EQ(Login(), LoginAccountResult::DifferentAccount);
        std::optional<std::pair<std::string, std::string>> current, rival;
        m_data->RequestClashingAccountsData(
            [&](const AccountClashData& a, const AccountClashData& b) {
                current = std::make_pair(a.m_displayName, a.m_accountInfo);
                rival = std::make_pair(b.m_displayName, b.m_accountInfo);
            },
            [] { FAIL() << "the current account's file was readable"; });
        ASSERT_TRUE(StepUntil([&] { return rival.has_value(); }));
        EXPECT_EQ(*current, std::make_pair(std::string("Ann"), std::string("AP: 12\nTrophies: 3")));
        // Without a file the rival gets the fallback name and 0 trophies, while the balance of 30
        // still comes through because it is read from elsewhere.
        EXPECT_EQ(*rival, std::make_pair(std::string(ServerDataService::k_textAccountClashOther), std::string("AP: 30\nTrophies: 0")));

        bool failed = false;
        // A file that is missing is not an error, but a failed request is: it must lead to the
        // failure callback alone, without a description made from defaults.
        m_backend->InjectError("GetFiles", {Platform::BackendErrorCode::k_serviceUnavailable, "down"});
        m_data->RequestClashingAccountsData([](const AccountClashData&, const AccountClashData&) { FAIL(); }, [&] { failed = true; });
        ASSERT_TRUE(StepUntil([&] { return failed; }));
    }

    TEST(AccountClashDataTest, NameAndInfoComeFromTheProfileTheGameRecordAndTheBank)
    {
        struct Case
        {
            const char* name;
            std::optional<JsonDictionary> global;
            std::optional<JsonDictionary> bank;
            const char* displayName;
            const char* info;
        };
        const JsonDictionary achievements{{"Achievements", CoreFramework::Json::JsonArray{JsonValue(1), JsonValue(4)}}};
        // The name is taken from Name, then from PlayfabID, then from the text given to the
        // constructor. Without a profile the trophies count as 0 too: the last case has a record
        // with two achievements and still expects none.
        const Case cases[] = {
            {"nothing", std::nullopt, std::nullopt, "Current", "AP: 0\nTrophies: 0"},
            {"named with trophies", JsonDictionary{{"Profile", JsonDictionary{{"Name", "Ann"}}}, {"TestGame", achievements}},
             JsonDictionary{{"AP", int64_t{12}}}, "Ann", "AP: 12\nTrophies: 2"},
            {"unnamed", JsonDictionary{{"Profile", JsonDictionary{{"PlayfabID", "P9"}}}}, JsonDictionary{}, "P9", "AP: 0\nTrophies: 0"},
            {"no profile", JsonDictionary{{"TestGame", achievements}}, std::nullopt, "Current", "AP: 0\nTrophies: 0"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            AccountClashData side("Current");
            // Missing parts are passed as null pointers. The pointers look into the case itself,
            // which lives throughout the call.
            side.Deserialize(c.global ? &*c.global : nullptr, c.bank ? &*c.bank : nullptr, "TestGame");
            EXPECT_EQ(side.m_displayName, c.displayName);
            EXPECT_EQ(side.m_accountInfo, c.info);
        }
    }
}
