#pragma once

#include "framework/data/IMetaDataSerializable.h"
#include "framework/data/ISerializable.h"
#include "game/model/UpgradeData.h"
#include "platform/core/TypeId.h"

#include <string>

namespace Murro
{
    // A vehicle of the field trips: its whole file is its levelled upgrade,
    // whose id is the vehicle id. One packaged file per vehicle in
    // "Metadata/Vehicles", named by the vehicle id (which therefore must not
    // end in a digit). Never written.
    class VehicleData : public CoreFramework::IMetaDataSerializable, public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.VehicleData")

        const std::string& GetId() const override { return m_id; }
        void SetId(const std::string& id) override { m_id = id; }

        CoreFramework::Json::JsonValue Serialize() const override;
        // Anything but an object is refused.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_id;
        UpgradeData m_upgrades;
    };
}
