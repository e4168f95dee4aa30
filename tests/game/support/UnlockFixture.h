#pragma once

#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/CeremonyService.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/RescueLocalDirector.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/PackService.h"
#include "game/model/UpgradeService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"
#include "game/support/ParkFixture.h"

#include <memory>
#include <string>

namespace Testing
{
    // A new park with the unlock, upgrade, vehicle, ceremony and pack
    // services beside the park's rules, over the packaged definitions.
    class UnlockFixture : public ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            Murro::CeremonyLocalDirector::ResetStatics();
            Murro::FindLocalDirector::ResetStatics();
            Murro::RescueLocalDirector::ResetStatics();
            CoreFramework::MetadataService::SetDefaultLoader<Murro::VehicleData, Murro::VehicleDataLoader>();
        }

        void TearDown() override
        {
            Murro::CeremonyLocalDirector::ResetStatics();
            Murro::FindLocalDirector::ResetStatics();
            Murro::RescueLocalDirector::ResetStatics();
            ParkFixture::TearDown();
        }

        void NewUnlockPark()
        {
            Murro::PopupAnimalInfo::RegisterTemplate();
            Murro::PopupReleaseLevelUp::RegisterTemplate();
            using namespace CoreFramework;
            using namespace DazudodarUvevoro;
            StartGlobalDirector<Murro::GameSettingsService, Murro::GameUnlockableService, Murro::TutorialService, Murro::ChallengeService,
                                Murro::AnimalService, Murro::CategoryService, Murro::VehicleService, Murro::CeremonyService,
                                Murro::UpgradeService, Murro::PackService, SceneService, SaveService, TaskSchedulerService, PopupService,
                                InputService, MetadataService, MetricsService, AchievementService, LocalNotificationService,
                                InventoryService, EnergyService, FirstEncounterService, BankService, Murro::GameProgressService>();
            m_progress = GlobalDirector::Service<Murro::GameProgressService>();
            m_animals = GlobalDirector::Service<Murro::AnimalService>();
            m_categories = GlobalDirector::Service<Murro::CategoryService>();
            m_notifications = GlobalDirector::Service<LocalNotificationService>();
            m_bank = GlobalDirector::Service<BankService>();
            m_popups = GlobalDirector::Service<PopupService>();
            m_settings = GlobalDirector::Service<Murro::GameSettingsService>();
            m_encounters = GlobalDirector::Service<FirstEncounterService>();
            m_unlocks = GlobalDirector::Service<Murro::GameUnlockableService>();
            m_upgrades = GlobalDirector::Service<Murro::UpgradeService>();
            m_vehicles = GlobalDirector::Service<Murro::VehicleService>();
            m_packs = GlobalDirector::Service<Murro::PackService>();
            m_notifications->SetLoaded(true);
            m_encounters->Deserialize(CoreFramework::Json::JsonValue(CoreFramework::Json::JsonWrapper::CreateJsonDictionary()));
            Read("{}");
        }

        std::shared_ptr<Murro::VehicleData> Vehicle(const std::string& vehicleID) const { return m_vehicles->GetVehicleData(vehicleID); }
        std::shared_ptr<Murro::CategoryData> Category(const std::string& categoryID) const { return m_categories->GetCategoryData(categoryID); }
        Murro::AnimalSpeciesModel& Species(const std::string& animalID)
        {
            if (!m_animals->GetSpeciesModel(animalID)) m_animals->CreateAnimal(animalID);
            return *m_animals->GetSpeciesModel(animalID);
        }
        const std::vector<std::string>& Owned() const { return m_progress->m_unlocks; }

        Murro::GameUnlockableService* m_unlocks = nullptr;
        Murro::UpgradeService* m_upgrades = nullptr;
        Murro::VehicleService* m_vehicles = nullptr;
        Murro::PackService* m_packs = nullptr;
    };
}
