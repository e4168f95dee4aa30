#pragma once

#include "platform/core/Math.h"

namespace CoreFramework
{
    // A 2D vector read as a float interval between its x and its y, in either order.
    class VectorExtension
    {
    public:
        VectorExtension() = delete;

        // Both ends included.
        static bool Contains(Platform::Vector2 interval, float point);
        // A random float between the two ends, both included.
        static float GetRandomValue(Platform::Vector2 interval);
    };
}
