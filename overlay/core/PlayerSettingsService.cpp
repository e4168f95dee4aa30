/*
 * Holds the device's settings in memory and passes them through the savable helper, which is given
 * this object after initialisation and again on each change.
 */
#include "overlay/core/PlayerSettingsService.h"

#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"

namespace DazudodarUvevoro
{
    using CoreFramework::Json::JsonDictionary;
    using CoreFramework::Json::JsonValue;
    using CoreFramework::Json::JsonWrapper;

    void PlayerSettingsService::OnCompleteInitialisation() { CoreFramework::SavableExtension::RegisterCaching(this); }

    JsonValue PlayerSettingsService::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyGraphics, m_graphicsHigh);
        return data;
    }

    void PlayerSettingsService::Deserialize(const JsonValue& data)
    {
        m_graphicsHigh = JsonWrapper::AsBool(JsonWrapper::GetValueOrDefault(data, k_keyGraphics, true));
        // Marks the settings as read even when the key was absent and the default of high graphics
        // was taken.
        m_loaded = true;
    }

    void PlayerSettingsService::SetGraphicsHigh(bool graphicsHigh)
    {
        m_graphicsHigh = graphicsHigh;
        CoreFramework::SavableExtension::Save(this);
    }
}
