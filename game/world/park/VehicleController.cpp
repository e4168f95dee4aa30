/*
 * Ties a vehicle's building to the vehicle service. Purchases go out through UnlockNextLevel, and
 * both their answer and the service's purchase event end in a reload, which makes the base class
 * read the level again.
 */
#include "game/world/park/VehicleController.h"

#include "framework/core/GlobalDirector.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleService.h"
#include "game/world/park/UnlockableView.h"

namespace Murro
{
    namespace
    {
        // A missing vehicle gives default upgrade data, so the base class can still be built.
        UpgradeData UpgradesOf(const std::shared_ptr<VehicleData>& vehicleData) { return vehicleData ? vehicleData->m_upgrades : UpgradeData(); }
    }

    VehicleController::VehicleController(CoreFramework::LocalDirector* localDirector, VehicleView* view, std::shared_ptr<VehicleData> vehicleData)
        : UpgradableController(localDirector, view, UpgradesOf(vehicleData)), m_vehicleData(std::move(vehicleData))
    {
        m_vehicleService = CoreFramework::GlobalDirector::FindService<VehicleService>();
    }

    const std::string& VehicleController::VehicleID() const
    {
        // Static because a reference is returned, which must stay valid after the call.
        static const std::string k_none;
        return m_vehicleData ? m_vehicleData->GetId() : k_none;
    }

    void VehicleController::OnConstructed()
    {
        // Subscribed before the base method starts the state machine, so a purchase made during
        // the first states is heard as well.
        if (m_vehicleService) m_vehicleService->OnVehiclePurchased.Add(this, &VehicleController::OnVehiclePurchased);
        UpgradableController::OnConstructed();
    }

    void VehicleController::OnDispose()
    {
        if (m_vehicleService) m_vehicleService->OnVehiclePurchased.Remove(this, &VehicleController::OnVehiclePurchased);
        UpgradableController::OnDispose();
    }

    void VehicleController::OnTappedLocked(const std::string& name)
    {
        const std::string& id = VehicleID();
        // These two skip the purchase and hand the tap to whoever listens.
        if (id == VehicleService::k_vehicleStargate || id == VehicleService::k_vehicleTiny) return OnTapped.Invoke(name);
        UpgradableController::OnTappedLocked(name);
    }

    void VehicleController::UnlockNextLevel()
    {
        if (!m_vehicleService || !m_vehicleData) return;
        // The level is recorded by the vehicle service; the answer only
        // redraws this building, when it is still there.
        m_vehicleService->UpgradeVehicle(*m_vehicleData, [weak = Weak(this)] {
            std::shared_ptr<VehicleController> live = weak.lock();
            if (live && !live->IsDisposed()) live->m_fsm.ExecuteAction(k_actionReload);
        });
    }

    void VehicleController::OnVehiclePurchased(const std::string& vehicleID)
    {
        // The event is raised for any vehicle, so the others' purchases are passed over.
        if (vehicleID == VehicleID()) m_fsm.ExecuteAction(k_actionReload);
    }
}
