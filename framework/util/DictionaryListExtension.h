#pragma once

#include "framework/util/Dictionary.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace CoreFramework
{
    // Helpers over dictionaries whose values are lists (std::vector), and a
    // weighted choice of a key.
    class DictionaryListExtension
    {
    public:
        // Appends to the key's list, creating the list for a new key.
        template <class Map, class Value>
        static void AddValue(Map& dictionary, const typename Map::key_type& key, Value&& value)
        {
            dictionary.try_emplace(key).first->second.push_back(std::forward<Value>(value));
        }

        template <class Map, class Values>
        static void AddValues(Map& dictionary, const typename Map::key_type& key, const Values& listValues)
        {
            auto& list = dictionary.try_emplace(key).first->second;
            // Copied first: the values may be that very list.
            Values values = listValues;
            list.insert(list.end(), values.begin(), values.end());
        }

        template <class Map, class Value>
        static bool Contains(const Map& dictionary, const typename Map::key_type& key, const Value& value)
        {
            auto found = dictionary.find(key);
            if (found == dictionary.end()) return false;
            return std::find(found->second.begin(), found->second.end(), value) != found->second.end();
        }

        // A key chosen with probability proportional to its float weight, walking
        // the pairs in enumeration order; a random key when the walk takes none.
        // Needs at least one pair.
        template <class Map>
        static typename Map::key_type GetWeightedKey(const Map& dictionary)
        {
            assert(!dictionary.empty());
            typename Map::key_type fallback = Dictionary::GetRandom(dictionary).first;
            float total = 0.0f;
            for (const auto& pair : dictionary) total += static_cast<float>(pair.second);
            float r = Platform::Random::Range(0.0f, total);
            for (const auto& pair : dictionary)
            {
                float weight = static_cast<float>(pair.second);
                if (weight >= r) return pair.first;
                r -= weight;
            }
            return fallback;
        }
    };
}
