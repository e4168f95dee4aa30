/*
 * Checks how a player's progression record is loaded, created, changed and saved across runs of
 * the game. Each test starts a device, usually connects it, and steps frames until the record is
 * loaded; starting the device again stands for a new run that finds what the last one stored.
 * Changes are made on the progression service, reach the data service's cached user data a frame
 * later, and from there the server file. The tests therefore step once between a change and a look
 * at the cached record.
 */
#include "overlay/core/OnlineFixture.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using CoreFramework::Json::JsonArray;
using CoreFramework::Json::JsonDictionary;
using CoreFramework::Json::JsonValue;
using CoreFramework::Json::JsonWrapper;

namespace
{
    class PlayerProgressionServiceTest : public Testing::OnlineFixture
    {
    protected:
        // Returns a reference into the data service's cache, so it holds only as long as that
        // cache is unchanged. Without cached data it gives the shared null value, which lets tests
        // compare the result without a check of their own.
        const JsonValue& CachedRecord() const
        {
            const JsonDictionary* cache = m_data->UserContainer().CachedData();
            return cache ? cache->Get(PlayerProgressionService::k_keyProgression) : JsonValue::Null();
        }
    };

    TEST_F(PlayerProgressionServiceTest, ANewPlayerGetsTheStartCurrenciesOnceAndTheFirstSaveMarksItInitialised)
    {
        StartDevice();
        m_progress->AddStartCurrency("credits", 100);
        m_progress->AddStartCurrency("premium", 5);
        // A second amount for the same currency replaces the first: the balance below is 250, not
        // 350.
        m_progress->AddStartCurrency("credits", 250);
        int loaded = 0;
        m_progress->CallWhenLoaded([&] { ++loaded; });
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(loaded, 1);
        EXPECT_EQ(m_bank->GetBalance("credits"), 250);
        EXPECT_EQ(m_bank->GetBalance("premium"), 5);
        // By now the player is initialised, so this call must leave the list as it was. The check
        // reads the list's first entry, credits, which still holds 250.
        m_progress->AddStartCurrency("credits", 1);
        EXPECT_EQ(m_progress->StartCurrencies().front().second, 250) << "ignored once initialised";
        // The save is requested during loading and carried out in a later frame, so one step is
        // needed before the cached record can be compared.
        Step();
        EXPECT_EQ(JsonWrapper::Serialize(CachedRecord()), R"({"Level":0,"Init":true,"TutoDone":false,"Rated":false})");

        // A second run of the same player. The stored Init flag is what holds back the grant, so
        // the balance stays at 0 in this run.
        StartDevice();
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_TRUE(m_progress->InitialisedPlayer());
        EXPECT_EQ(m_bank->GetBalance("credits"), 0) << "granted once per player record";
    }

