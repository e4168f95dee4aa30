/*
 * Turns the game's calls into calls on the analytics singleton. The many LogEvent overloads and
 * the source, sink and progress helpers only build a parameter list; they all end in Log, which
 * sends the event and then records its name in a bounded history. Identity takes a separate path:
 * OnCompleteInitialisation subscribes to the connection service, and OnConnected sets the user id
 * and properties whenever a connection is established. Logging uses neither service pointer, so it
 * works before a connection and without either service.
 */
#include "overlay/social/MetricsService.h"

#include "framework/core/Director.h"
#include "framework/data/CurrencyItem.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/GameSettings.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Application.h"
#include "platform/device/DeviceStore.h"

namespace DazudodarUvevoro
{
    namespace
    {
        // The legal service's record of the player's consent to personalised ads.
        constexpr const char* k_keyAdOptIn = "AdOptIn";

        // Unwraps each MetricsParam into the platform's own type, keeping the order. An empty list
        // gives an empty list.
        std::vector<Platform::AnalyticsParameter> ToPlatform(const std::vector<MetricsParam>& parameters)
        {
            std::vector<Platform::AnalyticsParameter> converted;
            converted.reserve(parameters.size());
            for (const MetricsParam& parameter : parameters) converted.push_back(parameter.m_parameter);
            return converted;
        }
    }

