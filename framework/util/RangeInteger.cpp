/*
 * Measures a 32-bit integer interval and fills it from JSON by way of float components.
 */
#include "framework/util/RangeInteger.h"

#include "framework/data/JsonWrapper.h"

namespace CoreFramework
{
    int32_t RangeInteger::Length() const
    {
        // Unsigned subtraction wraps where signed overflow would be undefined: the full int32_t
        // span gives -1.
        return static_cast<int32_t>(static_cast<uint32_t>(m_upperBound) - static_cast<uint32_t>(m_lowerBound));
    }

    void RangeInteger::Deserialize(const Json::JsonValue& data)
    {
        Platform::Vector2 bounds = Json::JsonWrapper::AsVector2(data);
        m_lowerBound = TruncateSaturating<int32_t>(bounds.x);
        m_upperBound = TruncateSaturating<int32_t>(bounds.y);
    }
}
