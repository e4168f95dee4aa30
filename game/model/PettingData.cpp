/*
 * Turns one packaged petting-animal definition into its fields, with defaults for absent keys.
 */
#include "game/model/PettingData.h"

#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "game/model/JsonFields.h"

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    JsonValue PettingData::Serialize() const { return JsonValue(); }

    void PettingData::Deserialize(const JsonValue& data)
    {
        JsonFields::RequireObject(data, "petting animal");
        m_index = JsonFields::IntOr(data, k_keyIndex, 0);
        m_scale = JsonFields::FloatOr(data, k_keyScale, 1.0f);
        // A sound "Goat" becomes "Animals/Goat"; without one the path is "Animals/", the same as
        // the field's default.
        m_sfxPath = StringFormat::Format(k_sfxFormat, JsonFields::TextOr(data, k_keySFX, ""));
        // Reset first, so that a definition without movement keeps nothing from an earlier read.
        m_moveData = MoveData();
        if (JsonFields::Has(data, k_keyMoveData)) m_moveData.Deserialize(JsonWrapper::GetValue(data, k_keyMoveData));
    }
}
