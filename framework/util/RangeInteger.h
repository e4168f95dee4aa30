#pragma once

#include "framework/util/Range.h"

#include <cstdint>

namespace CoreFramework
{
    // A range of 32-bit integers; [0, 0] by default.
    class RangeInteger : public Range<int32_t>
    {
    public:
        RangeInteger() : Range(0, 0) {}
        RangeInteger(int32_t lowerBound, int32_t upperBound) : Range(lowerBound, upperBound) {}

        // Wraps like 32-bit arithmetic when the span exceeds the type.
        int32_t Length() const override;
        // Each component truncated toward zero: (2.7,-3.9) gives 2 and -3.
        void Deserialize(const Json::JsonValue& data) override;
    };
}
