#include "framework/data/JsonDictionary.h"

namespace CoreFramework::Json
{
    JsonDictionary::JsonDictionary() = default;

    JsonDictionary::JsonDictionary(std::initializer_list<Member> members)
    {
        Reserve(members.size());
        for (const Member& member : members) Set(member.first, member.second);
    }

    JsonDictionary::JsonDictionary(const JsonDictionary& other) = default;
    JsonDictionary::JsonDictionary(JsonDictionary&& other) noexcept = default;
    JsonDictionary& JsonDictionary::operator=(const JsonDictionary& other) = default;
    JsonDictionary& JsonDictionary::operator=(JsonDictionary&& other) noexcept = default;
    JsonDictionary::~JsonDictionary() = default;

    ptrdiff_t JsonDictionary::IndexOf(std::string_view key) const
    {
        if (m_members.size() > k_indexThreshold)
        {
            auto it = m_index.find(key);
            return it == m_index.end() ? -1 : static_cast<ptrdiff_t>(it->second);
        }
        for (size_t i = 0; i < m_members.size(); ++i)
            if (m_members[i].first == key) return static_cast<ptrdiff_t>(i);
        return -1;
    }

    void JsonDictionary::RebuildIndex()
    {
        m_index.clear();
        if (m_members.size() <= k_indexThreshold) return;
        m_index.reserve(m_members.size());
        for (size_t i = 0; i < m_members.size(); ++i) m_index.emplace(m_members[i].first, i);
    }

    bool JsonDictionary::ContainsKey(std::string_view key) const { return IndexOf(key) >= 0; }

    const JsonValue* JsonDictionary::Find(std::string_view key) const
    {
        ptrdiff_t i = IndexOf(key);
        return i < 0 ? nullptr : &m_members[static_cast<size_t>(i)].second;
    }

    JsonValue* JsonDictionary::Find(std::string_view key)
    {
        ptrdiff_t i = IndexOf(key);
        return i < 0 ? nullptr : &m_members[static_cast<size_t>(i)].second;
    }

    const JsonValue& JsonDictionary::Get(std::string_view key) const
    {
        const JsonValue* value = Find(key);
        return value ? *value : JsonValue::Null();
    }

    JsonValue& JsonDictionary::Set(std::string key, JsonValue value)
    {
        ptrdiff_t i = IndexOf(key);
        if (i >= 0)
        {
            JsonValue& slot = m_members[static_cast<size_t>(i)].second;
            slot = std::move(value);
            return slot;
        }
        size_t position = m_members.size();
        m_members.emplace_back(std::move(key), std::move(value));
        if (m_members.size() == k_indexThreshold + 1) RebuildIndex();
        else if (m_members.size() > k_indexThreshold + 1) m_index.emplace(m_members.back().first, position);
        return m_members.back().second;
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
        RebuildIndex();
        return true;
    }

    void JsonDictionary::Clear()
    {
        m_members.clear();
        m_index.clear();
    }

    void JsonDictionary::Reserve(size_t count) { m_members.reserve(count); }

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

    bool JsonDictionary::operator==(const JsonDictionary& other) const { return m_members == other.m_members; }
}
