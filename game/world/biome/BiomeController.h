#pragma once

#include "overlay/core/ui/SceneFSMController.h"
#include "platform/engine/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace Murro
{
    class BiomeView;
    class CategoryData;
    class CategoryFactory;
    class CategoryItemController;
    class CategoryService;
    class TutorialService;
    class VehicleService;

    // The enclosure list ("Biome", on top of the scene that opened it): one
    // card per reachable enclosure, made one per frame, filtered by vehicle
    // tab, with the entrance card back to the park map, the mythical pack's
    // card while the special vehicle is locked and a teaser card at the end
    // of what has been released. Back unloads the list.
    class BiomeController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_holiday = "Holiday";
        static constexpr const char* k_mythicalVehicle = "Stargate";
        static constexpr const char* k_tinyVehicle = "Tiny";
        static constexpr const char* k_mythicalPack = "Mythical";
        // Counted items above which the teaser may show.
        static constexpr int k_teaserThreshold = 5;

        BiomeController(CoreFramework::LocalDirector* localDirector, BiomeView* view);

        bool ShouldShow(const CategoryData& categoryData) const;
        void RefreshCategories();
        const std::vector<std::shared_ptr<CategoryItemController>>& Categories() const { return m_categories; }
        // The card-creation routine has made every card.
        bool IsCreated() const { return m_created; }
        const std::string& Vehicle() const { return m_vehicle; }

        void OnTabRequested(const std::string& vehicleID);
        void OnEntranceRequested();
        void OnMythicalRequested();
        void OnTeaserRequested();

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void OnEnterIdle();
        void OnExitIdle();
        Platform::Action BackButton();
        Platform::Action BackKey();
        void OnBackKey();
        Platform::Routine CreateCategories();
        // Whether the teaser shows after `last`, the last enclosure that shows.
        bool TeaserAfter(const CategoryData& last) const;

        Platform::Handle<BiomeView> m_view;
        VehicleService* m_vehicleService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        CategoryService* m_categoryService = nullptr;
        CategoryFactory* m_categoryFactory = nullptr;
        Platform::RoutineHandle m_routine;
        std::vector<std::shared_ptr<CategoryItemController>> m_categories;
        std::string m_vehicle;
        std::string m_focusCategory;
        bool m_showEntrance = false;
        bool m_showMythical = false;
        bool m_showTiny = false;
        bool m_created = false;
    };
}
