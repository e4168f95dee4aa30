#include "framework/util/RangeInteger.h"

#include "framework/data/JsonWrapper.h"

#include <cmath>
#include <limits>

namespace CoreFramework
{
    namespace
    {
        // Truncation toward zero, saturating at the ends of the type (NaN gives 0).
        int32_t TruncateToInt32(float value)
        {
            if (std::isnan(value)) return 0;
            if (value <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
            if (value >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
            return static_cast<int32_t>(value);
        }
    }

    int32_t RangeInteger::Length() const
    {
        return static_cast<int32_t>(static_cast<uint32_t>(m_upperBound) - static_cast<uint32_t>(m_lowerBound));
    }

    void RangeInteger::Deserialize(const Json::JsonValue& data)
    {
        Platform::Vector2 bounds = Json::JsonWrapper::AsVector2(data);
        m_lowerBound = TruncateToInt32(bounds.x);
        m_upperBound = TruncateToInt32(bounds.y);
    }
}
