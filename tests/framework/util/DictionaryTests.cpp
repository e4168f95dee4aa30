/*
 * Exercises the insertion-ordered map and the helpers that add, merge, look up, draw from and
 * group entries in it, several of them on std::map as well. The fixture seeds the shared random
 * generator before each test and captures the log, so draws repeat from run to run and reported
 * errors can be compared exactly. Order is checked through a list of keys, because map equality
 * ignores it. Random helpers are judged by counting many draws against a wide margin.
 */
#include "framework/util/Dictionary.h"
#include "framework/util/DictionaryListExtension.h"
#include "framework/util/DictionaryUtils.h"
#include "framework/util/OrderedDictionary.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using CoreFramework::Dictionary;
using CoreFramework::DictionaryListExtension;
using CoreFramework::DictionaryUtils;
using CoreFramework::OrderedDictionary;

namespace
{
    using Weights = OrderedDictionary<std::string, float>;

    // Returns the keys in iteration order, which is what the order checks compare; comparing two
    // dictionaries directly would not reveal a wrong order.
    std::vector<std::string> Keys(const OrderedDictionary<std::string, int>& dictionary)
    {
        std::vector<std::string> keys;
        for (const auto& [key, value] : dictionary) keys.push_back(key);
        return keys;
    }

    // A new fixture object is built for each test, so m_log starts empty and holds messages from
    // that test alone.
    class UtilDictionaryTest : public ::testing::Test
    {
    protected:
        // The generator is shared state, so without reseeding the counts below would depend on
        // which tests ran earlier.
        void SetUp() override { Platform::Random::InitState(777); }
        Platform::LogCapture m_log;
    };
}

TEST_F(UtilDictionaryTest, OrderedDictionaryKeepsInsertionOrder)
{
    OrderedDictionary<std::string, int> dictionary{{"zebra", 1}, {"ant", 2}, {"mole", 3}};
    dictionary["bee"] = 4;
    dictionary.insert_or_assign("ant", 20);
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"zebra", "ant", "mole", "bee"}))
        << "a replaced value keeps its key's place";
    EXPECT_EQ(dictionary.at("ant"), 20);

    // try_emplace reports false and leaves the stored 3 in place, where insert_or_assign above
    // replaced the value.
    EXPECT_FALSE(dictionary.try_emplace("mole", 99).second);
    EXPECT_EQ(dictionary["mole"], 3);

    EXPECT_EQ(dictionary.erase("ant"), 1u);
    EXPECT_EQ(dictionary.erase("ant"), 0u);
    // Once erased, a key loses its old place: "ant" was second and comes back last.
    dictionary["ant"] = 5;
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"zebra", "mole", "bee", "ant"}));

    // A copy has an index of its own: changing one leaves the other alone.
    OrderedDictionary<std::string, int> copy = dictionary;
    copy.erase("zebra");
    copy["mole"] = 30;
    EXPECT_EQ(dictionary.size(), 4u);
    EXPECT_EQ(dictionary["mole"], 3);
    EXPECT_EQ(copy.find("zebra"), copy.end());

    OrderedDictionary<std::string, int> moved = std::move(copy);
    moved["new"] = 1;
    EXPECT_EQ(Keys(moved), (std::vector<std::string>{"mole", "bee", "ant", "new"}));
    EXPECT_EQ(moved.at("mole"), 30);
    // copy was moved from above, so it is given new contents here before anything reads it again.
    copy = moved;
    EXPECT_EQ(copy, moved);
    EXPECT_TRUE(copy.contains("new"));

    OrderedDictionary<std::string, int> other{{"b", 2}, {"a", 1}};
    EXPECT_EQ(other, (OrderedDictionary<std::string, int>{{"a", 1}, {"b", 2}})) << "equality ignores order";
    EXPECT_NE(other, (OrderedDictionary<std::string, int>{{"a", 1}, {"b", 3}}));
    EXPECT_THROW(other.at("missing"), std::out_of_range);
}

