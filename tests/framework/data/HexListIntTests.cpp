/*
 * Checks how a list of integers becomes one hexadecimal JSON string and comes back. The values act
 * as bit positions, so writing drops order and duplicates, and reading yields them ascending. The
 * last test covers input that must leave the list as it was.
 */
#include "framework/data/HexListInt.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CoreFramework;

namespace
{
    HexListInt Make(const std::vector<int32_t>& values)
    {
        HexListInt list;
        list.assign(values.begin(), values.end());
        return list;
    }

    std::vector<int32_t> Values(const std::vector<int32_t>& list) { return list; }
}

TEST(HexListInt, WritesOneLowerCaseDigitPerFourValuesLowestRightmost)
{
    struct Case
    {
        std::vector<int32_t> values;
        const char* text;
    };
    // Value v sets bit v % 4 of the digit v / 4 places from the right: 17 gives bit 1 of digit 4,
    // the 2 in "20009", while 0 and 3 give 1 + 8 = 9.
    const Case cases[] = {
        {{0, 5}, "21"},
        {{0, 3, 17}, "20009"},
        {{4}, "10"},
        {{5, 0, 5}, "21"},
        {{10, 11, 12, 13, 14, 15}, "fc00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Json::JsonValue data = Make(c.values).Serialize();
        ASSERT_TRUE(data.IsString());
        EXPECT_EQ(*data.TryString(), c.text);
    }
    EXPECT_TRUE(Make({}).Serialize().IsNull());
}

TEST(HexListInt, ReadsDigitsOfEitherCase)
{
    struct Case
    {
        const char* text;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {"A", {1, 3}},
        {"a", {1, 3}},
        {"20009", {0, 3, 17}},
        {"0010", {4}},
        {"Fc00", {10, 11, 12, 13, 14, 15}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts filled, so a 7 that outlived the read would show.
        HexListInt list = Make({7});
        list.Deserialize(Json::JsonValue(c.text));
        EXPECT_EQ(Values(list), c.values);
    }
}

TEST(HexListInt, NullKeepsTheListAndBadDataIsAnError)
{
    // A list rebuilt from digits would be ascending, so {9, 2} proves it was left untouched.
    HexListInt list = Make({9, 2});
    list.Deserialize(Json::JsonValue());
    EXPECT_EQ(Values(list), (std::vector<int32_t>{9, 2}));

    EXPECT_THROW(list.Deserialize(Json::JsonValue("12g4")), Json::JsonFormatError);
    EXPECT_THROW(list.Deserialize(Json::JsonValue(" 1")), Json::JsonFormatError);
    EXPECT_THROW(list.Deserialize(Json::JsonValue(21)), Json::JsonTypeError);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{9, 2}));
}
