/*
 * Checks how sets of integers are packed into lists of bit masks and read back. BitUtils does the
 * packing for a chosen number of bits per entry, and CompactListInt writes 16-bit entries as a
 * JSON array, so value v sits at bit v % 16 of entry v / 16. Order and duplicates are lost in
 * writing, which is why a list read back is ascending and unique.
 */
#include "framework/data/BitUtils.h"
#include "framework/data/CompactListInt.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace CoreFramework;
using Json::JsonWrapper;

namespace
{
    CompactListInt Make(const std::vector<int32_t>& values)
    {
        CompactListInt list;
        list.assign(values.begin(), values.end());
        return list;
    }

    std::vector<int32_t> Values(const std::vector<int32_t>& list) { return list; }
}

TEST(BitUtils, PacksAndUnpacksMaskLists)
{
    // With 4 bits per entry, 0 is bit 0 of entry 0 and 5 is bit 1 of entry 1, giving 1 and 2.
    EXPECT_EQ(BitUtils::GetBitData({0, 5}, 4), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(BitUtils::GetBitData({9}, 4), (std::vector<int32_t>{0, 0, 2}));
    EXPECT_EQ(BitUtils::GetBitData({31}, 32), (std::vector<int32_t>{std::numeric_limits<int32_t>::min()}));
    // The second argument is an offset: bits 1 and 3 become 9 and 11.
    EXPECT_EQ(BitUtils::GetBitIndexes(0b1010, 8), (std::vector<int32_t>{9, 11}));
    EXPECT_EQ(BitUtils::GetBitIndexes(std::vector<int32_t>{1, 0, 2}, 4), (std::vector<int32_t>{0, 9}));

    // The size is the count of binary digits plus one: 7 has three digits and gives 4.
    const std::pair<int32_t, int32_t> sizes[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 4}, {7, 4}, {8, 5}};
    for (auto [number, size] : sizes) EXPECT_EQ(BitUtils::GetBitSize(number), size) << number;
}

TEST(CompactListInt, WritesSixteenBitMasks)
{
    struct Case
    {
        std::vector<int32_t> values;
        const char* text;
    };
    // For 0, 3 and 17 the first entry is 1 + 8 = 9, and 17 is bit 1 of the second, giving 2.
    const Case cases[] = {
        {{0, 3, 17}, "[9,2]"},
        {{16}, "[0,1]"},
        {{17, 3, 0}, "[9,2]"},
        {{5, 5, 2}, "[36]"},
        {{15}, "[32768]"},
        {{40}, "[0,0,256]"},
        {{}, "null"},
        {{-1, 2}, "[4]"}, // negatives have no place in the set
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonWrapper::Serialize(Make(c.values).Serialize()), c.text);
    }
}

TEST(CompactListInt, ReadsEachValueOnceInAscendingOrder)
{
    struct Case
    {
        const char* text;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {"[9,2]", {0, 3, 17}},
        {"[0,1]", {16}},
        {"[]", {}},
        {"[0,0]", {}},
        {"[65536,1]", {16}}, // a damaged entry reaching into the next one
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts filled, so a read that appended instead of replacing would show.
        CompactListInt list = Make({1, 2});
        list.Deserialize(JsonWrapper::Deserialize(c.text));
        EXPECT_EQ(Values(list), c.values);
    }

    CompactListInt roundTrip;
    roundTrip.Deserialize(Make({5, 5, 2}).Serialize());
    EXPECT_EQ(Values(roundTrip), (std::vector<int32_t>{2, 5}));
}

TEST(CompactListInt, NullKeepsTheListAndBadDataIsAnError)
{
    // The unsorted order proves the list was left alone, since a reread one would be 1, 4.
    CompactListInt list = Make({4, 1});
    list.Deserialize(Json::JsonValue());
    EXPECT_EQ(Values(list), (std::vector<int32_t>{4, 1}));

    for (const char* text : {R"("9,2")", R"({"a":1})", R"(["x"])", "7"})
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(list.Deserialize(JsonWrapper::Deserialize(text)), Json::JsonException);
        EXPECT_EQ(Values(list), (std::vector<int32_t>{4, 1}));
    }
}
