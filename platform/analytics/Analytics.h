#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Platform
{
    // One typed parameter of an analytics event.
    struct AnalyticsParameter
    {
        std::string key;
        std::variant<std::string, int64_t, double> value;

        bool operator==(const AnalyticsParameter&) const = default;
    };

    // The analytics platform, as the game reaches it: events by name with
    // typed parameters, the current screen, the user identifier and user
    // properties. Nothing answers; nothing fails. Main thread only.
    class Analytics
    {
    public:
        // The platform's predefined campaign-details event and its affiliation parameter.
        static constexpr const char* k_eventCampaignDetails = "campaign_details";
        static constexpr const char* k_parameterAffiliation = "aclid";

        virtual ~Analytics() = default;

        virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;
        virtual void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) = 0;
        virtual void SetUserId(const std::string& userId) = 0;
        virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;

        // The platform the program talks to; made on first use (LocalAnalytics).
        static Analytics& Instance();
        // Installs one (tests); null removes it.
        static void Install(std::unique_ptr<Analytics> analytics);
    };
}
