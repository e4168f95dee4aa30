/*
 * Answers two questions from the same title data: whether the installed version may go on running,
 * and which terms version is current. Both checks read through the server data service and answer
 * by callback, at once when there is no such service. CheckVersion passes the data to Evaluate,
 * which compares the list for this device's platform with the version taken from the game settings
 * at initialisation. A read that fails gives NoVersionFound or the default terms version.
 */
#include "overlay/core/VersionControlService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonWrapper.h"
#include "framework/util/DeviceUtils.h"
#include "overlay/core/ServerDataService.h"
#include "platform/core/Log.h"

#include <tuple>

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;

    std::string_view ToString(VersionCheckResult result)
    {
        switch (result)
        {
        case VersionCheckResult::NoVersionFound: return "NoVersionFound";
        case VersionCheckResult::UpdateSuggested: return "UpdateSuggested";
        case VersionCheckResult::UpdateNeeded: return "UpdateNeeded";
        case VersionCheckResult::NoUpdateAvailable: return "NoUpdateAvailable";
        }
        // Reached only by a value outside the enumerators, such as one cast from an integer.
        return "Unknown";
    }

    VersionControlService::VersionControlService() = default;
    VersionControlService::~VersionControlService() = default;

    void VersionControlService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<ServerDataService>()) m_serverDataService = services->GetService<ServerDataService>();
        // Without settings m_currentVersion stays empty, and Evaluate then answers NoVersionFound
        // whatever the list holds.
        if (GameSettings* settings = GameSettings::Instance())
        {
            m_currentVersion = settings->GetCurrentVersion();
            m_storeURL = settings->GetStoreURL();
        }
    }

    void VersionControlService::OnUnregister()
    {
        // A version check whose data arrives after this ends without calling its callback, because
        // Evaluate would read members. The failure handlers and the terms check use no member and
        // still answer.
        m_alive.reset();
        m_serverDataService = nullptr;
    }

    std::string VersionControlService::GetPlatformKey() { return CoreFramework::DeviceUtils::IsKindle() ? k_keyPlatformAmazon : k_keyPlatformAndroid; }

    int VersionControlService::Compare(const Version& a, const Version& b)
    {
        // Ties references to the four parts, which compare from left to right: 1.10.0 against
        // 1.9.5 is settled by 10 over 9, and the build is not looked at.
        auto parts = [](const Version& v) { return std::tie(v.m_major, v.m_minor, v.m_build, v.m_revision); };
        if (parts(a) < parts(b)) return -1;
        return parts(b) < parts(a) ? 1 : 0;
    }

    void VersionControlService::CheckVersion(VersionCallback callback)
    {
        if (!m_serverDataService)
        {
            if (callback) callback(VersionCheckResult::NoVersionFound);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_serverDataService->RetrieveTitleData(
            k_keyVersions,
            [this, alive, callback](const Json::JsonDictionary* versions) {
                if (alive.expired()) return;
                VersionCheckResult result = Evaluate(versions);
                if (callback) callback(result);
            },
            [callback] {
                if (callback) callback(VersionCheckResult::NoVersionFound);
            });
    }

    VersionCheckResult VersionControlService::Evaluate(const Json::JsonDictionary* versions) const
    {
        if (!m_currentVersion)
        {
            Platform::Log::Warning("The installed version is unknown: no version check");
            return VersionCheckResult::NoVersionFound;
        }
        bool newer = false;
        bool listed = false;
        // Missing data, a missing platform key or a value that is no array leaves both flags
        // false, which ends in NoUpdateAvailable.
        const Json::JsonValue* list = versions ? versions->Find(GetPlatformKey()) : nullptr;
        if (const Json::JsonArray* entries = list ? list->TryArray() : nullptr)
        {
            for (const Json::JsonValue& entry : *entries)
            {
                const std::string* text = entry.TryString();
                std::optional<Version> version = text ? GameSettings::ParseVersion(*text) : std::nullopt;
                if (!version)
                {
                    // The operators write the list; an entry that is no version allows nothing.
                    Platform::Log::Warning("The version list holds an entry that is not a version: " + Json::JsonWrapper::Serialize(entry));
                    continue;
                }
                // Positive when the entry is newer than the installed version. Older entries set
                // neither flag, so they have no effect on the result.
                const int order = Compare(*version, *m_currentVersion);
                if (order > 0) newer = true;
                if (order == 0) listed = true;
            }
        }
        // With 1.2.0 installed, a list of 1.2.0 and 1.3.0 suggests the update, and 1.3.0 alone
        // demands it. A list of just 1.1.0 gives NoUpdateAvailable: being unlisted matters only
        // when something newer is listed.
        if (!newer) return VersionCheckResult::NoUpdateAvailable;
        return listed ? VersionCheckResult::UpdateSuggested : VersionCheckResult::UpdateNeeded;
    }

    void VersionControlService::CheckLegalVersion(TermsCallback callback)
    {
        if (!m_serverDataService)
        {
            if (callback) callback(k_defaultTermsVersion);
            return;
        }
        m_serverDataService->RetrieveTitleData(
            k_keyVersions,
            [callback](const Json::JsonDictionary* versions) {
                // Stays at the default when the data or the key is absent. A value that is present
                // but unreadable gives 0 instead, so callers can tell the two apart: the text "3"
                // gives 3, a bare number 3 gives 0.
                int termsVersion = k_defaultTermsVersion;
                if (const Json::JsonValue* value = versions ? versions->Find(k_keyLegal) : nullptr)
                {
                    const std::string* text = value->TryString();
                    std::optional<int32_t> parsed = text ? Json::JsonWrapper::ParseInt32(*text) : std::nullopt;
                    termsVersion = parsed.value_or(0);
                    if (!parsed)
                        Platform::Log::Warning("The terms version \"" + std::string(k_keyLegal) + "\" is not a text holding a whole number: " +
                                               Json::JsonWrapper::Serialize(*value) + "; read as 0");
                }
                if (callback) callback(termsVersion);
            },
            [callback] {
                if (callback) callback(k_defaultTermsVersion);
            });
    }
}
