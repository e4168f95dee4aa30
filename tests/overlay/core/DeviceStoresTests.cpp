/*
 * Checks three stores that keep JSON files on the device: encounter counts, free-form records and
 * the player's settings. Changes become jobs in the save service's queue, whose writer puts them
 * on disk, and loading the cached data hands the files back to the stores. Encounters and settings
 * queue their write inside the call that changes them, whereas records wait for the next update
 * and so gather a frame's changes. Several tests stop the writer first, which keeps jobs in the
 * queue where they can be counted before the file is read.
 */
#include "framework/data/FileSystem.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SaveService.h"
#include "overlay/core/FirstEncounterService.h"
#include "overlay/core/LocalSaveService.h"
#include "overlay/core/PlayerSettingsService.h"
#include "platform/device/DeviceStore.h"
#include "support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;
using Json::JsonValue;
using Json::JsonWrapper;

namespace
{
    constexpr const char* k_encountersFile = "DazudodarUvevoro.FirstEncounterService.json";
    constexpr const char* k_recordsFile = "DazudodarUvevoro.LocalSaveService.json";
    constexpr const char* k_settingsFile = "DazudodarUvevoro.PlayerSettingsService.json";

    JsonValue Parse(const char* text) { return JsonWrapper::Deserialize(text); }

    // The three stores on one device; a restart is a new director on the same folders.
    class DeviceStoresTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            Start();
        }

        void Start()
        {
            // Used for the first start and for each restart. The service pointers are fetched anew
            // here because a restart replaces the director that owned the old ones.
            StartGlobalDirector<SaveService, LocalSaveService, FirstEncounterService, PlayerSettingsService>();
            m_save = GlobalDirector::Service<SaveService>();
            m_save->SetNoJobSleepTime(std::chrono::milliseconds(5));
            m_records = GlobalDirector::Service<LocalSaveService>();
            m_encounters = GlobalDirector::Service<FirstEncounterService>();
            m_settings = GlobalDirector::Service<PlayerSettingsService>();
        }

        // The order matters: pending changes are saved while the services still exist, then the
        // engine, the director and the device store are dropped, so the new services can know just
        // what the files hold. Pointers taken before the call are no longer valid.
        void Restart()
        {
            m_save->RequestSaveImmediate();
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::DeviceStore::Close();
            Start();
        }

        // The start-up's data-loading step.
        void LoadFiles()
        {
            // The optional tells "not called back yet" from "called back with a failure", so a
            // failed load is reported by the last assertion and not as a wait that ran out.
            std::optional<bool> loaded;
            m_save->LoadCachedData([&](bool all) { loaded = all; });
            ASSERT_TRUE(StepUntil([&] { return loaded.has_value(); }));
            ASSERT_TRUE(*loaded);
        }

        // The save file as its writer left it, once every queued write is done.
        std::string File(const char* name)
        {
            // Stopping the writer also writes what is still queued. It stays stopped afterwards,
            // so later jobs remain in the queue until the next call of this helper.
            m_save->StopSaving();
            // A missing file reads as "(none)", which cannot be mistaken for a store that was
            // written empty as "{}".
            return FileSystem::ReadTextFile(name, FileSystem::Location::Persistent).value_or("(none)");
        }

        // Plants a file as an earlier run would have left it; call it before LoadFiles for the
        // stores to see it.
        void WriteFile(const char* name, const std::string& text)
        {
            ASSERT_TRUE(FileSystem::WriteTextFile(text, name, FileSystem::Location::Persistent));
        }

        SaveService* m_save = nullptr;
        LocalSaveService* m_records = nullptr;
        FirstEncounterService* m_encounters = nullptr;
        PlayerSettingsService* m_settings = nullptr;
    };
}

TEST_F(DeviceStoresTest, AllThreeStoresComeBackAfterARestart)
{
    LoadFiles();
    m_encounters->SetEncountered("FirstVisit");
    m_encounters->SetEncountered("HintShop");
    m_encounters->SetEncountered("HintShop");
    m_records->SaveData("AoD", Parse(R"({"A": "Koala", "D": "2024/05/01-00:00:00", "P": ["Koala"]})"));
    m_records->SaveData("Petting", Parse(R"({"Goat": {"A": 3, "D": "2024/05/01-00:00:00"}})"));
    m_settings->SetGraphicsHigh(false);
    // The records are handed to the writer on an update, so without this frame their changes would
    // still be waiting when the restart comes.
    Step();

    Restart();
    EXPECT_FALSE(m_encounters->IsEncountered("HintShop")) << "nothing is known before the files are read";
    EXPECT_TRUE(m_records->LoadData("AoD").IsNull());
    // Before its file is read the setting has its default, high, although low was saved; the same
    // check after the load gives the saved value.
    EXPECT_TRUE(m_settings->GraphicsHigh());
    LoadFiles();
    EXPECT_EQ(m_encounters->GetNumberOfTimesEcountered("FirstVisit"), 1);
    // The id was set twice before the restart, so the count itself is stored and not just the fact
    // of the encounter.
    EXPECT_EQ(m_encounters->GetNumberOfTimesEcountered("HintShop"), 2);
    EXPECT_EQ(JsonWrapper::Serialize(m_records->LoadData("AoD")), R"({"A":"Koala","D":"2024/05/01-00:00:00","P":["Koala"]})");
    EXPECT_EQ(JsonWrapper::Serialize(m_records->LoadData("Petting")), R"({"Goat":{"A":3,"D":"2024/05/01-00:00:00"}})");
    EXPECT_FALSE(m_settings->GraphicsHigh());
    EXPECT_EQ(File(k_settingsFile), R"({"Graphics":false})");
}

