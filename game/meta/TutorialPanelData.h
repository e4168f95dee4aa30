#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/TypeId.h"

#include <string>

namespace Murro
{
    // One panel of a dialogue: its text (by key, or set by code), the two
    // speakers and which of them talks. Read from a tutorial script's
    // "Panels"; never written.
    class TutorialPanelData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.TutorialPanelData")

        static constexpr const char* k_keyBodyID = "BodyID";
        static constexpr const char* k_keySpeakerLeft = "SpeakerLeft";
        static constexpr const char* k_keySpeakerRight = "SpeakerRight";
        static constexpr const char* k_keySpeakState = "SpeakState";
        static constexpr const char* k_speakLeft = "SpeakLeft";
        static constexpr const char* k_speakRight = "SpeakRight";
        static constexpr const char* k_defaultSpeaker = "Keeper";

        CoreFramework::Json::JsonValue Serialize() const override;
        // Each key present is read; the others keep their defaults.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_bodyID;
        std::string m_bodyText;
        std::string m_leftID = k_defaultSpeaker;
        std::string m_rightID;
        std::string m_speakState = k_speakLeft;
    };
}
