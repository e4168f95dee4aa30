/*
 * Turns the object under "Text" into a map and answers lookups by exact key, giving back the key
 * where there is no text. Deserialize starts from the whole file, while LocalisedTextLoader passes
 * the inner value straight to DeserializeTexts.
 */
#include "overlay/core/LocalisedTextData.h"

#include "framework/util/StringFormat.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    using CoreFramework::StringFormat;
    using CoreFramework::Json::JsonValue;

    std::string LocalisedTextData::GetText(const std::string& key) const
    {
        auto found = m_text.find(key);
        if (found != m_text.end()) return found->second;
        // The player reads the key instead of a text.
        Platform::Log::Error(StringFormat::Format("Missing master text key: '{0}'", key));
        return StringFormat::Format(k_missingKeyFormat, key);
    }

    JsonValue LocalisedTextData::Serialize() const { return JsonValue(); }

    void LocalisedTextData::Deserialize(const JsonValue& data) { DeserializeTexts(data[k_textKey]); }

    void LocalisedTextData::DeserializeTexts(const JsonValue& value)
    {
        // Cleared before the type check, so a value that is no object empties the category instead
        // of leaving its earlier texts.
        m_text.clear();
        const CoreFramework::Json::JsonDictionary* texts = value.TryObject();
        if (!texts) return;
        m_text.reserve(texts->Count());
        for (const auto& [key, value] : *texts)
            if (const std::string* text = value.TryString()) m_text.emplace(key, *text);
    }
}
