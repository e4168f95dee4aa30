/*
 * Reads predator rows and two optional movements out of a JSON record; nothing goes back, as
 * Serialize returns a default value.
 */
#include "game/activities/trip/ProtectData.h"

#include "framework/data/JsonWrapper.h"

#include <algorithm>

namespace Murro
{
    using namespace CoreFramework::Json;

    JsonValue ProtectData::Serialize() const { return JsonValue(); }

    void ProtectData::Deserialize(const JsonValue& data)
    {
        const JsonValue& rows = JsonWrapper::GetValue(data, k_keyPattern);
        m_hasPattern = rows.IsArray();
        m_pattern = m_hasPattern ? JsonWrapper::AsArray<std::string>(rows) : std::vector<std::string>();
        // A file listing "..V.." and then "V...." ends with "V...." at index 0, the row nearest
        // the animal.
        std::reverse(m_pattern.begin(), m_pattern.end());
        const JsonValue& low = JsonWrapper::GetValue(data, k_keyMoveLow);
        if (low.IsObject()) m_moveLow.Deserialize(low);
        const JsonValue& high = JsonWrapper::GetValue(data, k_keyMoveHigh);
        if (high.IsObject()) m_moveHigh.Deserialize(high);
    }
}
