#pragma once

#include "framework/util/Range.h"

#include <cstdint>
#include <limits>

namespace CoreFramework
{
    // A range of 64-bit integers; the whole type by default. Bounds read from
    // JSON pass through 32-bit floats and are exact only up to 2^24 in
    // magnitude; a random value needs bounds within the 32-bit range.
    class RangeLong : public Range<int64_t>
    {
    public:
        RangeLong() : Range(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()) {}
        RangeLong(int64_t lowerBound, int64_t upperBound) : Range(lowerBound, upperBound) {}

        // Wraps like 64-bit arithmetic when the span exceeds the type (the
        // default range answers -1).
        int64_t Length() const override;
        // Each component truncated toward zero.
        void Deserialize(const Json::JsonValue& data) override;
    };
}