TEST_F(DeviceStoresTest, EncountersCountUpAndEveryChangeIsSavedAtOnce)
{
    LoadFiles();
    // No writer from here on: queued jobs wait until File() writes them.
    m_save->StopSaving();
    std::vector<std::string> triggered;
    // Collects the ids in order, to show that the event fires for a repeated encounter as well as
    // for the first.
    m_encounters->OnEventTriggered.Add([&](const std::string& id) { triggered.push_back(id); });

    m_encounters->SetEncountered("Hint");
    EXPECT_TRUE(m_encounters->IsEncountered("Hint"));
    EXPECT_EQ(m_encounters->GetNumberOfTimesEcountered("Hint"), 1);
    m_encounters->SetEncountered("Hint");
    EXPECT_EQ(m_encounters->GetNumberOfTimesEcountered("Hint"), 2);
    EXPECT_EQ(triggered, (std::vector<std::string>{"Hint", "Hint"}));
    // Two changes leave one job in the queue, and the file written from it holds the later count,
    // 2.
    EXPECT_EQ(m_save->SaveJobCount(), 1u) << "handed to the writer without waiting for a frame";
    EXPECT_EQ(File(k_encountersFile), R"({"Hint":2})");

    // A removal of an id never recorded changes nothing but still writes the file.
    ASSERT_TRUE(FileSystem::DeleteFile(k_encountersFile, FileSystem::Location::Persistent));
    // The file was deleted just above, so finding it again below proves a new write; the old
    // content could not have passed by itself.
    m_encounters->RemoveEncounter("Unknown");
    EXPECT_EQ(File(k_encountersFile), R"({"Hint":2})");
    m_encounters->SetEncountered("Tutorial");
    m_encounters->RemoveEncounter("Hint");
    EXPECT_FALSE(m_encounters->IsEncountered("Hint"));
    EXPECT_EQ(File(k_encountersFile), R"({"Tutorial":1})");
    m_encounters->ClearEncounters();
    EXPECT_EQ(File(k_encountersFile), "{}");

    // Clear resets the service without touching the file.
    m_encounters->SetEncountered("Tutorial");
    // Puts the Tutorial count on disk and empties the queue first, so that a job found after Clear
    // could have come from Clear alone.
    m_save->StopSaving();
    m_encounters->Clear();
    EXPECT_FALSE(m_encounters->IsLoaded());
    EXPECT_FALSE(m_encounters->IsEncountered("Tutorial"));
    EXPECT_FALSE(m_save->AreSaveJobsWaiting());
    EXPECT_EQ(File(k_encountersFile), R"({"Tutorial":1})");
}

