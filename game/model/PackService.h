#pragma once

#include "framework/core/Service.h"

#include <cstdint>

namespace CoreFramework
{
    class PopupService;
    class SceneService;
}

namespace Murro
{
    class CategoryService;
    class GameProgressService;
    class VehicleService;

    // The lasting effects of the three packs a player can own: the booster
    // pack gives the standard vehicles their top level and every built
    // enclosure's ticket hut and vending machine at least level 2; the
    // mythical and tiny packs give "Stargate" and "Tiny" their top level.
    // Each pack applies once: its flag in the progress record says it is
    // owned, and a second activation changes nothing.
    //
    // Main thread only.
    class PackService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(PackService, "Murro.PackService")

        static constexpr int32_t k_boostedBuildingLevel = 2;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        void ActivateBoosterPack();
        void ActivateMythicalPack();
        void ActivateTinyPack();

    protected:
        CoreFramework::PopupService* m_popupService = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        VehicleService* m_vehicleService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameProgressService* m_progressService = nullptr;
    };
}
