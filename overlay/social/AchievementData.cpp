/*
 * Fills an achievement definition from a JSON entry, putting a default in place of each absent
 * value. Two small helpers carry the rule that null means absent, and Deserialize applies them key
 * by key, so an exception leaves the later fields as they were.
 */
#include "overlay/social/AchievementData.h"

#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    namespace
    {
        std::string Text(const JsonValue& data, const char* key, std::string fallback)
        {
            const JsonValue& value = JsonWrapper::GetValue(data, key);
            // The fallback is for null only; a value from which AsString yields no string becomes
            // an empty text instead.
            return value.IsNull() ? fallback : JsonWrapper::AsString(value).value_or(std::string());
        }

        int32_t Integer(const JsonValue& data, const char* key, int32_t fallback)
        {
            const JsonValue& value = JsonWrapper::GetValue(data, key);
            return value.IsNull() ? fallback : JsonWrapper::AsInt(value);
        }
    }

    // Returns a default-constructed value, so nothing of the definition can be written back
    // through it.
    JsonValue AchievementData::Serialize() const { return JsonValue(); }

    void AchievementData::Deserialize(const JsonValue& data)
    {
        // Game id "abc" and index 3 give the default key "abc_3_Name", which is why m_gameID and
        // m_index must be set first.
        m_nameID = Text(data, k_keyNameID, StringFormat::Format(k_nameFormat, m_gameID, m_index));
        m_descriptionID = Text(data, k_keyDescriptionID, StringFormat::Format(k_descriptionFormat, m_gameID, m_index));
        m_pictureID = Text(data, k_keyPictureID, "");
        m_event = Text(data, k_keyEvent, "");
        m_valueString = Text(data, k_keyValueString, "");
        m_valueInt = Integer(data, k_keyValueInt, 0);
        m_rewardAmount = Integer(data, k_keyRewardAmount, 0);
        m_repetition = Integer(data, k_keyRepetition, 1);
        if (m_repetition < 1)
        {
            // Progress divides by it, and no count could stay below it.
            Platform::Log::Warning(StringFormat::Format("The achievement {0} asks for {1} repetitions; it counts as 1", m_id, m_repetition));
            m_repetition = 1;
        }
        // Tested for null separately because an entry without the key is shown, not hidden.
        const JsonValue& show = JsonWrapper::GetValue(data, k_keyShow);
        m_show = show.IsNull() ? true : JsonWrapper::AsBool(show);
    }
}
