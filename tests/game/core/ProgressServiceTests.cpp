/*
 * Follows a player's progress record through registration, first load, a second device, a restart
 * and a failed download. The device tests start the progress service, connect, and step frames
 * until the record counts as loaded. They then compare the live service, the locally cached record
 * and the player's file on the server. The order matters: what is changed before the load has
 * finished gives way to the stored record, and nothing may be saved until then.
 */
#include "overlay/core/OnlineFixture.h"

#include "framework/data/MetadataService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "overlay/core/SettingsService.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;
using DazudodarUvevoro::PlayerProgressionService;
using DazudodarUvevoro::SettingsService;

namespace
{
    // The game's progress record on devices of one player base, with the
    // park's definitions behind the game-data service.
    class ProgressServiceTest : public Testing::OnlineFixture
    {
    protected:
        void SetUp() override
        {
            OnlineFixture::SetUp();
            // The default loaders are static, so one registration serves every device a test
            // starts, including the second one after UseDevice.
            MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
            MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
        }

        void TearDown() override
        {
            OnlineFixture::TearDown();
            // Static loaders would outlive the fixture and reach later tests in the same process,
            // so they are cleared here.
            MetadataService::ClearDefaultLoaders();
        }

        void Start()
        {
            StartDeviceWith<GameProgressService, MetadataService>();
            // A restart creates the services again, so the raw pointer is fetched anew on each
            // start.
            m_park = GlobalDirector::Service<GameProgressService>();
        }

        // Reads the cached user data and not the live service, so it shows what a save stored.
        // Without a cache it gives JSON null. The result is a reference, not a snapshot, so a
        // comparison across steps needs a serialised copy.
        const Json::JsonValue& CachedRecord() const
        {
            const Json::JsonDictionary* cache = m_data->UserContainer().CachedData();
            return cache ? cache->Get(PlayerProgressionService::k_keyProgression) : Json::JsonValue::Null();
        }

        GameProgressService* m_park = nullptr;
    };
}

TEST_F(ProgressServiceTest, TheGameServicesAreFoundUnderTheirBaseTypesWhenRegisteredFirst)
{
    // Registration order decides the slots checked below: the settings are at index 3 and the
    // progress record at index 5.
    Testing::TestGlobalDirector::s_register = [](ServiceSupplier& services, FactorySupplier&) {
        services.RegisterService<SaveService>();
        services.RegisterService<TaskSchedulerService>();
        services.RegisterService<MetadataService>();
        services.RegisterService<GameSettingsService>();
        services.RegisterService<BankService>();
        services.RegisterService<GameProgressService>();
    };
    Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                          [](Platform::GameObject& root) { root.AddComponent<Testing::TestGlobalDirector>(); });
    StartGlobalDirectorWithRegistration();
    ServiceSupplier* services = GlobalDirector::GetInstance()->GetServiceSupplier();
    ASSERT_EQ(services->Count(), 6u);
    EXPECT_EQ(services->At(3), GlobalDirector::Service<GameSettingsService>()) << "the settings take the fourth slot";
    EXPECT_EQ(GlobalDirector::Service<SettingsService>(), GlobalDirector::Service<GameSettingsService>());
    EXPECT_EQ(services->At(services->Count() - 1), GlobalDirector::Service<GameProgressService>()) << "the progress record comes last";
    EXPECT_EQ(GlobalDirector::Service<PlayerProgressionService>(), GlobalDirector::Service<GameProgressService>());
    EXPECT_EQ(GlobalDirector::Service<GameProgressService>()->StartCurrencies(),
              (std::vector<std::pair<std::string, int>>{{GameProgressService::k_startCurrency, GameProgressService::k_startAmount}}));
}

TEST_F(ProgressServiceTest, TenPremiumReachANewPlayerOnceAndNeverAnExistingOne)
{
    SignIn().SignInAs("platform-ann");
    Start();
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(StepUntil([&] { return m_park->IsLoaded(); }));
    EXPECT_EQ(m_bank->GetBalance("premium"), 10);
    Step();
    EXPECT_EQ(CachedRecord()["V"], Json::JsonValue(6));
    EXPECT_EQ(CachedRecord()["Init"], Json::JsonValue(true));
    // The record has to reach the server before the device changes; otherwise device B would find
    // none and take the player for a new one.
    ASSERT_TRUE(StepUntil([&] { return !ServerUserFile()["Progression"].IsNull(); }, 20.0));

    // The same player on a new device: the record on the server says initialised.
    const std::string player = m_login->GetPlayFabID();
    UseDevice("B");
    Start();
    SignIn().SignInAs("platform-ann");
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(StepUntil([&] { return m_park->IsLoaded(); }));
    ASSERT_EQ(m_login->GetPlayFabID(), player);
    EXPECT_TRUE(m_park->InitialisedPlayer());
    EXPECT_EQ(m_bank->GetBalance("premium"), 0) << "granted once per player, not per device";
}

TEST_F(ProgressServiceTest, NothingIsWrittenBeforeTheRecordIsReadNorAfterAReadThatFailed)
{
    Start();
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(StepUntil([&] { return m_park->IsLoaded() && !ServerUserFile()["Progression"].IsNull(); }, 20.0));
    m_park->m_dailyRewardIndex = 3;
    m_park->GetBeekeepingModel().m_bees = 4;
    m_park->RequestSave();
    Step();
    EXPECT_EQ(CachedRecord()["LogAmount"], Json::JsonValue(3));
    FlushSaves();

    // A restart: the park changes before the flow is done, and asks for a save.
    Start();
    // These changes come before Connect, so the record is still unread. The save request must
    // wait: after 30 steps the cache may hold no hive or the stored 4 bees, but not 0.
    m_park->GetBeekeepingModel().m_bees = 0;
    m_park->m_retentionOfferReceived = true;
    m_park->RequestSave();
    Step(30);
    EXPECT_TRUE(CachedRecord()["BK"].IsNull() || CachedRecord()["BK"]["A"] == Json::JsonValue(4)) << "no write over the stored record";
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(StepUntil([&] { return m_park->IsLoaded(); }));
    EXPECT_EQ(m_park->GetBeekeepingModel().m_bees, 4) << "the stored hive, in the object held before";
    EXPECT_FALSE(m_park->m_retentionOfferReceived);
    EXPECT_EQ(m_park->m_dailyRewardIndex, 3);

    // A restart whose read fails.
    Start();
    m_backend->InjectError("FileDownload", {503, "unavailable"}, 1000);
    // The error and the dirty cache are both set before Connect, so the read that the connection
    // starts is the one that fails.
    m_data->SetUserCacheDirty();
    ASSERT_TRUE(Connect());
    // The qualified call asks the base class for its connected state, which is reached even though
    // the record never loads.
    ASSERT_TRUE(StepUntil([&] { return m_park->ConnectedService::IsConnected(); }, 20.0));
    EXPECT_FALSE(m_park->IsLoaded());
    EXPECT_TRUE(m_park->IsReadFailed());
    // Kept as text, so a write to any field of the cached record shows, not only to the two
    // changed next.
    const std::string cached = Json::JsonWrapper::Serialize(CachedRecord());
    m_park->m_dailyRewardIndex = 0;
    m_park->SetStarterPackPurchased();
    Step(10);
    EXPECT_EQ(Json::JsonWrapper::Serialize(CachedRecord()), cached) << "nothing written over the unread record";
    EXPECT_EQ(m_bank->GetBalance("premium"), 0);
}
