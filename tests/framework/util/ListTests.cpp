/*
 * Tests helpers that build, edit, search, shuffle and randomly sample vectors, plus a membership
 * check for fixed-size arrays. The fixture seeds the shared random generator before each test, so
 * the sampled counts repeat. Where the order of a draw is random, results are sorted and compared
 * with the full set of expected elements; where frequency matters, many runs are counted and held
 * to a tolerance. Weighted helpers take a function that receives both the element and its index.
 */
#include "framework/util/ArrayExtension.h"
#include "framework/util/List.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

using CoreFramework::List;

namespace
{
    class UtilListTest : public ::testing::Test
    {
    protected:
        // Puts the shared generator in the same state for each test, so the tolerance checks do
        // not depend on the order in which tests run.
        void SetUp() override { Platform::Random::InitState(12345); }
    };

    // Takes its argument by value, so sorting leaves the caller's vector in its drawn order.
    std::vector<int> Sorted(std::vector<int> values)
    {
        std::sort(values.begin(), values.end());
        return values;
    }
}

TEST_F(UtilListTest, GenerateSerieCountsFromMinToBelowMax)
{
    struct Case
    {
        int min, max;
        std::vector<int> expected;
    };
    // The minimum is included and the maximum is not, so 2 to 5 gives 2, 3, 4. Equal or reversed
    // bounds give an empty list.
    const Case cases[] = {
        {3, 3, {}}, {2, 5, {2, 3, 4}}, {5, 2, {}}, {-2, 1, {-2, -1, 0}}, {0, 1, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(List::GenerateSerie(c.min, c.max), c.expected) << c.min << ".." << c.max;
}

TEST_F(UtilListTest, AddingHelpers)
{
    std::vector<int> list;
    List::AddSeveral(list, 7, 3);
    // A count of zero or below adds nothing.
    List::AddSeveral(list, 8, 0);
    List::AddSeveral(list, 9, -2);
    EXPECT_EQ(list, (std::vector<int>{7, 7, 7}));
    List::AddSeveral(static_cast<std::vector<int>*>(nullptr), 1, 5); // a missing list is left alone

    List::AddUnique(list, 7);
    // Each value is checked against the list as it grows, so the second 1 finds the first one just
    // added. Duplicates that were already there, the three 7s, stay.
    List::AddUnique(list, std::vector<int>{1, 7, 2, 1});
    EXPECT_EQ(list, (std::vector<int>{7, 7, 7, 1, 2}));

    int a = 1;
    std::vector<int*> pointers;
    List::AddIfNotNull(pointers, static_cast<int*>(nullptr));
    List::AddIfNotNull(pointers, &a);
    EXPECT_EQ(pointers, (std::vector<int*>{&a}));

    std::vector<std::shared_ptr<int>> shared;
    List::AddIfNotNull(shared, std::shared_ptr<int>());
    List::AddIfNotNull(shared, std::make_shared<int>(3));
    // ASSERT stops the test here, since reading shared[0] from an empty vector would be undefined.
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(*shared[0], 3);

    // Plain values are never null, zero included.
    std::vector<int> values;
    List::AddIfNotNull(values, 0);
    EXPECT_EQ(values, (std::vector<int>{0}));
}

TEST_F(UtilListTest, RemovingHelpers)
{
    std::vector<int> list{1, 2, 1, 3};
    List::RemoveIfContained(list, 1);
    EXPECT_EQ(list, (std::vector<int>{2, 1, 3})) << "only the first occurrence goes";
    List::RemoveIfContained(list, 9);
    EXPECT_EQ(list, (std::vector<int>{2, 1, 3}));
    // Each entry in the second list removes one occurrence: 3 goes, then 2, and the second 3 finds
    // nothing, which leaves {1}.
    List::RemoveIfContained(list, std::vector<int>{3, 2, 3});
    EXPECT_EQ(list, (std::vector<int>{1}));

    // Removing a list from itself empties it rather than walking a changing list.
    std::vector<int> self{4, 5, 6};
    List::RemoveIfContained(self, self);
    EXPECT_TRUE(self.empty());

    const std::vector<std::string> words{"b", "a", "b", "c", "a"};
    // The result is a new vector holding first occurrences in their original order; the source
    // keeps its five entries.
    EXPECT_EQ(List::RemoveDuplicates(words), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(words.size(), 5u);

    std::vector<int> empty;
    EXPECT_TRUE(List::IsNullOrEmpty(empty));
    EXPECT_TRUE(List::IsNullOrEmpty(static_cast<std::vector<int>*>(nullptr)));
    std::vector<int> filled{1};
    EXPECT_FALSE(List::IsNullOrEmpty(filled));
    EXPECT_FALSE(List::IsNullOrEmpty(&filled));
    EXPECT_EQ(List::GetFirst(std::vector<int>{4, 5, 6}), 4);
    EXPECT_EQ(List::GetLast(std::vector<int>{4, 5, 6}), 6);
}

TEST_F(UtilListTest, GetRandomReachesEveryPosition)
{
    const std::vector<int> list{10, 20, 30};
    std::map<int, int> seen;
    for (int i = 0; i < 300; ++i) ++seen[List::GetRandom(list)];
    EXPECT_EQ(seen.size(), 3u);
    // Three positions share 300 draws, about 100 each, so more than 50 is a loose lower limit that
    // still exposes a position drawn too rarely.
    for (const auto& [value, count] : seen) EXPECT_GT(count, 50) << value;
}

TEST_F(UtilListTest, ExtractRandomsTakesUpToTheAmount)
{
    std::vector<int> list{1, 2, 3, 4, 5};
    // Extraction moves elements out of the list: two are returned and three remain.
    std::vector<int> two = List::ExtractRandoms(list, 2);
    EXPECT_EQ(two.size(), 2u);
    EXPECT_EQ(list.size(), 3u);
    std::vector<int> all = two;
    all.insert(all.end(), list.begin(), list.end());
    // Joining the drawn and remaining parts must give back the original five values, so none was
    // lost or returned twice.
    EXPECT_EQ(Sorted(all), (std::vector<int>{1, 2, 3, 4, 5}));

    // Asking for 10 when three are left returns those three and empties the list; a further
    // request returns nothing.
    std::vector<int> rest = List::ExtractRandoms(list, 10);
    EXPECT_EQ(rest.size(), 3u);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(List::ExtractRandoms(list, 3).empty());
}

TEST_F(UtilListTest, DistinctRandomsDrawPositionsNotValues)
{
    const std::vector<int> twice{7, 7};
    // Distinct refers to positions, so two equal values can both be drawn and the result is {7,
    // 7}.
    EXPECT_EQ(List::GetDistinctRandoms(twice, 2), (std::vector<int>{7, 7}));

    const std::vector<int> list{1, 2, 3, 4};
    // A request larger than the list is capped at its size, so all four positions come back once,
    // in random order.
    std::vector<int> drawn = List::GetDistinctRandoms(list, 10);
    EXPECT_EQ(Sorted(drawn), list);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4})) << "the list itself is unchanged";
    EXPECT_EQ(List::GetDistinctRandoms(list, 2).size(), 2u);
    EXPECT_TRUE(List::GetDistinctRandoms(std::vector<int>{}, 2).empty());
}

