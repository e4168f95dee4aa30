#pragma once

#include "framework/core/Service.h"
#include "overlay/core/GameSettings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace DazudodarUvevoro
{
    class ServerDataService;

    enum class VersionCheckResult
    {
        NoVersionFound = 0,
        UpdateSuggested = 1,
        UpdateNeeded = 2,
        NoUpdateAvailable = 3,
    };

    // Reads the back-end's title data "Versions": under each platform key
    // the versions still allowed to run, and under "LegalTerms" the current
    // terms version, a JSON string holding a decimal integer. It tells
    // whether the installed version may run, should or must be updated.
    //
    // Main thread only.
    class VersionControlService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(VersionControlService, "DazudodarUvevoro.VersionControlService")

        using VersionCallback = std::function<void(VersionCheckResult)>;
        using TermsCallback = std::function<void(int termsVersion)>;
        using Version = GameSettings::Version;

        static constexpr const char* k_keyVersions = "Versions";
        static constexpr const char* k_keyPlatformAndroid = "Android";
        static constexpr const char* k_keyPlatformAmazon = "Amazon";
        static constexpr const char* k_keyPlatformiOS = "iOS";
        static constexpr const char* k_keyLegal = "LegalTerms";
        static constexpr int k_defaultTermsVersion = 1;

        VersionControlService();
        ~VersionControlService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        void CheckVersion(VersionCallback callback);
        // The current terms version: 1 when it cannot be read or is not
        // given, 0 for a value that is not a text holding a decimal integer.
        void CheckLegalVersion(TermsCallback callback);
        // "Amazon" on an Amazon device, else "Android".
        static std::string GetPlatformKey();

        // By major, minor, build, revision; a part not given counts below 0.
        static int Compare(const Version& a, const Version& b);

        const std::string& StoreURL() const { return m_storeURL; }
        const std::optional<Version>& CurrentVersion() const { return m_currentVersion; }

    private:
        VersionCheckResult Evaluate(const CoreFramework::Json::JsonDictionary* versions) const;

        ServerDataService* m_serverDataService = nullptr;
        std::string m_storeURL;
        std::optional<Version> m_currentVersion;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };

    std::string_view ToString(VersionCheckResult result);
}
