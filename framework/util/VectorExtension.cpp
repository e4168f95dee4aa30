/*
 * Puts the ends of an interval in order before testing or drawing from it.
 */
#include "framework/util/VectorExtension.h"

#include "platform/core/Random.h"

#include <algorithm>

namespace CoreFramework
{
    bool VectorExtension::Contains(Platform::Vector2 interval, float point)
    {
        return point >= std::min(interval.x, interval.y) && point <= std::max(interval.x, interval.y);
    }

    float VectorExtension::GetRandomValue(Platform::Vector2 interval)
    {
        // For (5, 2) the call receives 2 and 5.
        return Platform::Random::Range(std::min(interval.x, interval.y), std::max(interval.x, interval.y));
    }
}