    TEST_F(PlayerProgressionServiceTest, ARecordGivenForANewPlayerIsTheirsAndSavedButNeverReplacesAStoredOne)
    {
        // A new account: the given record is read and written at once.
        StartDevice();
        PlayerProgressionService::SetNewPlayerRecord(*JsonWrapper::Deserialize(R"({"Level":7,"TutoDone":true})").TryObject());
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(m_progress->m_level, 7);
        EXPECT_TRUE(m_progress->TutorialDone());
        Step();
        EXPECT_EQ(JsonWrapper::Serialize(CachedRecord()), R"({"Level":7,"Init":true,"TutoDone":true,"Rated":false})");

        // The same player later, given another: the stored record wins.
        StartDevice();
        PlayerProgressionService::SetNewPlayerRecord(*JsonWrapper::Deserialize(R"({"Level":1})").TryObject());
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(m_progress->m_level, 7);
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "the record given for a new player is not used"));
        // The given record is static and would otherwise be offered to new players in later tests.
        PlayerProgressionService::SetNewPlayerRecord(std::nullopt);
    }

    TEST_F(PlayerProgressionServiceTest, SavesRequestedBeforeTheRecordIsReadWaitForIt)
    {
        StartDevice();
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        // Setting the field requests no save by itself. The level is stored because the save that
        // follows the completed tutorial writes the whole record.
        m_progress->m_level = 12;
        m_progress->SetTutorialCompleted();
        Step();

        StartDevice();
        // The game changes and saves its progress before the flow is done.
        m_progress->ResetTutorial();
        m_progress->SetGameRated();
        m_progress->RequestSave();
        // Half a second without a connection: the request must stay open and not be dropped or
        // carried out with default values.
        Step(30);
        EXPECT_TRUE(m_progress->IsSaveRequested());
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(m_progress->m_level, 12);
        EXPECT_TRUE(m_progress->TutorialDone()) << "the stored record, not the defaults, is what the game goes on from";
        // The waiting save runs now, after the load, so it writes the stored level 12 back and not
        // the 0 of a fresh record.
        Step();
        EXPECT_FALSE(m_progress->IsSaveRequested());
        EXPECT_EQ(CachedRecord()["Level"], JsonValue(12));
    }

    TEST_F(PlayerProgressionServiceTest, AFailedReadReportsConnectedButNeitherLoadsNorGrantsNorWrites)
    {
        StartDevice();
        ASSERT_TRUE(Connect());
        // Waits for the record to be on the server as well, so that there is something a wrong
        // write could replace.
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded() && !ServerUserFile()["Progression"].IsNull(); }));
        StartDevice();
        m_progress->AddStartCurrency("credits", 100);
        int loaded = 0;
        m_progress->CallWhenLoaded([&] { ++loaded; });
        // The error is repeated 1000 times so that retries fail too. The dirty mark below is
        // needed as well: with a clean cache the device's own copy would be read and no download
        // would be tried.
        m_backend->InjectError("FileDownload", {503, "unavailable"}, 1000);
        m_data->SetUserCacheDirty();
        ASSERT_TRUE(Connect());
        // The qualified name asks the base class directly. Being connected only means that the
        // start-up may go on, while IsLoaded tells whether there is a record.
        ASSERT_TRUE(StepUntil([&] { return m_progress->ConnectedService::IsConnected(); }, 20.0));
        EXPECT_FALSE(m_progress->IsLoaded());
        EXPECT_TRUE(m_progress->IsReadFailed());
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(m_bank->GetBalance("credits"), 0);
        m_progress->SetTutorialCompleted();
        Step(10);
        EXPECT_EQ(CachedRecord(), JsonValue()) << "nothing written over the unread record";
    }

    TEST_F(PlayerProgressionServiceTest, TheRecordKeepsTheGameKeysFirstAndWritesOptionalKeysOnlyWhenSet)
    {
        StartDevice();
        struct Case
        {
            const char* record;
            const char* written;
        };
        // The first case shows that the four fixed keys are written even at their defaults. The
        // second shows that the output order is the code's own: LRI comes before LinkRewards in
        // the input and after it in the output.
        const Case cases[] = {
            {"{}", R"({"Level":0,"Init":false,"TutoDone":false,"Rated":false})"},
            {R"({"Level":4,"Rated":true,"RF":2,"LRI":[3,5],"LinkRewards":["a"]})",
             R"({"Level":4,"Init":false,"TutoDone":false,"Rated":true,"RF":2,"LinkRewards":["a"],"LRI":[3,5]})"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.record);
            // Without this, optional values read in one case could show up in the output of the
            // next.
            m_progress->Clear();
            m_progress->Deserialize(*JsonWrapper::Deserialize(c.record).TryObject());
            EXPECT_EQ(JsonWrapper::Serialize(JsonValue(m_progress->Serialize())), c.written);
        }
        // Goes on from the last case, whose LRI was [3,5]. Claiming 5 again must not add a second
        // 5.
        EXPECT_EQ(m_progress->ClaimedRewardsInt(), (std::vector<int>{3, 5}));
        m_progress->AddClaimedReward(5);
        EXPECT_EQ(m_progress->ClaimedRewardsInt(), (std::vector<int>{3, 5}));
        EXPECT_TRUE(m_progress->IsSaveRequested()) << "a save also when it was claimed already";

        auto* metrics = CoreFramework::GlobalDirector::Service<MetricsService>();
        auto* attribution = CoreFramework::GlobalDirector::Service<AttributionService>();
        // Called twice on purpose: the metrics event and the attribution event may each be sent
        // only for the first completion.
        m_progress->SetTutorialCompleted();
        m_progress->SetTutorialCompleted();
        EXPECT_EQ(metrics->LoggedEvents(), (std::vector<std::string>{MetricsIdentifiers::k_eventTutorialDone}));
        EXPECT_EQ(attribution->TutorialEventCount(), 1);
    }
}
