/*
 * Fills one dialogue panel from a JSON object and has no written form. Only string values are
 * copied, so a value of another type leaves its field as it was.
 */
#include "game/meta/TutorialPanelData.h"

#include "framework/data/JsonWrapper.h"

namespace Murro
{
    using CoreFramework::Json::JsonValue;

    JsonValue TutorialPanelData::Serialize() const { return JsonValue(); }

    void TutorialPanelData::Deserialize(const JsonValue& data)
    {
        if (!data.IsObject()) return;
        auto read = [&data](const char* key, std::string& field) {
            if (const std::string* text = CoreFramework::Json::JsonWrapper::GetValue(data, key).TryString()) field = *text;
        };
        read(k_keyBodyID, m_bodyID);
        read(k_keySpeakerLeft, m_leftID);
        read(k_keySpeakerRight, m_rightID);
        read(k_keySpeakState, m_speakState);
    }
}
