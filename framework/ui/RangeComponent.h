#pragma once

#include "framework/util/RangeFloat.h"
#include "platform/engine/Component.h"

namespace CoreFramework
{
    // A random number of a range, drawn once and then kept (a pause that is
    // the same every time), or drawn anew on request.
    class RangeComponent : public Platform::Component
    {
    public:
        PLATFORM_TYPE(RangeComponent, "CoreFramework.RangeComponent")

        // The first call draws the value (both bounds included); later calls answer it again.
        float GetValue();
        // A fresh draw, not kept.
        float GetNewValue() const { return m_range.GetRandomValue(); }
        bool IsGenerated() const { return m_generated; }

        // What the template sets.
        RangeFloat m_range{0, 1};

    private:
        float m_value = 0;
        bool m_generated = false;
    };
}