TEST_F(UtilListTest, ShuffleIsAUniformPermutation)
{
    std::vector<int> one{42};
    List::Shuffle(one);
    EXPECT_EQ(one, (std::vector<int>{42}));
    std::vector<int> none;
    List::Shuffle(none);
    EXPECT_TRUE(none.empty());

    // Every element must reach every position, its own included, about equally
    // often; a shuffle that never leaves an element in place fails here.
    constexpr int k_runs = 4000;
    // Rows are elements and columns are the positions they ended in. The list starts as 0 to 3, so
    // the diagonal counts elements that stayed put.
    int counts[4][4] = {};
    for (int run = 0; run < k_runs; ++run)
    {
        std::vector<int> list{0, 1, 2, 3};
        List::Shuffle(list);
        // Also guards the indexing below: a value outside 0 to 3 would write beyond the counts
        // array.
        ASSERT_EQ(Sorted(list), (std::vector<int>{0, 1, 2, 3}));
        for (int position = 0; position < 4; ++position) ++counts[list[position]][position];
    }
    // Each of the 16 cells should receive 4000 / 4 = 1000 and may differ by 250.
    for (int element = 0; element < 4; ++element)
        for (int position = 0; position < 4; ++position)
            EXPECT_NEAR(counts[element][position], k_runs / 4, k_runs / 16) << element << " at " << position;
}

