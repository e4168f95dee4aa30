#pragma once

#include "framework/core/Factory.h"

#include <memory>

namespace Murro
{
    class VehicleController;
    class VehicleData;
    class VehicleView;

    // The park map's maker of vehicle controllers, one per vehicle view,
    // built on the factory's director. The vehicle templates are
    // "Prefabs/Vehicles/{vehicle id}".
    class VehicleFactory : public CoreFramework::Factory
    {
    public:
        PLATFORM_TYPE_NAME("Murro.VehicleFactory")

        static constexpr const char* k_vehicleTemplatePath = "Prefabs/Vehicles/{0}";

        // Null (logged) without a view or a definition.
        std::shared_ptr<VehicleController> CreateVehicle(VehicleView* vehicleView, std::shared_ptr<VehicleData> vehicleData);
    };
}
