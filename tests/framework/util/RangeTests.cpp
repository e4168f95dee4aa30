/*
 * Checks numeric ranges over int, float and 64-bit values: construction, membership, random draws
 * and conversion to and from text. Membership includes both bounds, while integer draws leave the
 * upper one out. Constructing a range puts reversed bounds in order with a warning, whereas
 * reading one from text keeps them as written. Messages are captured where a warning or error, or
 * the lack of one, is part of the expected behaviour.
 */
#include "framework/data/JsonWrapper.h"
#include "framework/util/RangeFloat.h"
#include "framework/util/RangeInteger.h"
#include "framework/util/RangeLong.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace CoreFramework;
using CoreFramework::Json::JsonValue;
using CoreFramework::Json::JsonWrapper;

namespace
{
    TEST(Range, BoundsGivenTheWrongWayRoundAreSwappedWithAWarning)
    {
        Platform::LogCapture log;
        RangeInteger range(5, 2);
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "Range Parameters were mixed up"));
        EXPECT_EQ(range.Lower(), 2);
        EXPECT_EQ(range.Upper(), 5);
        EXPECT_EQ(range.Length(), 3);
        EXPECT_EQ(range.ToString(), "(2,5)");

        // Clears the earlier warning so that the zero count below speaks for the equal bounds
        // alone, which do not count as mixed up.
        log.Clear();
        RangeFloat equal(1.5f, 1.5f);
        EXPECT_EQ(log.Entries().size(), 0u);
        EXPECT_EQ(equal.Length(), 0.0f);
    }

    TEST(Range, MembershipIncludesBothBounds)
    {
        RangeFloat range(0.5f, 1.5f);
        EXPECT_TRUE(range.IsInRange(0.5f));
        EXPECT_TRUE(range.IsInRange(1.5f));
        // nextafter gives the closest float outside each bound, so even the smallest overshoot
        // must be rejected.
        EXPECT_FALSE(range.IsInRange(std::nextafter(0.5f, 0.0f)));
        EXPECT_FALSE(range.IsInRange(std::nextafter(1.5f, 2.0f)));

        RangeInteger ints(2, 5);
        EXPECT_TRUE(ints.Contains(ints));
        EXPECT_TRUE(ints.Contains(RangeInteger(2, 5)));
        EXPECT_TRUE(ints.Contains(RangeInteger(3, 4)));
        EXPECT_FALSE(ints.Contains(RangeInteger(2, 6)));
        EXPECT_FALSE(ints.Contains(RangeInteger(1, 5)));
    }

    TEST(Range, IntegerDrawsExcludeTheUpperBound)
    {
        // With equal bounds no value lies below the upper one, so the draw returns the bound
        // itself.
        EXPECT_EQ(RangeInteger(3, 3).GetRandomValue(), 3);
        std::set<int32_t> seen;
        RangeInteger range(0, 2);
        for (int i = 0; i < 500; ++i) seen.insert(range.GetRandomValue());
        // Comparing the whole set shows both that 0 and 1 are reachable and that 2 is not.
        EXPECT_EQ(seen, (std::set<int32_t>{0, 1}));

        std::set<int64_t> longs;
        RangeLong longRange(-2, 1);
        for (int i = 0; i < 500; ++i) longs.insert(longRange.GetRandomValue());
        EXPECT_EQ(longs, (std::set<int64_t>{-2, -1, 0}));
    }

    TEST(Range, FloatDrawsStayWithinBothBounds)
    {
        RangeFloat range(0, 1);
        for (int i = 0; i < 1000; ++i)
        {
            float value = range.GetRandomValue();
            // Unlike the integer draws, a result equal to the upper bound is accepted here.
            ASSERT_TRUE(range.IsInRange(value)) << value;
        }
        EXPECT_EQ(RangeFloat(2, 2).GetRandomValue(), 2.0f);
    }

    TEST(Range, TheDefaultLongRangeSpansTheWholeTypeButHasNoRandomValue)
    {
        RangeLong range;
        EXPECT_EQ(range.Lower(), std::numeric_limits<int64_t>::min());
        EXPECT_EQ(range.Upper(), std::numeric_limits<int64_t>::max());
        EXPECT_TRUE(range.IsInRange(std::numeric_limits<int64_t>::min()));
        EXPECT_TRUE(range.IsInRange(0));
        EXPECT_TRUE(range.IsInRange(std::numeric_limits<int64_t>::max()));
        // The true distance is 2^64 - 1, too large for a signed 64-bit value, and comes out as -1.
        // Code that uses Length cannot assume it is positive.
        EXPECT_EQ(range.Length(), -1);
        EXPECT_EQ(range.ToString(), "(-9223372036854775808,9223372036854775807)");

        Platform::LogCapture log;
        // A draw over the full span logs one error and returns the lower bound.
        EXPECT_EQ(range.GetRandomValue(), range.Lower());
        EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1);
        // Default int and float ranges start at zero instead of spanning their type.
        EXPECT_EQ(RangeInteger().Lower(), 0);
        EXPECT_EQ(RangeFloat().Upper(), 0.0f);
    }

    TEST(Range, WritesAndReadsTheTwoComponentText)
    {
        RangeFloat range(0.5f, 1.5f);
        JsonValue stored = range.Serialize();
        ASSERT_TRUE(stored.IsString());
        EXPECT_EQ(*stored.TryString(), "(0.5,1.5)");
        EXPECT_EQ(JsonWrapper::Serialize(stored), "\"(0.5,1.5)\"");
        EXPECT_EQ(RangeFloat(1, 2).ToString(), "(1,2)");

        RangeFloat back;
        // Goes through real JSON text and back. 0.5 and 1.5 are exact in binary, so strict
        // equality is fair.
        back.Deserialize(JsonWrapper::Deserialize(JsonWrapper::Serialize(stored)));
        EXPECT_EQ(back, range);

        Platform::LogCapture log;
        struct Case
        {
            const char* text;
            int32_t lower;
            int32_t upper;
        };
        // Fractions are cut toward zero, 2.7 to 2 and -3.9 to -3. Reversed bounds stay reversed,
        // spaces are tolerated, and text without parentheses gives 0 and 0 with an error.
        const Case cases[] = {{"(2.7,-3.9)", 2, -3}, {"(5,2)", 5, 2}, {"( 10 , 20 )", 10, 20}, {"5,2", 0, 0}};
        for (const Case& c : cases)
        {
            // Starts from 7 and 8 so that the zeros expected for unreadable text prove the old
            // bounds were overwritten.
            RangeInteger ints(7, 8);
            ints.Deserialize(JsonValue(c.text));
            EXPECT_EQ(ints.Lower(), c.lower) << c.text;
            EXPECT_EQ(ints.Upper(), c.upper) << c.text;
        }
        // The "(5,2)" case would have warned if reading went through the same ordering step as the
        // constructor.
        EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 0);
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Cannot deserialize to Vector2 : 5,2"));

        RangeLong longs;
        longs.Deserialize(JsonValue("(-16777216,16777216)"));
        EXPECT_EQ(longs, RangeLong(-16777216, 16777216));
    }
}
