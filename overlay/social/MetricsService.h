#pragma once

#include "framework/core/Service.h"

#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    // Analytics names the online core logs.
    struct MetricsIdentifiers
    {
        static constexpr const char* k_eventTutorialDone = "tutorial_complete";
        static constexpr const char* k_eventSource = "source";
        static constexpr const char* k_eventSink = "sink";
        static constexpr const char* k_valueConversion = "conversion";
    };

    // The analytics service, as far as the online core uses it: plain events
    // and the resource events of credits and achievement points. Events are
    // logged and kept in order for whoever inspects the run.
    class MetricsService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(MetricsService, "DazudodarUvevoro.MetricsService")

        virtual void LogEvent(const std::string& eventName);
        // The resource event "source" of "credits".
        virtual void LogSourceCreditsEvent(int amount, const std::string& itemType, const std::string& itemID);
        // The resource event "sink" of "AP".
        virtual void LogSinkAPEvent(int amount, const std::string& itemType, const std::string& itemID);

        const std::vector<std::string>& LoggedEvents() const { return m_loggedEvents; }

    protected:
        std::vector<std::string> m_loggedEvents;
    };
}