TEST_F(UtilListTest, WeightedIndicesWithZeroWeights)
{
    const std::vector<std::string> list{"a", "b", "c"};
    auto zero = [](const std::string&, int) { return 0.0f; };
    // When all weights are 0, repeated draws settle on index 0 each time.
    EXPECT_EQ(List::GetWeightedRandomIndicesFromList(list, 4, zero), (std::vector<int>{0, 0, 0, 0}));
    // The distinct version falls back to ascending order instead, and five requested from three
    // elements gives three.
    EXPECT_EQ(List::GetWeightedDistinctRandomIndicesFromList(list, 5, zero), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(List::GetWeightedRandomIndicesFromList(std::vector<std::string>{}, 3, zero).empty());
}

TEST_F(UtilListTest, WeightedIndicesFollowTheWeights)
{
    // The weight comes from the index here, so a function handed the wrong index shows.
    const std::vector<int> list{100, 200, 300};
    const float k_weights[] = {1.0f, 0.0f, 3.0f};
    // Verifies the pairing on each call: index 1 must arrive with item 200, for example.
    auto byIndex = [&](const int& item, int index) {
        EXPECT_EQ(item, (index + 1) * 100);
        return k_weights[index];
    };
    std::vector<int> indices = List::GetWeightedRandomIndicesFromList(list, 4000, byIndex);
    ASSERT_EQ(indices.size(), 4000u);
    int counts[3] = {};
    for (int index : indices) ++counts[index];
    EXPECT_EQ(counts[1], 0) << "a weight of 0 after a positive weight is never drawn";
    // Index 2 holds 3 of the total weight 4, so 4000 draws should pick it about 3000 times.
    EXPECT_NEAR(counts[2], 3000, 150);

    std::vector<int> items = List::GetWeightedRandomItemsFromList(list, 50, byIndex);
    EXPECT_EQ(items.size(), 50u);
    // Item 200 sits at the index with weight 0, so it must not turn up among the items either.
    for (int item : items) EXPECT_TRUE(item == 100 || item == 300);
}

TEST_F(UtilListTest, WeightedDistinctIndicesTakeEachIndexOnce)
{
    std::vector<float> weights{0.1f, 0.7f, 0.1f, 0.1f, 0.3f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f};
    auto weight = [](const float& w, int) { return w; };
    for (int run = 0; run < 200; ++run)
    {
        std::vector<int> indices = List::GetWeightedDistinctRandomIndicesFromList(weights, 20, weight);
        // Twenty are requested from ten elements, so every index must appear exactly once, 0 to 9
        // after sorting.
        ASSERT_EQ(Sorted(indices), List::GenerateSerie(0, 10)) << "run " << run;
    }

    // The heavy element tends to come first.
    int heavyFirst = 0;
    for (int run = 0; run < 1000; ++run)
        if (List::GetWeightedDistinctRandomIndicesFromList(weights, 1, weight)[0] == 1) ++heavyFirst;
    // The weights add up to 1.9, of which index 1 holds 0.7, so it should be first in about 368 of
    // 1000 runs.
    EXPECT_NEAR(heavyFirst, 1000 * 0.7 / 1.9, 60);

    // The two calls draw separately, so their contents need not match and just the sizes are
    // compared.
    std::vector<float> items = List::GetWeightedDistinctRandomItemsFromList(weights, 3, weight);
    std::vector<int> again = List::GetWeightedDistinctRandomIndicesFromList(weights, 3, weight);
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(again.size(), 3u);
}

TEST_F(UtilListTest, ArrayContains)
{
    const std::array<std::string, 3> names{"Amazon", "Google", "iOS"};
    // Comparison is exact, so a difference in letter case counts as absent. The helper accepts
    // std::array, plain arrays and an array of length zero.
    EXPECT_TRUE(CoreFramework::ArrayExtension::Contains(names, "iOS"));
    EXPECT_FALSE(CoreFramework::ArrayExtension::Contains(names, "ios"));
    const int numbers[] = {1, 2, 3};
    EXPECT_TRUE(CoreFramework::ArrayExtension::Contains(numbers, 3));
    EXPECT_FALSE(CoreFramework::ArrayExtension::Contains(std::array<int, 0>{}, 3));
}
