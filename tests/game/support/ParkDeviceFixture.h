#pragma once

#include "framework/core/InputService.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/PopupAnimalInfo.h"
#include "game/meta/PopupReleaseLevelUp.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryService.h"
#include "game/model/EnclosedModel.h"
#include "overlay/core/EnergyService.h"
#include "overlay/core/FirstEncounterService.h"
#include "overlay/core/InventoryService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/UserBankService.h"
#include "overlay/core/OnlineFixture.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/LocalNotificationService.h"

#include <functional>
#include <string>

namespace Testing
{
    // A park on a device of its own, as the game runs it: the game's
    // services first, the framework's and the online core's after them and
    // the progress record last, on a global director headless against the
    // local back-end, in a data folder of the test's own. StartPark connects
    // and steps until the record has been read; calling it again on the
    // same folder is the next start of the game. The device clock is the
    // test's: Advance moves it, Step runs frames.
    class ParkDeviceFixture : public OnlineFixture
    {
    protected:
        void SetUp() override
        {
            OnlineFixture::SetUp();
            Platform::Time::SetNow(Platform::DateTime(2024, 5, 1, 12, 0, 0));
            CoreFramework::MetadataService::SetDefaultLoader<Murro::AnimalData, Murro::AnimalDataLoader>();
            CoreFramework::MetadataService::SetDefaultLoader<Murro::CategoryData, Murro::CategoryDataLoader>();
        }

        void TearDown() override
        {
            OnlineFixture::TearDown();
            CoreFramework::MetadataService::ClearDefaultLoaders();
        }

        // Starts the game on the current device, without connecting.
        void Boot()
        {
            using namespace CoreFramework;
            using namespace DazudodarUvevoro;
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::DeviceStore::Close();
            // Tiredness lives for one run of the game.
            Murro::EnclosedModel::s_lastBred.clear();
            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<TestGlobalDirector>(); });
            Murro::PopupAnimalInfo::RegisterTemplate();
            Murro::PopupReleaseLevelUp::RegisterTemplate();
            InstallBackend();
            SignIn();
            TestGlobalDirector::s_register = [extra = m_extraServices](ServiceSupplier& services, FactorySupplier&) {
                services.RegisterService<Murro::GameSettingsService>();
                services.RegisterService<Murro::TutorialService>();
                services.RegisterService<Murro::ChallengeService>();
                services.RegisterService<Murro::AnimalService>();
                services.RegisterService<Murro::CategoryService>();
                services.RegisterService<SceneService>();
                services.RegisterService<SaveService>();
                services.RegisterService<TaskSchedulerService>();
                services.RegisterService<PopupService>();
                services.RegisterService<MetadataService>();
                services.RegisterService<ServerDataService>();
                services.RegisterService<CloudScriptService>();
                services.RegisterService<ConnectionService>();
                services.RegisterService<LoginService>();
                services.RegisterService<AchievementService>();
                services.RegisterService<InputService>();
                services.RegisterService<MetricsService>();
                services.RegisterService<AttributionService>();
                services.RegisterService<LocalNotificationService>();
                services.RegisterService<GooglePlayService>();
                services.RegisterService<InventoryService>();
                services.RegisterService<EnergyService>();
                services.RegisterService<FirstEncounterService>();
                services.RegisterService<BankService>();
                if (extra) extra(services);
                services.RegisterService<Murro::GameProgressService>();
            };
            StartGlobalDirectorWithRegistration();
            m_save = GlobalDirector::Service<SaveService>();
            m_save->SetNoJobSleepTime(std::chrono::milliseconds(5));
            m_data = GlobalDirector::Service<ServerDataService>();
            m_scripts = GlobalDirector::Service<CloudScriptService>();
            m_connection = GlobalDirector::Service<ConnectionService>();
            m_login = GlobalDirector::Service<LoginService>();
            m_login->SetGameID(k_gameID);
            m_social = GlobalDirector::Service<SocialService>();
            m_bank = GlobalDirector::Service<BankService>();
            m_park = GlobalDirector::Service<Murro::GameProgressService>();
            m_animals = GlobalDirector::Service<Murro::AnimalService>();
            m_categories = GlobalDirector::Service<Murro::CategoryService>();
            m_notifications = GlobalDirector::Service<LocalNotificationService>();
            m_popups = GlobalDirector::Service<PopupService>();
            m_inventory = GlobalDirector::Service<InventoryService>();
            m_settings = GlobalDirector::Service<Murro::GameSettingsService>();
        }

        // The next start of the game on this device: boots, connects and
        // steps until the progress record has been read.
        bool StartPark()
        {
            Boot();
            if (!Connect()) return false;
            return StepUntil([&] { return m_park->IsLoaded() || m_park->IsReadFailed(); }) && m_park->IsLoaded();
        }

        // The game paused (every savable written) and the progress record's write handed to the back-end.
        void Pause()
        {
            Step();
            FlushSaves();
            ASSERT_TRUE(StepUntil([&] { return !m_data->UserContainer().IsUploadPending(); }, 20.0));
        }

        // What a process killed now leaves on the device: the save writer
        // ends the file it is writing and writes nothing more.
        void Kill() { m_save->Abandon(); }

        // The game's mirror of the bank in the player's data, so that the
        // balances outlive a run, with the game's currencies in their order.
        static void RegisterUserBank(CoreFramework::ServiceSupplier& services)
        {
            auto* bank = services.RegisterService<DazudodarUvevoro::UserBankService>();
            for (const std::string& currencyID : DazudodarUvevoro::OverlayBankIdentifiers::k_currencies) bank->RegisterCurrency(currencyID);
        }

        // Unlocked and opened at once, as a construction that has run out.
        void Open(const std::string& categoryID)
        {
            m_categories->UnlockCategory(categoryID);
            m_categories->SetCategoryBuilt(categoryID);
        }

        static void Advance(Platform::TimeSpan span) { Platform::Time::SetNow(Platform::Time::Now() + span); }

        // The record as this run would write it now.
        std::string Written() const { return CoreFramework::Json::JsonWrapper::Serialize(CoreFramework::Json::JsonValue(m_park->Serialize())); }

        // The record in the device's copy of the player data.
        CoreFramework::Json::JsonValue DeviceRecord() const
        {
            const CoreFramework::Json::JsonDictionary* cache = m_data->UserContainer().CachedData();
            return cache ? cache->Get(DazudodarUvevoro::PlayerProgressionService::k_keyProgression) : CoreFramework::Json::JsonValue();
        }

        // Services a test adds, registered before the progress record.
        std::function<void(CoreFramework::ServiceSupplier&)> m_extraServices;

        Murro::GameProgressService* m_park = nullptr;
        Murro::AnimalService* m_animals = nullptr;
        Murro::CategoryService* m_categories = nullptr;
        DazudodarUvevoro::LocalNotificationService* m_notifications = nullptr;
        CoreFramework::PopupService* m_popups = nullptr;
        DazudodarUvevoro::InventoryService* m_inventory = nullptr;
        Murro::GameSettingsService* m_settings = nullptr;
    };
}
