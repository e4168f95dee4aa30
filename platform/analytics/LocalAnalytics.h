#pragma once

#include "platform/analytics/Analytics.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    // The analytics stand-in: it keeps what it is told, logs it and appends it
    // to the file k_recordFileName in the data folder as JSON lines, one call
    // each, with every parameter's type kept:
    //
    //     {"Call":"LogEvent","Name":"level_end","Parameters":[{"Key":"level","Text":"Hive"},{"Key":"score","Integer":12}]}
    //     {"Call":"SetUserId","Value":"A1B2"}
    //     {"Call":"SetUserProperty","Name":"Platform","Value":"Linux"}
    //     {"Call":"SetCurrentScreen","Name":"Park","Value":"ParkScene"}
    //
    // ReadRecord reads such a file back, so that a run can be checked after it ended.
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

        // One line of the record file.
        struct RecordedCall
        {
            std::string call;
            std::string name;
            std::string value;
            std::vector<AnalyticsParameter> parameters;
        };

        // "name key=value key=value", as the log writes an event.
        static std::string Describe(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
        // The calls of a record file in order; a line that is no call (a
        // line cut short by a crash) is skipped. Empty when there is no file.
        static std::vector<RecordedCall> ReadRecord(const std::string& path);
        // The record file of the data folder.
        static std::string RecordPath();

    private:
        void Record(const std::string& logLine, const RecordedCall& call);

        std::vector<LoggedEvent> m_events;
        std::optional<std::string> m_userId;
        std::map<std::string, std::string> m_userProperties;
        std::string m_screenName;
        std::string m_screenClass;
    };
}
