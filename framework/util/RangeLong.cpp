/*
 * Measures a 64-bit integer interval and fills it from JSON by way of float components.
 */
#include "framework/util/RangeLong.h"

#include "framework/data/JsonWrapper.h"

namespace CoreFramework
{
    int64_t RangeLong::Length() const
    {
        return static_cast<int64_t>(static_cast<uint64_t>(m_upperBound) - static_cast<uint64_t>(m_lowerBound));
    }

    void RangeLong::Deserialize(const Json::JsonValue& data)
    {
        Platform::Vector2 bounds = Json::JsonWrapper::AsVector2(data);
        // The text 16777217 arrives as 16777216, the nearest 32-bit float.
        m_lowerBound = TruncateSaturating<int64_t>(bounds.x);
        m_upperBound = TruncateSaturating<int64_t>(bounds.y);
    }
}
