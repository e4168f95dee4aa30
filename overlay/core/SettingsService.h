#pragma once

#include "framework/core/Service.h"
#include "framework/data/JsonValue.h"
#include "platform/core/Event.h"

#include <memory>
#include <string>

namespace CoreFramework
{
    class ResourceDownloaderService;
}

namespace DazudodarUvevoro
{
    class AdService;

    // The game's remote settings: one downloadable JSON object named after
    // the game id, read again after every master manifest. This class reads
    // the framework's keys and hands the whole object to the game's subclass,
    // which reads its own tuning keys beside them. Until a file has been read
    // every setting keeps its built-in default; a key the file leaves out, or
    // gives in a form that cannot be read, keeps its current value.
    //
    // A lookup of SettingsService finds the game's subclass.
    //
    // Main thread only; the downloader answers on the main thread.
    class SettingsService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(SettingsService, "DazudodarUvevoro.SettingsService")

        static constexpr const char* k_settingsFileIDFormat = "GameSettingsData/{0}.json";
        static constexpr const char* k_keyFacebookInvitesEnabled = "FacebookInvitesEnabled";
        static constexpr const char* k_keyFriendCachingHours = "FriendCachingHours";
        static constexpr const char* k_keyVideoAdSpacing = "VideoAdSpacing";
        static constexpr const char* k_keyDisableAdAfterPurchase = "DisableAdAfterPurchase";

        // After every read of the file, whether an object arrived or not; never cleared.
        Platform::Event<> OnSettingsLoaded;

        SettingsService();
        ~SettingsService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<SettingsService>(); }

        // A file has been read (its request has answered at least once).
        bool IsLoaded() const { return m_loaded; }
        void SetLoaded(bool loaded) { m_loaded = loaded; }
        // Whether invites through the social network are offered.
        bool FacebookInvitesEnabled() const { return m_facebookInvitesEnabled; }
        void SetFacebookInvitesEnabled(bool enabled) { m_facebookInvitesEnabled = enabled; }
        // How long the friends service keeps fetched profiles; it reads this once, when it starts.
        int FriendCachingHours() const { return m_friendCachingHours; }
        void SetFriendCachingHours(int hours) { m_friendCachingHours = hours; }
        // Copied into the ad service after every read.
        int VideoAdSpacing() const { return m_videoAdSpacing; }
        void SetVideoAdSpacing(int spacing) { m_videoAdSpacing = spacing; }
        // Whether a purchase turns the ads off; a boolean, or its text ("true", "false").
        bool DisableAdsAfterPurchase() const { return m_disableAdsAfterPurchase; }
        void SetDisableAdsAfterPurchase(bool disable) { m_disableAdsAfterPurchase = disable; }

        // "GameSettingsData/<game id>.json", once the service has started.
        const std::string& GetSettingsFileID() const { return m_settingsFileID; }

        // Reads the framework keys present in the object, then hands the
        // spacing to the ad service when there is one.
        void LoadFrameworkSettings(const CoreFramework::Json::JsonDictionary& jsonData);

    protected:
        // The game's reader: the whole settings object, after the framework
        // keys; it replaces each of its settings whose key is present.
        virtual void LoadSettings(const CoreFramework::Json::JsonDictionary& jsonData) = 0;

        bool m_loaded = false;
        bool m_facebookInvitesEnabled = true;
        int m_friendCachingHours = 48;
        int m_videoAdSpacing = 0;
        bool m_disableAdsAfterPurchase = false;
        AdService* m_adService = nullptr;
        CoreFramework::ResourceDownloaderService* m_resourceDownloaderService = nullptr;

    private:
        void RequestSettings();
        void OnSettingsFile(const CoreFramework::Json::JsonDictionary* jsonData);

        std::string m_settingsFileID;
        // Lets a request still pending tell that the service is gone.
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    };
}
