#pragma once

#include "overlay/social/AchievementService.h"

#include <cstdint>
#include <string>

namespace Murro
{
    // The park's reports to the achievement service. The service is
    // optional (a build or a test may run without it) and the park never
    // waits for it; a report it cannot take is dropped. The calls are
    // resolved against what the service offers, so the rules report as soon
    // as it counts events, without depending on it before.
    class AchievementReports
    {
    public:
        AchievementReports() = delete;

        static void LogEvent(DazudodarUvevoro::AchievementService* service, const std::string& eventID, int32_t repetitions = 1)
        {
            LogEventOn(service, eventID, repetitions);
        }

        static void LogEventWithValue(DazudodarUvevoro::AchievementService* service, const std::string& eventID, int32_t value,
                                      int32_t repetitions = 1)
        {
            LogEventWithValueOn(service, eventID, value, repetitions);
        }

    private:
        template <class Service>
        static void LogEventOn(Service* service, const std::string& eventID, int32_t repetitions)
        {
            if constexpr (requires { service->LogEvent(eventID, repetitions); })
            {
                if (service) service->LogEvent(eventID, repetitions);
            }
        }

        template <class Service>
        static void LogEventWithValueOn(Service* service, const std::string& eventID, int32_t value, int32_t repetitions)
        {
            if constexpr (requires { service->LogEventWithValue(eventID, value, repetitions); })
            {
                if (service) service->LogEventWithValue(eventID, value, repetitions);
            }
        }
    };
}
