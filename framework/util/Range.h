#pragma once

#include "framework/data/ISerializable.h"
#include "framework/util/StringFormat.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace CoreFramework
{
    // A closed interval [lower, upper] of one number type: a small tuning
    // value of settings, data records and scene components. Stored in JSON as
    // the text "(lower,upper)".
    //
    // Built from two bounds it always has lower <= upper (swapped, with a
    // warning, when given the wrong way round). Read from JSON it takes the
    // bounds as they come, so a stored "(5,2)" stays lower 5, upper 2.
    // A float bound read from text, truncated toward zero into an integer
    // type, saturating at the ends of the type (NaN gives 0).
    template <class Integer>
    Integer TruncateSaturating(float value)
    {
        if (std::isnan(value)) return 0;
        if (value <= static_cast<float>(std::numeric_limits<Integer>::min())) return std::numeric_limits<Integer>::min();
        if (value >= static_cast<float>(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
        return static_cast<Integer>(value);
    }

    template <class T>
    class Range : public Json::ISerializable
    {
    public:
        static constexpr std::string_view k_format = "({0},{1})";

        T Lower() const { return m_lowerBound; }
        T Upper() const { return m_upperBound; }

        // Both bounds included.
        bool IsInRange(T value) const { return m_lowerBound <= value && value <= m_upperBound; }
        bool Contains(const Range& otherRange) const
        {
            return IsInRange(otherRange.m_lowerBound) && IsInRange(otherRange.m_upperBound);
        }

        // A value from the shared random generator. Integer types draw from
        // lower (included) to upper (excluded), and answer lower when the two
        // are equal; the bounds must lie in the 32-bit range (otherwise an
        // error is logged and lower is answered). Floating types draw with
        // both bounds included. Other types (8-bit integers) answer lower.
        T GetRandomValue() const
        {
            if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) >= 2)
            {
                if (!std::in_range<int>(m_lowerBound) || !std::in_range<int>(m_upperBound))
                {
                    Platform::Log::Error("Range bounds outside the 32-bit range have no random value: " + ToString());
                    return m_lowerBound;
                }
                return static_cast<T>(Platform::Random::Range(static_cast<int>(m_lowerBound), static_cast<int>(m_upperBound)));
            }
            else if constexpr (std::is_floating_point_v<T>)
            {
                return static_cast<T>(Platform::Random::Range(static_cast<float>(m_lowerBound), static_cast<float>(m_upperBound)));
            }
            else
            {
                return m_lowerBound;
            }
        }

        // Upper bound minus lower bound.
        virtual T Length() const = 0;

        // "(lower,upper)" with each bound in its ordinary text form: (2,5), (0.5,1.5).
        virtual std::string ToString() const { return StringFormat::Format(k_format, m_lowerBound, m_upperBound); }

        // The text of ToString as a JSON string.
        Json::JsonValue Serialize() const override { return Json::JsonValue(ToString()); }
        // Reads "(lower,upper)" through the two-component vector reader.
        void Deserialize(const Json::JsonValue& data) override = 0;

        bool operator==(const Range& other) const
        {
            return m_lowerBound == other.m_lowerBound && m_upperBound == other.m_upperBound;
        }

    protected:
        Range(T lowerBound, T upperBound) : m_lowerBound(lowerBound), m_upperBound(upperBound)
        {
            if (upperBound < lowerBound)
            {
                Platform::Log::Warning("Range Parameters were mixed up");
                std::swap(m_lowerBound, m_upperBound);
            }
        }

        T m_lowerBound;
        T m_upperBound;
    };
}
