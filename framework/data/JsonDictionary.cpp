/*
 * Keeps JSON members in insertion order in a vector and, once there are more than k_indexThreshold
 * of them, adds a hash table over their keys. The table is one array: element 0 holds the slot
 * count minus one, used as a mask, and each later element holds a member's position plus one, or 0
 * when empty. Lookups probe linearly from the key's hash. Every change to the vector must be
 * followed by a matching change to the table, which appending and removing do here.
 */
#include "framework/data/JsonDictionary.h"

#include "framework/data/JsonValue.h"

#include <bit>
#include <cstring>

namespace CoreFramework::Json
{
    namespace
    {
        // A quick hash of short keys, eight bytes at a time.
        uint64_t HashKey(std::string_view key) noexcept
        {
            const char* data = key.data();
            size_t size = key.size();
            // Mixing in the size separates keys that differ only by trailing zero bytes, which the
            // padded last word would not.
            uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
            while (size >= 8)
            {
                uint64_t word;
                std::memcpy(&word, data, 8);
                hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
                hash ^= hash >> 31;
                data += 8;
                size -= 8;
            }
            if (size)
            {
                // Zeroed first, because the copy fills just the 1 to 7 bytes left and equal keys
                // must hash equally.
                uint64_t word = 0;
                std::memcpy(&word, data, size);
                hash = (hash ^ word) * 0x94D049BB133111EBull;
            }
            hash ^= hash >> 29;
            hash *= 0xBF58476D1CE4E5B9ull;
            return hash ^ (hash >> 32);
        }

        // The table keeps at most half of its slots filled.
        size_t SlotCountFor(size_t members) { return std::bit_ceil(members * 2); }
    }

    JsonDictionary::JsonDictionary(std::initializer_list<Member> members)
    {
        Reserve(members.size());
        // A repeated key keeps its first position and takes the last value.
        for (const Member& member : members) Set(member.first, member.second);
    }

    JsonDictionary::JsonDictionary(const JsonDictionary& other) : m_members(other.m_members)
    {
        if (other.m_index)
        {
            // The mask is slots minus one, so a 32-slot table stores 31 and takes 33 elements. It
            // can be copied as it is, since it holds positions and not pointers.
            size_t slots = static_cast<size_t>(other.m_index[0]) + 2;
            m_index = std::make_unique_for_overwrite<uint32_t[]>(slots);
            std::memcpy(m_index.get(), other.m_index.get(), slots * sizeof(uint32_t));
        }
    }

    JsonDictionary& JsonDictionary::operator=(const JsonDictionary& other)
    {
        if (this != &other)
        {
            // Copying first leaves this dictionary untouched if an allocation throws.
            JsonDictionary copy(other);
            *this = std::move(copy);
        }
        return *this;
    }


    ptrdiff_t JsonDictionary::IndexedIndexOf(std::string_view key) const
    {
        const uint32_t mask = m_index[0];
        const uint32_t* slots = m_index.get() + 1;
        // Ends even for an absent key, because at least half of the slots are empty. Needs an
        // existing table.
        for (size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask)
        {
            uint32_t entry = slots[slot];
            if (entry == 0) return -1;
            const std::string& candidate = m_members[entry - 1].first;
            if (candidate.size() == key.size() && std::memcmp(candidate.data(), key.data(), key.size()) == 0)
                return static_cast<ptrdiff_t>(entry - 1);
        }
    }

    void JsonDictionary::RebuildIndex()
    {
        if (m_members.size() <= k_indexThreshold)
        {
            m_index.reset();
            return;
        }
        // For 20 members, 40 rounds up to 64 slots and the mask is 63. The power of two is what
        // lets the mask replace a modulo.
        size_t slots = SlotCountFor(m_members.size());
        m_index = std::make_unique<uint32_t[]>(slots + 1);
        m_index[0] = static_cast<uint32_t>(slots - 1);
        for (size_t i = 0; i < m_members.size(); ++i) IndexPosition(i);
    }

    // Enters a member known to be absent from the table.
    void JsonDictionary::IndexPosition(size_t position)
    {
        const uint32_t mask = m_index[0];
        uint32_t* slots = m_index.get() + 1;
        size_t slot = HashKey(m_members[position].first) & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        slots[slot] = static_cast<uint32_t>(position + 1);
    }

    // Replaces in place or appends. The returned reference lasts until a later append reallocates
    // the vector or a removal shifts it.
    JsonValue& JsonDictionary::Set(std::string key, JsonValue value)
    {
        ptrdiff_t i = IndexOf(key);
        if (i >= 0)
        {
            JsonValue& slot = m_members[static_cast<size_t>(i)].second;
            slot = std::move(value);
            return slot;
        }
        m_members.emplace_back(std::move(key), std::move(value));
        AfterAppend();
        return m_members.back().second;
    }

    // Keeps the index in step with a member just added at the end.
    void JsonDictionary::AfterAppend()
    {
        size_t count = m_members.size();
        if (count <= k_indexThreshold) return;
        // With 64 slots the 32nd member still fits; the 33rd needs 66, so the table is rebuilt
        // with 128.
        if (!m_index || count * 2 > static_cast<size_t>(m_index[0]) + 1) RebuildIndex();
        else IndexPosition(count - 1);
    }

    bool JsonDictionary::TryAdd(std::string key, JsonValue value)
    {
        if (ContainsKey(key)) return false;
        Set(std::move(key), std::move(value));
        return true;
    }

    bool JsonDictionary::Remove(std::string_view key)
    {
        ptrdiff_t i = IndexOf(key);
        if (i < 0) return false;
        m_members.erase(m_members.begin() + i);
        // Erasing moves every later member down by one, so their stored positions are stale. The
        // rebuild also drops the table once the count is back at the threshold.
        RebuildIndex();
        return true;
    }

    void JsonDictionary::Clear()
    {
        m_members.clear();
        m_index.reset();
    }

    // Positions are not checked; the caller keeps them below the member count.
    const std::string& JsonDictionary::KeyAt(size_t position) const { return m_members[position].first; }
    const JsonValue& JsonDictionary::ValueAt(size_t position) const { return m_members[position].second; }
    JsonValue& JsonDictionary::ValueAt(size_t position) { return m_members[position].second; }

    std::vector<std::string> JsonDictionary::Keys() const
    {
        std::vector<std::string> keys;
        keys.reserve(m_members.size());
        for (const Member& member : m_members) keys.push_back(member.first);
        return keys;
    }

    // Order counts: the same members inserted in a different order compare unequal.
    bool JsonDictionary::operator==(const JsonDictionary& other) const { return m_members == other.m_members; }
}
