/*
 * Checks CurrencyItem, an id with an amount, and the helpers that copy, multiply and merge such
 * items. Stored data goes from item to JSON value to text and back, and has to compare equal at
 * the end. The helpers return new items, except for Append, which changes the list it is given.
 */
#include "framework/data/CurrencyExtensions.h"
#include "framework/data/CurrencyItem.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace CoreFramework;
using Json::JsonWrapper;

TEST(CurrencyItem, StoredAsIdAndValueAndReadBack)
{
    CurrencyItem item("premium", 10);
    Json::JsonValue data = item.Serialize();
    EXPECT_TRUE(data["Value"].IsInt());
    std::string text = JsonWrapper::Serialize(data);
    // Compared as exact text, so the key names, their order and the lack of spaces are all part of
    // the stored format.
    EXPECT_EQ(text, R"({"CurrencyID":"premium","Value":10})");

    CurrencyItem read;
    read.Deserialize(JsonWrapper::Deserialize(text));
    EXPECT_EQ(read, item);
    EXPECT_EQ(CurrencyItem(read), item);
}

TEST(CurrencyItem, IsFreeWithoutIdOrValue)
{
    EXPECT_TRUE(CurrencyItem().IsFree());
    EXPECT_TRUE(CurrencyItem("", 10).IsFree());
    EXPECT_TRUE(CurrencyItem("premium", 0).IsFree());
    // A negative amount is not free; only a zero amount or an empty id is.
    EXPECT_FALSE(CurrencyItem("premium", -1).IsFree());
    EXPECT_FALSE(CurrencyItem("premium", 10).IsFree());
}

TEST(CurrencyItem, IncompleteOrMistypedDataIsAnErrorAndChangesNothing)
{
    const char* texts[] = {
        R"({})",
        R"({"CurrencyID":"credits"})",
        R"({"Value":5})",
        R"({"CurrencyID":"credits","Value":null})",
        R"({"CurrencyID":"credits","Value":"five"})",
        R"({"CurrencyID":"credits","Value":2.5})",
        R"({"CurrencyID":7,"Value":5})",
        R"(["credits",5])",
        R"(null)",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        // Starts with values that differ from those in the texts, so a partial write shows. With
        // only "CurrencyID" given, storing the id before checking the amount would leave credits
        // with 3.
        CurrencyItem item("premium", 3);
        EXPECT_THROW(item.Deserialize(JsonWrapper::Deserialize(text)), Json::JsonException);
        EXPECT_EQ(item, CurrencyItem("premium", 3));
    }
}

TEST(CurrencyExtensions, ClonesAndMultipliesIntoNewItems)
{
    EXPECT_EQ(CurrencyExtensions::Multiply(nullptr, 4), CurrencyItem());
    EXPECT_EQ(CurrencyExtensions::Clone(nullptr), CurrencyItem());

    CurrencyItem item("food", 7);
    CurrencyItem tripled = CurrencyExtensions::Multiply(item, 3);
    EXPECT_EQ(tripled, CurrencyItem("food", 21));
    EXPECT_EQ(item.m_value, 7);
    // Half the maximum is 1073741823, and three times that is 3221225469, beyond the 32-bit limit
    // of 2147483647. The result stops at the limit and does not wrap to a negative amount.
    EXPECT_EQ(CurrencyExtensions::Multiply(CurrencyItem("food", std::numeric_limits<int32_t>::max() / 2), 3).m_value,
              std::numeric_limits<int32_t>::max());

    std::vector<CurrencyItem> list{{"food", 2}, {"credits", 5}};
    std::vector<CurrencyItem> doubled = CurrencyExtensions::Multiply(list, 2);
    EXPECT_EQ(doubled, (std::vector<CurrencyItem>{{"food", 4}, {"credits", 10}}));
    std::vector<CurrencyItem> copy = CurrencyExtensions::Clone(list);
    // Changing the copy must not reach the original list.
    copy[0].m_value = 99;
    EXPECT_EQ(list[0].m_value, 2);
}

TEST(CurrencyExtensions, AppendMergesIntoTheFirstItemOfTheSameId)
{
    std::vector<CurrencyItem> list{{"food", 2}, {"credits", 5}, {"food", 1}};
    CurrencyExtensions::Append(list, CurrencyItem("food", 10));
    CurrencyExtensions::Append(list, CurrencyItem("premium", 1));
    // The first food item grows from 2 to 12 while the second keeps its 1; premium has no match
    // and goes to the end.
    EXPECT_EQ(list, (std::vector<CurrencyItem>{{"food", 12}, {"credits", 5}, {"food", 1}, {"premium", 1}}));

    // The argument may refer to the very element being changed, so its amount has to be read
    // before the write: 1 plus 1 gives 2.
    CurrencyExtensions::Append(list, list.back()); // an item of the list itself
    EXPECT_EQ(list.back(), CurrencyItem("premium", 2));

    CurrencyExtensions::Append(nullptr, CurrencyItem("food", 1)); // a missing list stays missing
}
