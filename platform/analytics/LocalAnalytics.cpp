#include "platform/analytics/LocalAnalytics.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <fstream>
#include <sstream>

namespace Platform
{
    namespace
    {
        std::string ValueText(const AnalyticsParameter& parameter)
        {
            if (const auto* text = std::get_if<std::string>(&parameter.value)) return "\"" + *text + "\"";
            if (const auto* integer = std::get_if<int64_t>(&parameter.value)) return std::to_string(*integer);
            std::ostringstream stream;
            stream << std::get<double>(parameter.value);
            return stream.str();
        }
    }

    std::string LocalAnalytics::Describe(const std::string& name, const std::vector<AnalyticsParameter>& parameters)
    {
        std::string line = name;
        for (const AnalyticsParameter& parameter : parameters) line += " " + parameter.key + "=" + ValueText(parameter);
        return line;
    }

    void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters)
    {
        m_events.push_back({name, parameters});
        Record("LogEvent " + Describe(name, parameters));
    }

    void LocalAnalytics::SetCurrentScreen(const std::string& screenName, const std::string& screenClass)
    {
        m_screenName = screenName;
        m_screenClass = screenClass;
        Record("SetCurrentScreen " + screenName + " " + screenClass);
    }

    void LocalAnalytics::SetUserId(const std::string& userId)
    {
        m_userId = userId;
        Record("SetUserId " + userId);
    }

    void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value)
    {
        m_userProperties[name] = value;
        Record("SetUserProperty " + name + "=" + value);
    }

    std::vector<LocalAnalytics::LoggedEvent> LocalAnalytics::EventsNamed(const std::string& name) const
    {
        std::vector<LoggedEvent> named;
        for (const LoggedEvent& event : m_events)
            if (event.name == name) named.push_back(event);
        return named;
    }

    void LocalAnalytics::Record(const std::string& line)
    {
        Log::Info("Analytics: " + line);
        if (Application::DataFolder().empty()) return;
        std::ofstream(Application::DataFolder() + "/" + k_recordFileName, std::ios::app) << line << '\n';
    }
}
