/*
 * Checks how SerializableDictionary moves between its live entries and the parallel lists m_keys
 * and m_values. OnAfterDeserialize rebuilds the entries from the lists, and OnBeforeSerialize
 * rebuilds the lists from the entries. Entries keep the order in which their keys were first
 * added.
 */
#include "framework/data/SerializableDictionary.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace CoreFramework;

namespace
{
    // Copies the entries into a vector, so a comparison checks their order too.
    template <class K, class V>
    std::vector<std::pair<K, V>> Entries(const SerializableDictionary<K, V>& dictionary)
    {
        return {dictionary.begin(), dictionary.end()};
    }
}

TEST(SerializableDictionary, ListsOfDifferentLengthsKeepTheCompletePairs)
{
    Platform::LogCapture log;
    DictionaryStringInt pages;
    pages["stale"] = 1; // rebuilt from the lists, not merged into
    // Three keys meet two values, so Park has no partner: it is dropped and one error is logged.
    pages.m_keys = {"Home", "Shop", "Park"};
    pages.m_values = {3, 1};
    pages.OnAfterDeserialize();

    EXPECT_EQ(log.Messages(Platform::LogLevel::Error),
              std::vector<std::string>{"The number of keys (3) and values (2) is different."});
    EXPECT_EQ(Entries(pages), (std::vector<std::pair<std::string, int32_t>>{{"Home", 3}, {"Shop", 1}}));

    log.Clear();
    DictionaryIntString names;
    names.m_values = {"a", "b"};
    names.OnAfterDeserialize();
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "The number of keys (0) and values (2) is different."));
}

TEST(SerializableDictionary, RepeatedKeyKeepsItsPlaceAndTakesTheLaterValue)
{
    Platform::LogCapture log;
    DictionaryIntInt table;
    // Key 4 comes twice. The value 41 replaces 40, but the entry stays in front of key 2, and no
    // error is logged.
    table.m_keys = {4, 2, 4};
    table.m_values = {40, 20, 41};
    table.OnAfterDeserialize();
    EXPECT_EQ(Entries(table), (std::vector<std::pair<int32_t, int32_t>>{{4, 41}, {2, 20}}));
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0);
}

TEST(SerializableDictionary, StoresItsEntriesInItsOrder)
{
    DictionaryStringString texts;
    // These leftovers, of unequal length, must be replaced by the entries and not added to.
    texts.m_keys = {"old"};
    texts.m_values = {"value", "extra"};
    texts["b"] = "2";
    texts["a"] = "1";
    texts["b"] = "3";
    texts.OnBeforeSerialize();
    EXPECT_EQ(texts.m_keys, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(texts.m_values, (std::vector<std::string>{"3", "1"}));

    DictionaryStringString copy;
    copy.m_keys = texts.m_keys;
    copy.m_values = texts.m_values;
    copy.OnAfterDeserialize();
    EXPECT_EQ(Entries(copy), Entries(texts));
}

class SerializableDictionarySceneTest : public Testing::EngineFixture
{
};

TEST_F(SerializableDictionarySceneTest, SceneObjectsAreHeldWeakly)
{
    Platform::GameObject* home = Platform::GameObject::Create("Home");
    Platform::GameObject* shop = Platform::GameObject::Create("Shop");
    DictionaryStringSceneObject pages;
    pages.m_keys = {"Home", "Shop"};
    pages.m_values = {home, shop};
    pages.OnAfterDeserialize();
    ASSERT_EQ(pages.size(), 2u);

    // The entry of a destroyed object stays and gives null. It is still written out, so the two
    // lists keep equal lengths.
    Platform::Object::Destroy(shop);
    EXPECT_EQ(pages.at("Home").Get(), home);
    EXPECT_EQ(pages.at("Shop").Get(), nullptr);
    pages.OnBeforeSerialize();
    EXPECT_EQ(pages.m_values.size(), 2u);
}
