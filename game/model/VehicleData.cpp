/*
 * Reads a vehicle record by building its upgrade afresh from the vehicle id, so SetId must come
 * before Deserialize.
 */
#include "game/model/VehicleData.h"

#include "game/model/JsonFields.h"

namespace Murro
{
    using namespace CoreFramework::Json;

    JsonValue VehicleData::Serialize() const { return JsonValue(); }

    void VehicleData::Deserialize(const JsonValue& data)
    {
        JsonFields::RequireObject(data, "vehicle");
        m_upgrades = UpgradeData(m_id);
        m_upgrades.Deserialize(data);
    }
}
