/*
 * Reads one price band from the settings into its fields, and gives an empty value when asked to
 * write.
 */
#include "game/model/SkipCostData.h"

#include "game/model/JsonFields.h"

namespace Murro
{
    using namespace CoreFramework::Json;

    JsonValue SkipCostData::Serialize() const { return JsonValue(); }

    void SkipCostData::Deserialize(const JsonValue& data)
    {
        // The fields keep what they held: on a fresh object, 1 \"premium\" per 10 minutes.
        if (!data.IsObject()) return;
        JsonFields::ReadInt(data, k_keyStartThreshold, m_startThreshold);
        JsonFields::ReadInt(data, k_keyStartAmount, m_startAmount);
        JsonFields::ReadText(data, k_keyCurrency, m_currencyID);
        JsonFields::ReadInt(data, k_keyMinutes, m_minutes);
        JsonFields::ReadInt(data, k_keyAmount, m_amount);
    }
}
