#include "framework/util/RangeLong.h"

#include "framework/data/JsonWrapper.h"

#include <cmath>

namespace CoreFramework
{
    namespace
    {
        // Truncation toward zero, saturating at the ends of the type (NaN gives 0).
        int64_t TruncateToInt64(float value)
        {
            if (std::isnan(value)) return 0;
            if (value <= static_cast<float>(std::numeric_limits<int64_t>::min())) return std::numeric_limits<int64_t>::min();
            if (value >= static_cast<float>(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
            return static_cast<int64_t>(value);
        }
    }

    int64_t RangeLong::Length() const
    {
        return static_cast<int64_t>(static_cast<uint64_t>(m_upperBound) - static_cast<uint64_t>(m_lowerBound));
    }

    void RangeLong::Deserialize(const Json::JsonValue& data)
    {
        Platform::Vector2 bounds = Json::JsonWrapper::AsVector2(data);
        m_lowerBound = TruncateToInt64(bounds.x);
        m_upperBound = TruncateToInt64(bounds.y);
    }
}
