/*
 * Builds a park with the services for spending, unlocks, upgrades, vehicles and packs, and gives
 * tests short ways to their data. SetUp only prepares static state and the vehicle loader; a test
 * must call NewUnlockPark before it uses the service pointers, m_answers or the lookups. The
 * services are not started in SetUp because a test may choose extra ones. Popups are answered
 * through m_answers, which steps frames by way of this fixture.
 */
#pragma once

#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/CeremonyService.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/trip/RescueLocalDirector.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/meta/ui/GamePopups.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/GameTransactionService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/PackService.h"
#include "game/model/UpgradeService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"
#include "game/support/ParkFixture.h"
#include "support/PopupAnswers.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Testing
{
    // A new park with the spending flow and the unlock, upgrade, vehicle,
    // ceremony and pack services beside the park's rules, over the packaged
    // definitions; popups are answered as a player would.
    class UnlockFixture : public ParkFixture
    {
    protected:
        // Clears the scene hand-overs an earlier test may have left, as they are static members.
        void SetUp() override
        {
            ParkFixture::SetUp();
            Murro::CeremonyLocalDirector::ResetStatics();
            Murro::FindLocalDirector::ResetStatics();
            Murro::RescueLocalDirector::ResetStatics();
            CoreFramework::MetadataService::SetDefaultLoader<Murro::VehicleData, Murro::VehicleDataLoader>();
        }

        // The answers go before the base teardown, since their callbacks step this fixture. The
        // popup statics are reset last, when the park that used them has been torn down.
        void TearDown() override
        {
            Murro::CeremonyLocalDirector::ResetStatics();
            Murro::FindLocalDirector::ResetStatics();
            Murro::RescueLocalDirector::ResetStatics();
            m_answers.reset();
            ParkFixture::TearDown();
            CoreFramework::PopupService::ResetStatics();
            CoreFramework::PopupView::ResetStatics();
        }

        // Extra services start before the unlock services (the text
        // service, for a test that gives it texts with GameTexts).
        template <class... Extra>
        void NewUnlockPark()
        {
            // The resets come before the registrations, so the templates added below are not
            // touched by them.
            CoreFramework::PopupService::ResetStatics();
            CoreFramework::PopupView::ResetStatics();
            CoreFramework::PopupView::RegisterTemplate(CoreFramework::PopupIdentifiers::k_gameInfo);
            CoreFramework::PopupYesNoView::RegisterTemplate(CoreFramework::PopupIdentifiers::k_gameQuestion);
            Murro::GamePopups::RegisterTemplates();
            // The extra services are unpacked ahead of the fixed list: NewUnlockPark<A>() starts A
            // before GameTransactionService, and an empty pack adds nothing.
            StartRules<Extra..., Murro::GameTransactionService, Murro::GameUnlockableService, Murro::VehicleService, Murro::CeremonyService,
                       Murro::UpgradeService, Murro::PackService>();
            m_unlocks = CoreFramework::GlobalDirector::Service<Murro::GameUnlockableService>();
            m_upgrades = CoreFramework::GlobalDirector::Service<Murro::UpgradeService>();
            m_vehicles = CoreFramework::GlobalDirector::Service<Murro::VehicleService>();
            m_packs = CoreFramework::GlobalDirector::Service<Murro::PackService>();
            Read("{}");
            // Called a second time, emplace destroys the former answers and builds new ones on the
            // current popup service.
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
        }

        // Needs NewUnlockPark, as m_vehicles is null before it.
        std::shared_ptr<Murro::VehicleData> Vehicle(const std::string& vehicleID) const { return m_vehicles->GetVehicleData(vehicleID); }
        std::shared_ptr<Murro::CategoryData> Category(const std::string& categoryID) const { return m_categories->GetCategoryData(categoryID); }
        // Creates an animal when the species has no model yet, so the first call can raise the
        // animal count. Take this into account in tests that count animals.
        Murro::AnimalSpeciesModel& Species(const std::string& animalID)
        {
            if (!m_animals->GetSpeciesModel(animalID)) m_animals->CreateAnimal(animalID);
            return *m_animals->GetSpeciesModel(animalID);
        }
        // A reference to the live list, which shows later unlocks; copy it to compare before and
        // after.
        const std::vector<std::string>& Owned() const { return m_progress->m_unlocks; }

        // These pointers are borrowed from the director and are null until NewUnlockPark.
        Murro::GameUnlockableService* m_unlocks = nullptr;
        Murro::UpgradeService* m_upgrades = nullptr;
        Murro::VehicleService* m_vehicles = nullptr;
        Murro::PackService* m_packs = nullptr;
        std::optional<Testing::PopupAnswers> m_answers;
    };
}
