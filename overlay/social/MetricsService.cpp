#include "overlay/social/MetricsService.h"

#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    void MetricsService::LogEvent(const std::string& eventName)
    {
        m_loggedEvents.push_back(eventName);
        Platform::Log::Info("Analytics: " + eventName);
    }

    void MetricsService::LogSourceCreditsEvent(int amount, const std::string& itemType, const std::string& itemID)
    {
        LogEvent(std::string(MetricsIdentifiers::k_eventSource) + " credits " + std::to_string(amount) + " " + itemType + " " + itemID);
    }

    void MetricsService::LogSinkAPEvent(int amount, const std::string& itemType, const std::string& itemID)
    {
        LogEvent(std::string(MetricsIdentifiers::k_eventSink) + " AP " + std::to_string(amount) + " " + itemType + " " + itemID);
    }
}
