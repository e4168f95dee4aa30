#pragma once

#include "platform/analytics/Analytics.h"

#include <cstdint>
#include <string>

namespace DazudodarUvevoro
{
    // One typed analytics parameter: a key with a text, a 64-bit integer or
    // a double. 32-bit integers are widened, floats become doubles.
    class MetricsParam
    {
    public:
        MetricsParam(std::string key, std::string value) : m_parameter{std::move(key), std::move(value)} {}
        MetricsParam(std::string key, const char* value) : m_parameter{std::move(key), std::string(value ? value : "")} {}
        MetricsParam(std::string key, int32_t value) : m_parameter{std::move(key), static_cast<int64_t>(value)} {}
        MetricsParam(std::string key, int64_t value) : m_parameter{std::move(key), value} {}
        MetricsParam(std::string key, float value) : m_parameter{std::move(key), static_cast<double>(value)} {}
        MetricsParam(std::string key, double value) : m_parameter{std::move(key), value} {}

        Platform::AnalyticsParameter m_parameter;
    };
}
