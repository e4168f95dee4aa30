/*
 * Applies the lasting gains of the three packs to the park's vehicles and buildings and records
 * each pack as owned. Every activation takes the same path: it stops if the progress record is out
 * of reach or already holds the pack's flag, grants through the vehicle and category services,
 * then sets the flag and asks for a save. The services are looked up once initialisation
 * completes, so an activation before that changes nothing.
 */
#include "game/model/PackService.h"

#include "framework/core/Director.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "game/core/GameProgressService.h"
#include "game/model/CategoryService.h"
#include "game/model/VehicleService.h"

#include <string>
#include <vector>

namespace Murro
{
    void PackService::OnCompleteInitialisation()
    {
        // Without a director the lookups get a null supplier; the activations check each pointer
        // they use.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_sceneService = CoreFramework::FindService<CoreFramework::SceneService>(services);
        m_vehicleService = CoreFramework::FindService<VehicleService>(services);
        m_categoryService = CoreFramework::FindService<CategoryService>(services);
        m_progressService = CoreFramework::FindService<GameProgressService>(services);
    }

    void PackService::OnUnregister()
    {
        // Once the progress pointer is dropped, every activation returns at its first check.
        m_popupService = nullptr;
        m_sceneService = nullptr;
        m_vehicleService = nullptr;
        m_categoryService = nullptr;
        m_progressService = nullptr;
    }

    void PackService::ActivateBoosterPack()
    {
        // Checked before anything is granted: without the record, ownership could not be noted.
        if (!m_progressService || m_progressService->m_boosterPack) return;
        if (m_vehicleService)
            for (const std::string& vehicleID : VehicleService::k_authorizedVehicles) m_vehicleService->UnlockTopVehicle(vehicleID);
        if (m_categoryService)
        {
            // Only built enclosures: one still locked or under construction
            // gets its buildings when it opens.
            for (const std::string& categoryID : m_categoryService->GetBuiltCategories())
            {
                // Levels are only raised, never lowered: a hut at level 1 goes to 2, one at level
                // 3 stays there.
                if (m_categoryService->GetTicketHutLevel(categoryID) < k_boostedBuildingLevel)
                    m_categoryService->SetTicketHutLevel(categoryID, k_boostedBuildingLevel);
                if (m_categoryService->GetVendingMachineLevel(categoryID) < k_boostedBuildingLevel)
                    m_categoryService->SetVendingMachineLevel(categoryID, k_boostedBuildingLevel);
            }
        }
        // The flag is set before the save is requested, so that the saved record can hold it.
        m_progressService->m_boosterPack = true;
        m_progressService->RequestSave();
    }

    void PackService::ActivateMythicalPack()
    {
        if (!m_progressService || m_progressService->m_mythicalPack) return;
        if (m_vehicleService) m_vehicleService->UnlockTopVehicle(VehicleService::k_vehicleStargate);
        m_progressService->m_mythicalPack = true;
        m_progressService->RequestSave();
    }

    void PackService::ActivateTinyPack()
    {
        if (!m_progressService || m_progressService->m_tinyPack) return;
        if (m_vehicleService) m_vehicleService->UnlockTopVehicle(VehicleService::k_vehicleTiny);
        m_progressService->m_tinyPack = true;
        m_progressService->RequestSave();
    }
}
