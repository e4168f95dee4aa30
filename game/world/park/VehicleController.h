#pragma once

#include "game/world/park/UnlockableController.h"

#include <memory>
#include <string>

namespace Murro
{
    class VehicleData;
    class VehicleService;
    class VehicleView;

    // A vehicle on the park map, levelled as the vehicle's own levels: a tap
    // on an owned vehicle raises OnTapped with its id (the map opens the
    // enclosure list on its tab), a tap on one not owned buys its first
    // level. The vehicles that come with packs ("Stargate", "Tiny") raise
    // OnTapped while not owned too, so that the map can show their teaser.
    // A purchase anywhere, or a pack that gives the top level, reloads it.
    class VehicleController : public UpgradableController
    {
    public:
        VehicleController(CoreFramework::LocalDirector* localDirector, VehicleView* view, std::shared_ptr<VehicleData> vehicleData);

        void UnlockNextLevel() override;
        const std::string& VehicleID() const;

    protected:
        void OnConstructed() override;
        void OnDispose() override;
        void OnTappedLocked(const std::string& name) override;

    private:
        void OnVehiclePurchased(const std::string& vehicleID);

        std::shared_ptr<VehicleData> m_vehicleData;
        VehicleService* m_vehicleService = nullptr;
    };
}
