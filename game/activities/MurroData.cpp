/*
 * Reads the estimate trip's numbers from an enclosure's JSON record straight into the members.
 */
#include "game/activities/MurroData.h"

#include "game/model/JsonFields.h"

namespace Murro
{
    using namespace CoreFramework::Json;

    JsonValue MurroData::Serialize() const { return JsonValue(); }

    void MurroData::Deserialize(const JsonValue& data)
    {
        JsonFields::ReadInt(data, k_keyTotal, m_total);
        JsonFields::ReadInt(data, k_keyRewardMax, m_rewardMax);
        JsonFields::ReadInt(data, k_keyPenalty, m_penalty);
        // Without "Targets" the range is not touched, so a second read into the same object keeps
        // the earlier range.
        if (JsonFields::Has(data, k_keyTargets)) m_targetRange.Deserialize(JsonWrapper::GetValue(data, k_keyTargets));
    }
}
