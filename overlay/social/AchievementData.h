#pragma once

#include "framework/data/IMetaDataSerializable.h"
#include "framework/data/ISerializable.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>

namespace DazudodarUvevoro
{
    // The definition of one achievement of one game, an entry of the
    // downloaded "GameAchievements.json" ({index: entry}). Its id is the game
    // id followed by the index; both are set before the entry is read, since
    // the default text keys use them.
    class AchievementData : public CoreFramework::IMetaDataSerializable, public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("DazudodarUvevoro.AchievementData")

        static constexpr const char* k_keyNameID = "NameID";
        static constexpr const char* k_keyDescriptionID = "DescriptionID";
        static constexpr const char* k_keyPictureID = "PictureID";
        static constexpr const char* k_keyEvent = "Event";
        static constexpr const char* k_keyValueString = "ValueString";
        static constexpr const char* k_keyValueInt = "ValueInt";
        static constexpr const char* k_keyRewardAmount = "RewardAmount";
        static constexpr const char* k_keyRepetition = "Repetition";
        static constexpr const char* k_keyShow = "Show";
        static constexpr const char* k_nameFormat = "{0}_{1}_Name";
        static constexpr const char* k_descriptionFormat = "{0}_{1}_Description";

        const std::string& GetId() const override { return m_id; }
        void SetId(const std::string& id) override { m_id = id; }

        // Definitions are only read.
        CoreFramework::Json::JsonValue Serialize() const override;
        // Every key is optional (the defaults of a new entry); a value of the
        // wrong kind throws the JSON layer's error. A "Repetition" below 1 is
        // read as 1, with a warning.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_id;
        std::string m_gameID;
        int32_t m_index = 0;
        std::string m_nameID;
        std::string m_descriptionID;
        std::string m_pictureID;
        std::string m_event;
        std::string m_valueString;
        int32_t m_valueInt = 0;
        int32_t m_rewardAmount = 0;
        int32_t m_repetition = 1;
        bool m_show = true;
    };
}