TEST_F(UtilDictionaryTest, AddOrUpdateAndMerge)
{
    OrderedDictionary<std::string, int> dictionary{{"a", 1}};
    Dictionary::AddOrUpdate(dictionary, "a", 2);
    Dictionary::AddOrUpdate(dictionary, "b", 3);
    // Merging overwrites shared keys in place and appends new ones: a goes from 2 to 5 but stays
    // first, and c lands after b.
    Dictionary::AddDictionary(dictionary, OrderedDictionary<std::string, int>{{"c", 4}, {"a", 5}});
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(dictionary["a"], 5);

    std::map<int, std::string> names;
    DictionaryUtils::AddOrUpdate(names, 1, "one");
    DictionaryUtils::AddOrUpdate(names, 1, "uno");
    DictionaryUtils::AddOrUpdate(names, std::map<int, std::string>{{2, "two"}});
    EXPECT_EQ(names, (std::map<int, std::string>{{1, "uno"}, {2, "two"}}));

    Dictionary::RemoveIfContained(dictionary, "b");
    // Removing an absent key leaves the dictionary as it was.
    Dictionary::RemoveIfContained(dictionary, "missing");
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"a", "c"}));
}

TEST_F(UtilDictionaryTest, Lookups)
{
    const OrderedDictionary<std::string, int> dictionary{{"x", 10}, {"y", 20}, {"z", 30}};
    EXPECT_EQ(Dictionary::GetValueOrDefault(dictionary, "y", -1), 20);
    EXPECT_EQ(Dictionary::GetValueOrDefault(dictionary, "w", -1), -1);
    EXPECT_EQ(DictionaryUtils::GetValueOrDefault(dictionary, "w", 7), 7);
    EXPECT_EQ(DictionaryUtils::TryGetValue(dictionary, "z"), 30);
    // A missing key gives the value type's default, 0 for int and an empty string below, so the
    // result alone cannot tell a missing key from a stored 0.
    EXPECT_EQ(DictionaryUtils::TryGetValue(dictionary, "w"), 0);
    EXPECT_EQ(DictionaryUtils::TryGetValue(std::map<int, std::string>{}, 3), "");

    struct Case
    {
        const char* key;
        int index;
    };
    // Positions count from 0 in iteration order, and -1 means the key is absent.
    for (const Case& c : {Case{"x", 0}, Case{"y", 1}, Case{"z", 2}, Case{"w", -1}})
        EXPECT_EQ(Dictionary::IndexOf(dictionary, c.key), c.index) << c.key;
    // A sorted map's positions are its key order.
    EXPECT_EQ(Dictionary::IndexOf(std::map<int, int>{{5, 0}, {1, 0}}, 5), 1);
}

TEST_F(UtilDictionaryTest, GetValueOrAssertReportsAMissingKey)
{
    const OrderedDictionary<std::string, int> dictionary{{"x", 10}};
    EXPECT_EQ(Dictionary::GetValueOrAssert(dictionary, "x"), 10);
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Error), 0);

    // A missing key logs an error and execution continues with a default value, here 0.
    EXPECT_EQ(Dictionary::GetValueOrAssert(dictionary, "w"), 0);
    EXPECT_EQ(m_log.Messages(Platform::LogLevel::Error),
              (std::vector<std::string>{"Failed, w does not correspond to a value"}));

    // Messages is compared as a whole list, so the first error must go before the next one is
    // checked.
    m_log.Clear();
    const std::map<int, std::vector<int>> lists;
    // The arguments after the key fill the placeholders by number: {0} becomes 4 and {1} becomes
    // lists. {2} has no argument and stays in the text as written.
    EXPECT_TRUE(Dictionary::GetValueOrAssert(lists, 4, "No list {0} in {1} ({2})", 4, "lists").empty());
    EXPECT_EQ(m_log.Messages(Platform::LogLevel::Error), (std::vector<std::string>{"No list 4 in lists ({2})"}));
}

TEST_F(UtilDictionaryTest, RandomPairsCoverEveryPosition)
{
    const OrderedDictionary<std::string, int> dictionary{{"a", 1}, {"b", 2}, {"c", 3}};
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; ++i)
    {
        auto [key, value] = Dictionary::GetRandom(dictionary);
        // Key and value must come from the same entry, not from two separate draws.
        EXPECT_EQ(dictionary.at(key), value);
        ++seen[key];
    }
    EXPECT_EQ(seen.size(), 3u);
    // An even draw gives about 100 of 300 for each key, so a floor of 50 catches a neglected
    // position without failing on ordinary spread.
    for (const auto& [key, count] : seen) EXPECT_GT(count, 50) << key;

    int value = Dictionary::GetRandomValue(dictionary);
    EXPECT_TRUE(value >= 1 && value <= 3);
}

