#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/data/JsonValue.h"
#include "framework/util/IBuildSettings.h"
#include "overlay/core/AdsData.h"
#include "overlay/core/ui/PageType.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DazudodarUvevoro
{
    class GameData;

    // The build-time settings of the game: its id (also the back-end title
    // id), feature switches, links, the content manifests to fetch, the
    // overlay pages shown and the ad data. A packaged JSON record
    // ("GameSettings", else "GameSettings_Default"), read-only at run time;
    // a member it leaves out keeps its default. Settings that change without
    // a build live in the remote settings file instead.
    class GameSettings : public CoreFramework::IBuildSettings
    {
    public:
        static constexpr const char* k_settingsFile = "GameSettings";
        static constexpr const char* k_defaultSettings = "GameSettings_Default";
        static constexpr const char* k_titleManifestLive = "GameManifest";
        static constexpr const char* k_titleManifestSandbox = "GameManifestSandbox";
        static constexpr const char* k_publisherManifestLive = "MasterManifest";
        static constexpr const char* k_publisherManifestSandbox = "MasterManifestSandbox";
        // The maker's addresses a record starts with.
        static constexpr const char* k_defaultFacebookURL = "https://murro.example/community";
        static constexpr const char* k_defaultPrivacyURL = "https://murro.example/privacy";
        static constexpr const char* k_defaultSupportEmail = "support@murro.example";

        // Two to four numbers: major, minor, then build and revision (-1 when absent).
        struct Version
        {
            int m_major = 0;
            int m_minor = 0;
            int m_build = -1;
            int m_revision = -1;
            bool operator==(const Version&) const = default;
        };

        // The loaded record: "GameSettings", else "GameSettings_Default" when
        // that is missing or not a settings record; null when neither is
        // packaged (looked for again on the next call).
        static GameSettings* Instance();
        // Forgets the loaded record (tests change the packaged resources).
        static void ResetInstance();
        // A record from JSON text; null when the text is no JSON object.
        static std::unique_ptr<GameSettings> FromJson(std::string_view json, const std::string& source);
        // Every field of the packaged data with its value.
        CoreFramework::Json::JsonValue ToJson() const;

        // Fields, in their declared order.
        bool m_debugBuild = false;
        std::string m_gameID;
        bool m_googleEnabled = false;
        bool m_autoResolveAccountClash = false;
        std::string m_urlShare;
        // Where the share links' pictures are served from; only an https
        // address is used (anything else leaves the links without a picture).
        std::string m_shareImageHost;
        std::string m_urlFacebook = k_defaultFacebookURL;
        std::string m_urlPrivacy = k_defaultPrivacyURL;
        std::string m_emailSupport = k_defaultSupportEmail;
        std::string m_urlApple;
        std::string m_urlAmazon;
        std::string m_urlGoogle;
        // The hosts whose https addresses the catalogue's store buttons may
        // open; the catalogue is downloaded, so no other address is opened.
        std::vector<std::string> m_storeHosts;
        bool m_apConversionEnabled = true;
        bool m_checkPublisherManifestLive = false;
        bool m_checkPublisherManifestSandbox = true;
        bool m_checkTitleManifestLive = false;
        bool m_checkTitleManifestSandbox = true;
        bool m_profileDisplayed = true;
        bool m_gamesDisplayed = true;
        bool m_friendsDisplayed = true;
        bool m_achievementsDisplayed = true;
        bool m_leaderboardsDisplayed = false;
        bool m_leaderboardsEnabled = false;
        std::vector<std::string> m_leaderboardNames;
        bool m_multiplayerEnabled = false;
        bool m_requiresConnection = false;
        bool m_turnBasedChallenge = false;
        bool m_deepLinkingEnabled = false;
        CoreFramework::CurrencyItem m_referralReward{"premium", 10};
        bool m_adsEnabled = false;
        AdsData m_adsDataAndroid;
        AdsData m_adsDataiOS;

        const std::string& SupportEmail() const { return m_emailSupport; }
        const std::string& PrivacyURL() const override { return m_urlPrivacy; }
        const std::string& FacebookURL() const { return m_urlFacebook; }
        const std::string& ShareURL() const { return m_urlShare; }
        bool GoogleEnabled() const { return m_googleEnabled; }
        bool AutoResolveAccountClash() const { return m_autoResolveAccountClash; }
        bool APConversionEnabled() const { return m_apConversionEnabled; }
        bool LeaderboardsEnabled() const { return m_leaderboardsEnabled; }
        const std::vector<std::string>& LeaderboardNames() const { return m_leaderboardNames; }
        bool MultiplayerEnabled() const { return m_multiplayerEnabled; }
        bool RequiresConnection() const { return m_requiresConnection; }
        bool TurnBasedChallenge() const { return m_turnBasedChallenge; }
        bool DeepLinkingEnabled() const { return m_deepLinkingEnabled; }
        const CoreFramework::CurrencyItem& ReferralReward() const { return m_referralReward; }
        bool AdsEnabled() const { return m_adsEnabled; }

        // This game's entry (m_gameID) of the games catalogue, from the
        // metadata service's GameData loader, kept once found. Null, logged,
        // while the catalogue does not hold it; every such call looks again.
        const GameData* GetGameData();
        // Built once from the five page flags; later changes of the flags do not show.
        const std::map<PageType, bool>& GetPagesVisibility();
        bool IsPageVisible(PageType page);
        // The application's version, kept after the first call that could read it.
        std::optional<Version> GetCurrentVersion();
        static std::optional<Version> ParseVersion(std::string_view text);
        std::string GetStoreURL() const;
        const AdsData& GetAdsData() const { return m_adsDataAndroid; }
        // The sandbox key wins over the live one; empty for no manifest.
        std::string GetTitleManifestKey() const;
        std::string GetPublisherManifestKey() const;

    private:
        void Read(const CoreFramework::Json::JsonValue& data, const std::string& source);

        std::map<PageType, bool> m_visiblePages;
        std::optional<Version> m_currentVersion;
        std::shared_ptr<GameData> m_gameData;

        static std::unique_ptr<GameSettings> s_instance;
    };
}
