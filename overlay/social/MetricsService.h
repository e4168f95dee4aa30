#pragma once

#include "framework/core/Service.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CoreFramework
{
    class CurrencyItem;
}

namespace DazudodarUvevoro
{
    class ConnectionService;
    class LoginService;

    // The game's door to the analytics platform: named events with typed
    // parameters, the current screen, and, each time the connection flow is
    // done, the user identity (the player id, only with consent to
    // personalised ads) and the user properties "Platform" and, in a debug
    // build, "Debug". Events never wait for anything and never fail.
    //
    // Main thread only.
    class MetricsService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(MetricsService, "DazudodarUvevoro.MetricsService")

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        void LogEvent(const std::string& eventID);
        void LogEvent(const std::string& eventID, const std::string& key, const std::string& value);
        void LogEvent(const std::string& eventID, const std::string& key, const char* value);
        void LogEvent(const std::string& eventID, const std::string& key, int32_t value);
        void LogEvent(const std::string& eventID, const std::string& key, float value);
        void LogEvent(const std::string& eventID, const std::string& key, double value);
        void LogEvent(const std::string& eventID, const MetricsParam& parameter);
        void LogEvent(const std::string& eventID, const std::vector<MetricsParam>& parameters);
        // "currency" and "quantity" of the item.
        void LogEvent(const std::string& eventID, const CoreFramework::CurrencyItem& currencyItem);
        // "item_id", then "currency" and "quantity".
        void LogEvent(const std::string& eventID, const std::string& itemID, const CoreFramework::CurrencyItem& currencyItem);

        // "currency", "quantity", "item_category" and "item_id".
        void LogResourceEvent(const std::string& eventID, const std::string& currencyID, int32_t amount, const std::string& itemType,
                              const std::string& itemID);
        void LogSourceEvent(const std::string& currencyID, int32_t amount, const std::string& itemType, const std::string& itemID);
        void LogSinkEvent(const std::string& currencyID, int32_t amount, const std::string& itemType, const std::string& itemID);
        void LogSourceCreditsEvent(int32_t amount, const std::string& itemType, const std::string& itemID);
        void LogSinkCreditsEvent(int32_t amount, const std::string& itemType, const std::string& itemID);
        void LogSourceAPEvent(int32_t amount, const std::string& itemType, const std::string& itemID);
        void LogSinkAPEvent(int32_t amount, const std::string& itemType, const std::string& itemID);

        // "level_start", "level_end", "level_fail" with "level", and "score" unless it is 0.
        void LogProgressStartEvent(const std::string& levelID, int32_t score = 0);
        void LogProgressCompleteEvent(const std::string& levelID, int32_t score = 0);
        void LogProgressFailEvent(const std::string& levelID, int32_t score = 0);

        // The names of the latest events this service logged, oldest first
        // (at most k_keptEventNames), for whoever inspects the run.
        const std::vector<std::string>& LoggedEvents() const { return m_loggedEvents; }
        static constexpr size_t k_keptEventNames = 256;

        void ChangeScreen(const std::string& screenName, const std::string& screenClass);
        void SetScreen(const std::string& screenName, const std::string& screenClass);
        // How the player was acquired, from an incoming link's channel; an
        // empty channel reports nothing.
        void SetAcquisitionType(const std::string& channel);

    private:
        void OnConnected();
        void LogProgressEvent(const char* eventID, const std::string& levelID, int32_t score);

        void Log(const std::string& eventID, const std::vector<MetricsParam>& parameters);

        LoginService* m_loginService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        std::vector<std::string> m_loggedEvents;
    };
}
