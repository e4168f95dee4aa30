#pragma once

#include "framework/data/IMetaDataSerializable.h"
#include "framework/data/ISerializable.h"
#include "platform/core/TypeId.h"

#include <string>
#include <unordered_map>

namespace DazudodarUvevoro
{
    // The texts of one category in one language, as a text file gives them:
    // {"Text": {"<key>": "<text>", ...}}. Texts are format patterns of
    // CoreFramework::StringFormat ("{0}" and so on) and come from downloads.
    class LocalisedTextData : public CoreFramework::IMetaDataSerializable, public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("DazudodarUvevoro.LocalisedTextData")

        static constexpr const char* k_textKey = "Text";
        static constexpr const char* k_missingKeyFormat = "{0}";

        const std::string& GetId() const override { return m_id; }
        void SetId(const std::string& id) override { m_id = id; }

        bool HasText(const std::string& key) const { return m_text.count(key) != 0; }
        // The text; for a missing key, the warning "Missing master text key: '<key>'" and the key itself.
        std::string GetText(const std::string& key) const;

        // The texts are never written.
        CoreFramework::Json::JsonValue Serialize() const override;
        // The object under "Text"; members whose value is not a text are left
        // out. Without "Text" the category is empty.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        // The same from the value under "Text" itself.
        void DeserializeTexts(const CoreFramework::Json::JsonValue& texts);

        std::string m_id;
        std::unordered_map<std::string, std::string> m_text;
    };
}
