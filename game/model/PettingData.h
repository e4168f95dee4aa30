#pragma once

#include "framework/data/IMetaDataSerializable.h"
#include "framework/data/ISerializable.h"
#include "game/world/MoveData.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>

namespace Murro
{
    // An animal of the petting zoo: its number (what the petting record
    // holds), drawing scale, sound and movement. One packaged file per animal
    // in "Metadata/Petting", named by its id. Never written.
    class PettingData : public CoreFramework::IMetaDataSerializable, public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.PettingData")

        static constexpr const char* k_keyIndex = "Index";
        static constexpr const char* k_keyScale = "Scale";
        static constexpr const char* k_keySFX = "SFX";
        static constexpr const char* k_keyMoveData = "MoveData";
        static constexpr const char* k_sfxFormat = "Animals/{0}";

        const std::string& GetId() const override { return m_id; }
        void SetId(const std::string& id) override { m_id = id; }

        CoreFramework::Json::JsonValue Serialize() const override;
        // Every key is optional; anything but an object is refused.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_id;
        int32_t m_index = 0;
        float m_scale = 1.0f;
        std::string m_sfxPath = "Animals/";
        MoveData m_moveData;
    };
}
