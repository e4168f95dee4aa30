/*
 * Measures a float interval and fills it from JSON; bounds stored as "(5,2)" are kept, giving a
 * length of -3.
 */
#include "framework/util/RangeFloat.h"

#include "framework/data/JsonWrapper.h"

namespace CoreFramework
{
    float RangeFloat::Length() const { return m_upperBound - m_lowerBound; }

    void RangeFloat::Deserialize(const Json::JsonValue& data)
    {
        Platform::Vector2 bounds = Json::JsonWrapper::AsVector2(data);
        m_lowerBound = bounds.x;
        m_upperBound = bounds.y;
    }
}