TEST_F(UtilDictionaryTest, FilteredRandomValueOffersEachValueOnce)
{
    const OrderedDictionary<std::string, int> dictionary{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
    std::map<int, int> offered;
    // Refusing everything forces the search through the whole dictionary, while the counter shows
    // how often each value was offered.
    Dictionary::DictionaryRandomSelectorDelegate<int> refuseAll = [&](const int& v) {
        ++offered[v];
        return false;
    };
    EXPECT_FALSE(Dictionary::GetRandomValue(dictionary, refuseAll).has_value());
    // A count of exactly 1 for each value proves that refused values are not offered again and
    // that none is skipped.
    EXPECT_EQ(offered, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));

    // One value in four passes the filter, so the search has to go on past refusals until it
    // reaches 3.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Dictionary::GetRandomValue(dictionary, [](const int& v) { return v == 3; }), 3);

    std::map<int, int> chosen;
    // Dereferencing the optional relies on the filter accepting something, which holds because 2
    // and 4 are even.
    for (int i = 0; i < 400; ++i) ++chosen[*Dictionary::GetRandomValue(dictionary, [](const int& v) { return v % 2 == 0; })];
    EXPECT_EQ(chosen.size(), 2u);
    // The two accepted values should share the 400 draws equally, about 200 each; favouring one of
    // them would break the margin of 50.
    EXPECT_NEAR(chosen[2], 200, 50);

    EXPECT_FALSE(Dictionary::GetRandomValue(OrderedDictionary<std::string, int>{}, refuseAll).has_value());
}

TEST_F(UtilDictionaryTest, DictionariesOfLists)
{
    OrderedDictionary<std::string, std::vector<int>> lists;
    // Adding under an absent key creates its list first.
    DictionaryListExtension::AddValue(lists, "a", 1);
    EXPECT_EQ(lists["a"], (std::vector<int>{1}));
    DictionaryListExtension::AddValue(lists, "a", 2);
    DictionaryListExtension::AddValues(lists, "b", std::vector<int>{3, 4});
    // The source is the very list being extended, so appending must cope with the vector growing
    // while it is read: {1, 2} becomes {1, 2, 1, 2}.
    DictionaryListExtension::AddValues(lists, "a", lists["a"]);
    EXPECT_EQ(lists["a"], (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(lists["b"], (std::vector<int>{3, 4}));

    EXPECT_TRUE(DictionaryListExtension::Contains(lists, "b", 4));
    EXPECT_FALSE(DictionaryListExtension::Contains(lists, "b", 1));
    EXPECT_FALSE(DictionaryListExtension::Contains(lists, "absent", 1));
}

TEST_F(UtilDictionaryTest, WeightedKeyFollowsTheWeights)
{
    for (int i = 0; i < 20; ++i) EXPECT_EQ(DictionaryListExtension::GetWeightedKey(Weights{{"only", 2.5f}}), "only");
    // With a total weight of 0 there is nothing to share out, yet the sole key must still be
    // returned.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(DictionaryListExtension::GetWeightedKey(Weights{{"zero", 0.0f}}), "zero");

    const Weights weights{{"a", 1.0f}, {"never", 0.0f}, {"c", 3.0f}};
    std::map<std::string, int> counts;
    for (int i = 0; i < 4000; ++i) ++counts[DictionaryListExtension::GetWeightedKey(weights)];
    // operator[] inserts a 0 for a key that was never counted, so this works when "never" was not
    // drawn at all.
    EXPECT_EQ(counts["never"], 0) << "a weight of 0 after a positive weight is never chosen";
    // The weights add up to 4 and c holds 3 of them, so 4000 draws should give it about 4000 * 3 /
    // 4 = 3000.
    EXPECT_NEAR(counts["c"], 3000, 150);

    // Works on any map whose values are numbers.
    const std::map<int, int> integers{{1, 0}, {2, 5}};
    EXPECT_EQ(DictionaryListExtension::GetWeightedKey(integers), 2);
}
