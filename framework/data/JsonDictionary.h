#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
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
    // that appears twice in a text.
    //
    // The members are one flat list. Typical records have a handful of
    // members, where a linear search beats any hash; only an object that
    // grows past k_indexThreshold members gets a key index (an open-addressing
    // table of positions, built beside the list), so lookups stay fast in
    // save files of thousands of members without every small object paying
    // for one.
    class JsonDictionary
    {
    public:
        using Member = std::pair<std::string, JsonValue>;
        using const_iterator = std::vector<Member>::const_iterator;

        JsonDictionary() noexcept;
        // Members in the given order; a repeated key keeps its first position and its last value.
        JsonDictionary(std::initializer_list<Member> members);
        JsonDictionary(const JsonDictionary& other);
        JsonDictionary(JsonDictionary&& other) noexcept;
        JsonDictionary& operator=(const JsonDictionary& other);
        JsonDictionary& operator=(JsonDictionary&& other) noexcept;
        ~JsonDictionary();

        // The bodies that touch a member are defined in JsonValue.h, where
        // the member type is complete.
        size_t Count() const noexcept;
        bool Empty() const noexcept;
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

        const_iterator begin() const noexcept;
        const_iterator end() const noexcept;

        // Same members with equal values in the same order.
        bool operator==(const JsonDictionary& other) const;

        // Objects with more members than this carry a key index.
        static constexpr size_t k_indexThreshold = 16;

    private:
        friend class JsonReader;

        // Keeps the index in step with a member just added at the end (the
        // reader adds its members itself).
        void AfterAppend();
        ptrdiff_t IndexOf(std::string_view key) const;
        ptrdiff_t LinearIndexOf(std::string_view key) const;
        ptrdiff_t IndexedIndexOf(std::string_view key) const;
        void RebuildIndex();
        void IndexPosition(size_t position);

        std::vector<Member> m_members;
        // Only while the object has more than k_indexThreshold members: slot 0
        // holds the mask of the table that follows it (a power of two minus
        // one); every other slot is empty (0) or a member's position plus one.
        std::unique_ptr<uint32_t[]> m_index;
    };
}

// The inline members above need the complete value type.
#include "framework/data/JsonValue.h"
