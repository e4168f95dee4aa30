#pragma once

#include "framework/data/IMetaDataSerializable.h"
#include "framework/data/ISerializable.h"
#include "overlay/core/SystemLanguage.h"
#include "platform/core/TypeId.h"

#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    // One game of the maker's catalogue "Games.json" ({game id: entry}): its
    // name, picture, description key, store addresses, languages, and whether
    // it is listed on this device and in this game and may be cross-promoted.
    class GameData : public CoreFramework::IMetaDataSerializable, public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("DazudodarUvevoro.GameData")

        static constexpr const char* k_keyName = "Name";
        static constexpr const char* k_keyPictureID = "PictureID";
        static constexpr const char* k_keyDescription = "Description";
        static constexpr const char* k_keyURLGoogle = "URLGoogle";
        static constexpr const char* k_keyURLApple = "URLApple";
        static constexpr const char* k_keyURLAmazon = "URLAmazon";
        static constexpr const char* k_keyHideFrom = "HideFrom";
        static constexpr const char* k_keyLanguages = "Languages";
        static constexpr const char* k_keyHideCrossPromo = "HideCrossPromo";
        static constexpr const char* k_descriptionFormat = "{0}_Description";

        const std::string& GetId() const override { return m_id; }
        void SetId(const std::string& id) override { m_id = id; }

        // Catalogue entries are only read.
        CoreFramework::Json::JsonValue Serialize() const override;
        // Every key is optional; the id is set before. A language name the
        // device does not know is skipped with a warning; a value of the
        // wrong kind throws the JSON layer's error.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        // The Amazon address on an Amazon device, else the Google address.
        const std::string& GetStoreURL() const;

        std::string m_id;
        std::string m_name;
        std::string m_pictureID;
        std::string m_description;
        std::string m_urlGoogle;
        std::string m_urlApple;
        std::string m_urlAmazon;
        std::vector<SystemLanguage> m_supportedLanguages{SystemLanguage::English};
        bool m_visible = true;
        bool m_crossPromo = true;
    };
}
