/*
 * Declares the float interval, whose two-bound constructor goes through the base's ordering check
 * while Deserialize sets the bounds directly.
 */
#pragma once

#include "framework/util/Range.h"

namespace CoreFramework
{
    // A range of 32-bit floats; [0, 0] by default.
    class RangeFloat : public Range<float>
    {
    public:
        RangeFloat() : Range(0.0f, 0.0f) {}
        RangeFloat(float lowerBound, float upperBound) : Range(lowerBound, upperBound) {}

        float Length() const override;
        void Deserialize(const Json::JsonValue& data) override;
    };
}
