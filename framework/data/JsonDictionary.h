#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace CoreFramework::Json
{
    class JsonValue;

    // A JSON object: string keys to values, in the order in which the members
    // were read or added. The writer writes members in this order, and the
    // game-data loaders and several player records walk objects in it, so the
    // order is part of the data.
    //
    // Setting a key that is already present replaces its value in place (it
    // keeps its first position), which is also how the reader treats a key
    // that appears twice in a text. Small objects are searched linearly; a key
    // index is built once an object grows past a few members, so lookups stay
    // fast in save files of thousands of members.
    class JsonDictionary
    {
    public:
        using Member = std::pair<std::string, JsonValue>;
        using const_iterator = std::vector<Member>::const_iterator;

        JsonDictionary();
        // Members in the given order; a repeated key keeps its first position and its last value.
        JsonDictionary(std::initializer_list<Member> members);
        JsonDictionary(const JsonDictionary& other);
        JsonDictionary(JsonDictionary&& other) noexcept;
        JsonDictionary& operator=(const JsonDictionary& other);
        JsonDictionary& operator=(JsonDictionary&& other) noexcept;
        ~JsonDictionary();

        size_t Count() const { return m_members.size(); }
        bool Empty() const { return m_members.empty(); }
        bool ContainsKey(std::string_view key) const;

        // The member's value, or null when the key is absent. A member stored
        // as null is present: ContainsKey is true and Find answers its value.
        const JsonValue* Find(std::string_view key) const;
        JsonValue* Find(std::string_view key);
        // The member's value, or the shared null value when the key is absent.
        const JsonValue& Get(std::string_view key) const;

        // Adds the member at the end, or replaces the value of an existing key
        // in place. Answers the stored value.
        JsonValue& Set(std::string key, JsonValue value);
        // Adds the member only when the key is absent; false when it was present.
        bool TryAdd(std::string key, JsonValue value);
        // Removes the member, keeping the order of the others; false when absent.
        bool Remove(std::string_view key);
        void Clear();
        void Reserve(size_t count);

        // Members by position, in order.
        const std::string& KeyAt(size_t position) const;
        const JsonValue& ValueAt(size_t position) const;
        JsonValue& ValueAt(size_t position);
        std::vector<std::string> Keys() const;

        const_iterator begin() const { return m_members.begin(); }
        const_iterator end() const { return m_members.end(); }

        // Same members with equal values in the same order.
        bool operator==(const JsonDictionary& other) const;

    private:
        struct KeyHash
        {
            using is_transparent = void;
            size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
        };

        static constexpr size_t k_indexThreshold = 8;

        ptrdiff_t IndexOf(std::string_view key) const;
        void RebuildIndex();

        std::vector<Member> m_members;
        // Key to position; only kept while the object has more than k_indexThreshold members.
        std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> m_index;
    };
}

#include "framework/data/JsonValue.h"