    // Both services are optional. Without a login service no user id is set; without a connection
    // service the method stops early, so OnConnected does not run and no user property is set
    // either.
    void MetricsService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<LoginService>()) m_loginService = services->GetService<LoginService>();
        if (services && services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        if (!m_connectionService) return;
        // Every time the flow is done, not once: after an account switch the
        // flow runs again, and the identity must be the new player's.
        m_connectionService->OnConnectionEstablished.Add(this, &MetricsService::OnConnected);
        // Covers a connection made before this service subscribed, which would otherwise leave the
        // identity unset until the next one.
        if (m_connectionService->IsConnected()) OnConnected();
    }

    void MetricsService::OnUnregister()
    {
        // Has to come before the pointer is cleared: the subscription holds this object, and a
        // later connection would call into a service that is no longer registered.
        if (m_connectionService) m_connectionService->OnConnectionEstablished.Remove(this, &MetricsService::OnConnected);
        m_connectionService = nullptr;
        m_loginService = nullptr;
    }

    void MetricsService::OnConnected()
    {
        Platform::Analytics& analytics = Platform::Analytics::Instance();
        // Read again on each connection, so a changed answer counts from the next one. Only a
        // stored 1 is consent; a missing entry reads as 0, which means no.
        const bool personalisedAds = Platform::DeviceStore::GetInt(k_keyAdOptIn, 0) == 1;
        if (personalisedAds && m_loginService) analytics.SetUserId(m_loginService->GetPlayFabID());
        analytics.SetUserProperty(MetricsIdentifiers::k_propertyPlatform, Platform::Application::PlatformName());
        const GameSettings* settings = GameSettings::Instance();
        // Missing settings count as a build that is not a debug build.
        if (settings && settings->m_debugBuild) analytics.SetUserProperty(MetricsIdentifiers::k_propertyDebug, MetricsIdentifiers::k_valueTrue);
    }

    // The single exit for events. The history is written here and nowhere else, so an event sent
    // to the platform by another route would not show up in LoggedEvents.
    void MetricsService::Log(const std::string& eventID, const std::vector<MetricsParam>& parameters)
    {
        Platform::Analytics::Instance().LogEvent(eventID, ToPlatform(parameters));
        // Making room before the push keeps the size within the limit: with 256 names held, the
        // oldest goes and the new one brings it back to 256. This shifts the vector, so iterators
        // and element references taken from LoggedEvents do not outlast the next event.
        if (m_loggedEvents.size() >= k_keptEventNames) m_loggedEvents.erase(m_loggedEvents.begin());
        m_loggedEvents.push_back(eventID);
    }

    void MetricsService::LogEvent(const std::string& eventID) { Log(eventID, {}); }

    void MetricsService::LogEvent(const std::string& eventID, const std::string& key, const std::string& value)
    {
        LogEvent(eventID, MetricsParam(key, value));
    }

    // Goes through the const char* form of MetricsParam, which turns a null value into empty text.
    // Building a std::string from null first would be undefined behaviour.
    void MetricsService::LogEvent(const std::string& eventID, const std::string& key, const char* value) { LogEvent(eventID, MetricsParam(key, value)); }

    // A bool also lands here by promotion and is sent as 1 or 0. An int64_t does not compile with
    // these overloads, because its conversions to int32_t, float and double rank equally; wrap it
    // in a MetricsParam instead.
    void MetricsService::LogEvent(const std::string& eventID, const std::string& key, int32_t value) { LogEvent(eventID, MetricsParam(key, value)); }

    void MetricsService::LogEvent(const std::string& eventID, const std::string& key, float value) { LogEvent(eventID, MetricsParam(key, value)); }

    void MetricsService::LogEvent(const std::string& eventID, const std::string& key, double value) { LogEvent(eventID, MetricsParam(key, value)); }

    void MetricsService::LogEvent(const std::string& eventID, const MetricsParam& parameter) { Log(eventID, {parameter}); }

    void MetricsService::LogEvent(const std::string& eventID, const std::vector<MetricsParam>& parameters) { Log(eventID, parameters); }

    void MetricsService::LogEvent(const std::string& eventID, const CoreFramework::CurrencyItem& currencyItem)
    {
        // Naming the vector type settles which overload is meant; a bare brace list would be tried
        // against the others as well.
        LogEvent(eventID, std::vector<MetricsParam>{{MetricsIdentifiers::k_keyCurrency, currencyItem.m_currencyID},
                                                    {MetricsIdentifiers::k_keyAmount, currencyItem.m_value}});
    }

    void MetricsService::LogEvent(const std::string& eventID, const std::string& itemID, const CoreFramework::CurrencyItem& currencyItem)
    {
        LogEvent(eventID, std::vector<MetricsParam>{{MetricsIdentifiers::k_keyItemID, itemID},
                                                    {MetricsIdentifiers::k_keyCurrency, currencyItem.m_currencyID},
                                                    {MetricsIdentifiers::k_keyAmount, currencyItem.m_value}});
    }

    // The common form of source and sink events. The amount goes out as given, without a check of
    // its sign, since the event name carries the direction.
    void MetricsService::LogResourceEvent(const std::string& eventID, const std::string& currencyID, int32_t amount, const std::string& itemType,
                                          const std::string& itemID)
    {
        LogEvent(eventID, std::vector<MetricsParam>{{MetricsIdentifiers::k_keyCurrency, currencyID},
                                                    {MetricsIdentifiers::k_keyAmount, amount},
                                                    {MetricsIdentifiers::k_keyItemType, itemType},
                                                    {MetricsIdentifiers::k_keyItemID, itemID}});
    }

    void MetricsService::LogSourceEvent(const std::string& currencyID, int32_t amount, const std::string& itemType, const std::string& itemID)
    {
        LogResourceEvent(MetricsIdentifiers::k_eventSource, currencyID, amount, itemType, itemID);
    }

    void MetricsService::LogSinkEvent(const std::string& currencyID, int32_t amount, const std::string& itemType, const std::string& itemID)
    {
        LogResourceEvent(MetricsIdentifiers::k_eventSink, currencyID, amount, itemType, itemID);
    }

    // Fixes the currency and passes on. LogSourceCreditsEvent(50, "reward", "daily") becomes the
    // event "source" with currency "credits", quantity 50, item_category "reward" and item_id
    // "daily".
    void MetricsService::LogSourceCreditsEvent(int32_t amount, const std::string& itemType, const std::string& itemID)
    {
        LogSourceEvent("credits", amount, itemType, itemID);
    }

    void MetricsService::LogSinkCreditsEvent(int32_t amount, const std::string& itemType, const std::string& itemID)
    {
        LogSinkEvent("credits", amount, itemType, itemID);
    }

    // Same chain as for credits, with the currency id "AP".
    void MetricsService::LogSourceAPEvent(int32_t amount, const std::string& itemType, const std::string& itemID)
    {
        LogSourceEvent("AP", amount, itemType, itemID);
    }

    void MetricsService::LogSinkAPEvent(int32_t amount, const std::string& itemType, const std::string& itemID) { LogSinkEvent("AP", amount, itemType, itemID); }

    void MetricsService::LogProgressEvent(const char* eventID, const std::string& levelID, int32_t score)
    {
        std::vector<MetricsParam> parameters{{MetricsIdentifiers::k_keyLevel, levelID}};
        // Level "L3" with score 120 sends both parameters; with score 0 it sends the level alone.
        // A negative score is sent.
        if (score != 0) parameters.emplace_back(MetricsIdentifiers::k_keyScore, score);
        LogEvent(eventID, parameters);
    }

    void MetricsService::LogProgressStartEvent(const std::string& levelID, int32_t score) { LogProgressEvent(MetricsIdentifiers::k_eventLevelStart, levelID, score); }

    void MetricsService::LogProgressCompleteEvent(const std::string& levelID, int32_t score) { LogProgressEvent(MetricsIdentifiers::k_eventLevelEnd, levelID, score); }

    void MetricsService::LogProgressFailEvent(const std::string& levelID, int32_t score) { LogProgressEvent(MetricsIdentifiers::k_eventLevelFail, levelID, score); }

    // A screen change is not an event: it bypasses Log and leaves no name in LoggedEvents.
    void MetricsService::ChangeScreen(const std::string& screenName, const std::string& screenClass)
    {
        Platform::Analytics::Instance().SetCurrentScreen(screenName, screenClass);
    }

    void MetricsService::SetScreen(const std::string& screenName, const std::string& screenClass) { ChangeScreen(screenName, screenClass); }

    void MetricsService::SetAcquisitionType(const std::string& channel)
    {
        if (channel.empty()) return;
        const auto& channels = MetricsIdentifiers::k_channelsToAcquisition();
        auto mapped = channels.find(channel);
        // "YouTube" gives "GoogleAds", while a channel outside the table, say "Newsletter", stays
        // "Newsletter".
        const std::string acquisition = mapped == channels.end() ? channel : mapped->second;
        Log(Platform::Analytics::k_eventCampaignDetails, {{Platform::Analytics::k_parameterAffiliation, acquisition}});
    }
}
