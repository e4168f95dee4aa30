#pragma once

#include "framework/util/OrderedDictionary.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace CoreFramework
{
    // A dictionary that a scene builder fills through two parallel lists, the
    // form in which scene data holds a table: the value of m_keys[i] is
    // m_values[i]. The builder fills the lists and then calls
    // OnAfterDeserialize, which rebuilds the dictionary from them;
    // OnBeforeSerialize writes the dictionary back into the lists, in its order.
    template <class K, class V>
    class SerializableDictionary : public OrderedDictionary<K, V>
    {
    public:
        SerializableDictionary() = default;

        void OnBeforeSerialize()
        {
            m_keys.clear();
            m_values.clear();
            for (const auto& [key, value] : *this)
            {
                m_keys.push_back(key);
                m_values.push_back(value);
            }
        }

        // Lists of different lengths: the entries that have both a key and a
        // value are kept. A key listed twice keeps its first place and takes
        // its last value, as a later line of a table overrides an earlier one.
        void OnAfterDeserialize()
        {
            this->clear();
            if (m_keys.size() != m_values.size())
            {
                Platform::Log::Error("The number of keys (" + std::to_string(m_keys.size()) + ") and values (" +
                                     std::to_string(m_values.size()) + ") is different.");
            }
            size_t count = std::min(m_keys.size(), m_values.size());
            for (size_t i = 0; i < count; ++i) this->insert_or_assign(m_keys[i], m_values[i]);
        }

        std::vector<K> m_keys;
        std::vector<V> m_values;
    };

    class DictionaryIntInt : public SerializableDictionary<int32_t, int32_t>
    {
    public:
        DictionaryIntInt() = default;
    };

    class DictionaryIntString : public SerializableDictionary<int32_t, std::string>
    {
    public:
        DictionaryIntString() = default;
    };

    // Scene objects are held weakly: a destroyed object reads as null.
    class DictionaryIntSceneObject : public SerializableDictionary<int32_t, Platform::Handle<Platform::GameObject>>
    {
    public:
        DictionaryIntSceneObject() = default;
    };

    class DictionaryStringString : public SerializableDictionary<std::string, std::string>
    {
    public:
        DictionaryStringString() = default;
    };

    class DictionaryStringInt : public SerializableDictionary<std::string, int32_t>
    {
    public:
        DictionaryStringInt() = default;
    };

    class DictionaryStringSceneObject : public SerializableDictionary<std::string, Platform::Handle<Platform::GameObject>>
    {
    public:
        DictionaryStringSceneObject() = default;
    };
}