TEST_F(DeviceStoresTest, CallersWaitingForTheEncountersRunOnceWhenTheFileIsRead)
{
    WriteFile(k_encountersFile, R"({"Hint": 3})");
    int early = 0;
    int withdrawn = 0;
    m_encounters->CallWhenLoaded([&] {
        EXPECT_EQ(m_encounters->GetNumberOfTimesEcountered("Hint"), 3) << "called once the counts are in";
        ++early;
    });
    // Kept in a named variable because the same action has to be passed again to withdraw it.
    Platform::Action leaving = [&] { ++withdrawn; };
    m_encounters->CallWhenLoaded(leaving);
    m_encounters->CancelLoadedCall(leaving);
    // A null callback must be accepted and must not upset the calls made when the file is read.
    m_encounters->CallWhenLoaded(nullptr);

    LoadFiles();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(withdrawn, 0);
    EXPECT_TRUE(m_encounters->OnServiceLoaded.Empty());

    int late = 0;
    m_encounters->CallWhenLoaded([&] { ++late; });
    EXPECT_EQ(late, 1) << "inside the call once the file has been read";
    // Reading the data a second time must not repeat the calls: each caller was served once and
    // then dropped.
    m_encounters->Deserialize(Parse("{}"));
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(DeviceStoresTest, RecordsChangedWithinAFrameGiveOneWriteOfTheLastValues)
{
    // The spaces in this text serve as a marker. The serialiser writes none, so finding them again
    // further down shows that the file has not been rewritten.
    WriteFile(k_recordsFile, R"({"Petting": {"Goat": {"A": 1}}, "Old": 5})");
    // Stored before the file is read: kept, and written once the file has been read.
    m_records->SaveData("AoD", Parse(R"({"A": "Koala"})"));
    // Two updates pass without a write: the request is held, because writing now would replace the
    // stored records with AoD alone.
    Step(2);
    EXPECT_TRUE(m_records->IsSaveRequested());
    EXPECT_EQ(File(k_recordsFile), R"({"Petting": {"Goat": {"A": 1}}, "Old": 5})");

    LoadFiles();
    Step();
    EXPECT_FALSE(m_records->IsSaveRequested());
    // The record stored early and those from the file are merged, with AoD first because it was in
    // the store before the read.
    EXPECT_EQ(File(k_recordsFile), R"({"AoD":{"A":"Koala"},"Petting":{"Goat":{"A":1}},"Old":5})");

    m_records->SaveData("AoD", Parse(R"({"A": "Panda"})"));
    m_records->SaveData("AoD", Parse(R"({"A": "Lemur"})"));
    m_records->DeleteData("Old");
    // Deleting an absent key is allowed and leaves the other records alone.
    m_records->DeleteData("Missing");
    EXPECT_EQ(m_save->SaveJobCount(), 0u) << "nothing is written before the next update";
    Step();
    EXPECT_EQ(m_save->SaveJobCount(), 1u);
    EXPECT_FALSE(m_records->IsSaveRequested());
    // Of the two values given to AoD in this frame the later one is written, and it keeps its
    // place at the front.
    EXPECT_EQ(File(k_recordsFile), R"({"AoD":{"A":"Lemur"},"Petting":{"Goat":{"A":1}}})");
    Step();
    EXPECT_EQ(m_save->SaveJobCount(), 0u) << "no further write without a further change";

    // Clearing the records does reach the file, unlike clearing the encounters, which leaves
    // theirs as it was.
    m_records->Clear();
    Step();
    EXPECT_EQ(File(k_recordsFile), "{}");
}

TEST_F(DeviceStoresTest, AWriteAlreadyQueuedKeepsTheRecordsAsTheyWereWhenItWasRequested)
{
    LoadFiles();
    // No writer: the queued job waits until the test writes the queue itself.
    m_save->StopSaving();
    JsonValue petting = Parse(R"({"Goat": {"A": 1, "Names": ["Billy"]}})");
    m_records->SaveData("Petting", petting);
    // This update turns the records into a queued job, which must hold the values of this moment
    // whatever happens to the store afterwards.
    Step();
    ASSERT_EQ(m_save->SaveJobCount(), 1u);

    // Right after the save request: the store's record is replaced, another
    // removed, and the caller changes its own copy.
    m_records->SaveData("Petting", Parse(R"({"Goat": {"A": 2, "Names": []}})"));
    m_records->SaveData("AoD", Parse(R"({"A": "Koala"})"));
    // Changes the value that was passed to SaveData earlier. Were it shared with the queued job,
    // 99 would turn up in the file.
    petting.TryObject()->Find("Goat")->TryObject()->Set("A", 99);
    JsonValue loaded = m_records->LoadData("Petting");
    // The same check from the other side: a loaded record is a copy, so the added Sheep must not
    // appear in the store.
    loaded.TryObject()->Set("Sheep", 4);

    EXPECT_EQ(File(k_recordsFile), R"({"Petting":{"Goat":{"A":1,"Names":["Billy"]}}})");
    EXPECT_EQ(JsonWrapper::Serialize(m_records->LoadData("Petting")), R"({"Goat":{"A":2,"Names":[]}})")
        << "what a caller does to its copy stays out of the store";
    // The changes made after the first job need an update of their own before a second job carries
    // them.
    Step();
    EXPECT_EQ(File(k_recordsFile), R"({"Petting":{"Goat":{"A":2,"Names":[]}},"AoD":{"A":"Koala"}})");
}

TEST_F(DeviceStoresTest, TheGraphicsSettingReadsAsHighUnlessTheFileSaysOtherwise)
{
    struct Case
    {
        const char* file;
        bool graphicsHigh;
    };
    for (const Case& c : {Case{"{}", true}, Case{R"({"Graphics": false})", false}, Case{R"({"Graphics": true, "Other": 1})", true}})
    {
        SCOPED_TRACE(c.file);
        // A service made on its own, without a director, is enough here because Deserialize works
        // on the parsed value alone.
        PlayerSettingsService settings;
        settings.Deserialize(Parse(c.file));
        EXPECT_TRUE(settings.IsLoaded());
        EXPECT_EQ(settings.GraphicsHigh(), c.graphicsHigh);
    }

    LoadFiles();
    m_save->StopSaving();
    m_settings->SetGraphicsHigh(false);
    EXPECT_EQ(m_save->SaveJobCount(), 1u) << "saved at once";
    m_settings->Clear();
    EXPECT_FALSE(m_settings->GraphicsHigh()) << "clearing keeps the player's choice";
    EXPECT_EQ(File(k_settingsFile), R"({"Graphics":false})");
}
