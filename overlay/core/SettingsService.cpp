#include "overlay/core/SettingsService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "framework/util/StringFormat.h"
#include "overlay/core/GameSettings.h"
#include "overlay/social/AdService.h"
#include "platform/core/Log.h"

#include <exception>

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;
    using CoreFramework::ResourceDownloaderService;
    using Json::JsonDictionary;
    using Json::JsonValue;
    using Json::JsonWrapper;

    namespace
    {
        // One key of the file: a value of the wrong kind leaves the setting
        // as it was, so one bad key cannot undo the others.
        template <class T, class Read>
        void ReadSetting(const JsonDictionary& data, const char* key, T& setting, Read read)
        {
            // A member stored as null counts as absent, as everywhere in the JSON layer.
            const JsonValue* value = data.Find(key);
            if (!value || value->IsNull()) return;
            try
            {
                setting = read(*value);
            }
            catch (const Json::JsonException& e)
            {
                Platform::Log::Warning(std::string("Remote setting ") + key + " kept its value: " + e.what());
            }
        }
    }

    SettingsService::SettingsService() = default;
    SettingsService::~SettingsService() { *m_alive = false; }

    void SettingsService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        // The ad service exists only when the build enables ads.
        if (services && services->HasService<AdService>()) m_adService = services->GetService<AdService>();
        const GameSettings* settings = GameSettings::Instance();
        m_settingsFileID = CoreFramework::StringFormat::Format(k_settingsFileIDFormat, settings ? settings->m_gameID : std::string());
        if (services && services->HasService<ResourceDownloaderService>())
            m_resourceDownloaderService = services->GetService<ResourceDownloaderService>();
        if (m_resourceDownloaderService) m_resourceDownloaderService->OnMasterManifestUpdated.Add(this, &SettingsService::RequestSettings);
    }

    void SettingsService::OnUnregister()
    {
        *m_alive = false;
        if (m_resourceDownloaderService) m_resourceDownloaderService->OnMasterManifestUpdated.Remove(this, &SettingsService::RequestSettings);
        m_resourceDownloaderService = nullptr;
        m_adService = nullptr;
    }

    void SettingsService::RequestSettings()
    {
        // A game without a settings file keeps its defaults and never reports loaded.
        if (!m_resourceDownloaderService || !m_resourceDownloaderService->HasResourceID(m_settingsFileID)) return;
        std::weak_ptr<bool> alive = m_alive;
        m_resourceDownloaderService->RequestJsonDictionary(m_settingsFileID, [this, alive](const JsonDictionary* jsonData) {
            auto living = alive.lock();
            if (living && *living) OnSettingsFile(jsonData);
        });
    }

    void SettingsService::OnSettingsFile(const JsonDictionary* jsonData)
    {
        if (jsonData)
        {
            LoadFrameworkSettings(*jsonData);
            // The game's reader runs inside the downloader's answer: what it
            // throws ends its own reading, not the answer.
            try
            {
                LoadSettings(*jsonData);
            }
            catch (const std::exception& e)
            {
                Platform::Log::Error("Cannot read the game's remote settings: " + std::string(e.what()));
            }
            catch (...)
            {
                Platform::Log::Error("Cannot read the game's remote settings");
            }
        }
        m_loaded = true;
        OnSettingsLoaded.Invoke();
    }

    void SettingsService::LoadFrameworkSettings(const JsonDictionary& jsonData)
    {
        ReadSetting(jsonData, k_keyFacebookInvitesEnabled, m_facebookInvitesEnabled, [](const JsonValue& v) { return JsonWrapper::AsBool(v); });
        ReadSetting(jsonData, k_keyFriendCachingHours, m_friendCachingHours, [](const JsonValue& v) { return JsonWrapper::AsInt(v); });
        ReadSetting(jsonData, k_keyVideoAdSpacing, m_videoAdSpacing, [](const JsonValue& v) { return JsonWrapper::AsInt(v); });
        // A boolean, or its text: "true" or "false" in any letter case.
        ReadSetting(jsonData, k_keyDisableAdAfterPurchase, m_disableAdsAfterPurchase, [&jsonData](const JsonValue& v) {
            return v.IsString() ? JsonWrapper::GetValueOrAssert<bool>(jsonData, k_keyDisableAdAfterPurchase) : JsonWrapper::AsBool(v);
        });
        if (m_adService) m_adService->SetAdSpacing(m_videoAdSpacing);
    }
}
