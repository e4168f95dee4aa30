#pragma once

#include "platform/analytics/Analytics.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    // The analytics stand-in: it keeps what it is told, logs it and appends it
    // to the file k_recordFileName in the data folder, one line each.
    class LocalAnalytics : public Analytics
    {
    public:
        static constexpr const char* k_recordFileName = "analytics.log";

        struct LoggedEvent
        {
            std::string name;
            std::vector<AnalyticsParameter> parameters;
        };

        void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) override;
        void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) override;
        void SetUserId(const std::string& userId) override;
        void SetUserProperty(const std::string& name, const std::string& value) override;

        // --- what was told, for tests ---
        const std::vector<LoggedEvent>& Events() const { return m_events; }
        // The events of that name, oldest first.
        std::vector<LoggedEvent> EventsNamed(const std::string& name) const;
        // None until an identifier was set.
        const std::optional<std::string>& UserId() const { return m_userId; }
        const std::map<std::string, std::string>& UserProperties() const { return m_userProperties; }
        const std::string& ScreenName() const { return m_screenName; }
        const std::string& ScreenClass() const { return m_screenClass; }

        // "name key=value key=value", as the record file writes an event.
        static std::string Describe(const std::string& name, const std::vector<AnalyticsParameter>& parameters);

    private:
        void Record(const std::string& line);

        std::vector<LoggedEvent> m_events;
        std::optional<std::string> m_userId;
        std::map<std::string, std::string> m_userProperties;
        std::string m_screenName;
        std::string m_screenClass;
    };
}
