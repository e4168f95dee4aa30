#pragma once

#include "framework/data/MetadataLoader.h"
#include "game/model/VehicleData.h"

#include <memory>
#include <string>

namespace Murro
{
    // Every vehicle definition, one packaged file each under "Metadata/Vehicles",
    // all read when the loader is created.
    class VehicleDataLoader : public CoreFramework::MetadataLoader<VehicleData>
    {
    public:
        PLATFORM_TYPE(VehicleDataLoader, "Murro.VehicleDataLoader")

        static constexpr const char* k_jsonMetadataFolderPath = "Metadata/Vehicles";

        // The vehicle of that id; null, without a message, when there is none.
        std::shared_ptr<VehicleData> GetVehicle(const std::string& vehicleID) const;

    protected:
        void Init() override;
    };
}
