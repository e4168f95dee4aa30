#pragma once

#include "framework/core/Factory.h"

#include <memory>
#include <string>

namespace Platform
{
    class GameObject;
}

namespace CoreFramework
{
    class LocalDirector;
}

namespace Murro
{
    class AnimalService;
    class CapacityBoostBuildingController;
    class CashierController;
    class CategoryData;
    class FlagController;
    class FlagView;
    class IncubatorController;
    class IncubatorView;
    class RateBoostBuildingController;
    class SpeciesProgressView;
    class UnlockableView;
    class UpgradableView;

    // The scene's maker of the park's buildings, each built on the
    // factory's director over a view the scene already holds (the park
    // map's cashier and flags, an enclosure's ticket hut and vending
    // machine), and of the species progress signs, instantiated from their
    // templates. The ticket hut and vending machine templates are
    // "Prefabs/Buildings/TicketHut" and "Prefabs/Buildings/VendingMachine".
    class BuildingFactory : public CoreFramework::Factory
    {
    public:
        PLATFORM_TYPE_NAME("Murro.BuildingFactory")

        static constexpr const char* k_speciesProgressPath = "Prefabs/Progress/Species{0}";
        static constexpr const char* k_ticketHutPath = "Prefabs/Buildings/TicketHut";
        static constexpr const char* k_vendingMachinePath = "Prefabs/Buildings/VendingMachine";

        void OnCompleteInitialisation() override;

        // Null (logged) without a view.
        std::shared_ptr<CashierController> CreateCashierBuilding(UnlockableView* view);
        std::shared_ptr<CapacityBoostBuildingController> CreateCapacityBoostBuilding(UpgradableView* view, std::shared_ptr<CategoryData> categoryData);
        std::shared_ptr<RateBoostBuildingController> CreateRateBoostBuilding(UpgradableView* view, std::shared_ptr<CategoryData> categoryData);
        std::shared_ptr<FlagController> CreateFlag(FlagView* view, const std::string& categoryID);
        // An enclosure's incubator on its view.
        std::shared_ptr<IncubatorController> CreateIncubatorBuilding(IncubatorView* view, std::shared_ptr<CategoryData> categoryData);
        // The sign of a species released at least once, by its conservation
        // status, under the parent; none for a species never released, or
        // one whose status has no sign.
        SpeciesProgressView* CreateSpeciesProgress(const std::string& animalID, Platform::GameObject* parent);

        // A building template instantiated under the parent; null (logged) when missing.
        static UpgradableView* CreateBuildingView(const std::string& templatePath, Platform::GameObject* parent);

    private:
        CoreFramework::LocalDirector* Director() const;

        AnimalService* m_animalService = nullptr;
    };
}
