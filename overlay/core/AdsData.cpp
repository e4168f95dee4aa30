/*
 * Converts the ad identifiers to and from a JSON object under the same five keys in both
 * directions. Read works on top of the current values, so defaults set beforehand survive missing
 * or unsuitable entries.
 */
#include "overlay/core/AdsData.h"

#include "framework/data/JsonWrapper.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;

    namespace
    {
        // Replaces the target only when the value is a text; a missing or null key is passed over
        // silently. If m_appID holds "x" and the data gives the number 5, "x" stays and a warning
        // is logged.
        void ReadText(const Json::JsonValue& data, const char* key, std::string& into, const std::string& where)
        {
            const Json::JsonValue& value = Json::JsonWrapper::GetValue(data, key);
            if (value.IsNull()) return;
            if (std::optional<std::string> text = value.IsString() ? Json::JsonWrapper::AsString(value) : std::nullopt) into = *text;
            else Platform::Log::Warning(where + ": \"" + key + "\" is not a text; kept " + into);
        }
    }

    void AdsData::Read(const Json::JsonValue& data, const std::string& where)
    {
        if (data.IsNull()) return;
        if (!data.IsObject())
        {
            Platform::Log::Warning(where + " is not an object; the ad data stay empty");
            return;
        }
        ReadText(data, "m_appID", m_appID, where);
        ReadText(data, "m_bannerUnitID", m_bannerUnitID, where);
        ReadText(data, "m_interstitialUnitID", m_interstitialUnitID, where);
        ReadText(data, "m_rewardedUnitID", m_rewardedUnitID, where);
        // The flag accepts only a true boolean: a 1 or the text "true" is warned about and leaves
        // it unchanged.
        const Json::JsonValue& child = Json::JsonWrapper::GetValue(data, "m_childDirected");
        if (child.IsBool()) m_childDirected = Json::JsonWrapper::AsBool(child);
        else if (!child.IsNull()) Platform::Log::Warning(where + ": \"m_childDirected\" is not a boolean");
    }

    // Writes empty identifiers as well, so reading the result back replaces every member.
    Json::JsonValue AdsData::Write() const
    {
        Json::JsonDictionary data = Json::JsonWrapper::CreateJsonDictionary();
        data.Set("m_appID", m_appID);
        data.Set("m_bannerUnitID", m_bannerUnitID);
        data.Set("m_interstitialUnitID", m_interstitialUnitID);
        data.Set("m_rewardedUnitID", m_rewardedUnitID);
        data.Set("m_childDirected", m_childDirected);
        return data;
    }
}
