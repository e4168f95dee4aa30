/*
 * Reads the settings of a tag rescue from JSON, treating absent parts differently: the pattern is
 * emptied, the target range is kept and the movements are read from an empty dictionary.
 */
#include "game/activities/TagData.h"

#include "game/model/JsonFields.h"

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    JsonValue TagData::Serialize() const { return JsonValue(); }

    void TagData::Deserialize(const JsonValue& data)
    {
        m_pattern = JsonWrapper::AsString(JsonWrapper::GetValue(data, k_keyPattern)).value_or(std::string());
        // Tells whether this record had targets; the range alone cannot, since it keeps its former
        // numbers.
        m_hasTargets = JsonFields::Has(data, k_keyTargets);
        if (m_hasTargets) m_targetRange.Deserialize(JsonWrapper::GetValue(data, k_keyTargets));
        const JsonValue noKeys = JsonWrapper::CreateJsonDictionary();
        const JsonValue& low = JsonWrapper::GetValue(data, k_keyMoveLow);
        // A key holding null counts as absent here too.
        m_moveLow.Deserialize(low.IsNull() ? noKeys : low);
        const JsonValue& high = JsonWrapper::GetValue(data, k_keyMoveHigh);
        m_moveHigh.Deserialize(high.IsNull() ? noKeys : high);
    }
}
