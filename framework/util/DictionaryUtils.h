#pragma once

#include "framework/data/JsonWrapper.h"
#include "framework/util/Dictionary.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace CoreFramework
{
    namespace Detail
    {
        // What the JSON object readers accept without copying the object.
        template <class Data>
        concept JsonObjectSource = std::is_same_v<Data, Json::JsonValue> || std::is_same_v<Data, Json::JsonDictionary> ||
                                   std::is_same_v<Data, const Json::JsonDictionary*> ||
                                   std::is_same_v<Data, Json::JsonDictionary*>;
    }

    // Helpers over concrete dictionaries, and typed reads of the values of a
    // JSON object.
    class DictionaryUtils
    {
    public:
        // Typed reads of a member of a JSON object, given as a JSON value or as
        // the object itself (a missing object reads as empty). A member that is
        // absent or null gives 0, 0 or false; a member of the wrong kind is the
        // JSON layer's error, as with every typed read. `assert` changes nothing.
        template <class Data>
            requires Detail::JsonObjectSource<Data>
        static int32_t GetInt(const Data& data, std::string_view key, bool /*assert*/ = false)
        {
            const Json::JsonValue& value = Json::JsonWrapper::GetValue(data, key);
            return value.IsNull() ? 0 : Json::JsonWrapper::AsInt(value);
        }

        template <class Data>
            requires Detail::JsonObjectSource<Data>
        static float GetFloat(const Data& data, std::string_view key, bool /*assert*/ = false)
        {
            const Json::JsonValue& value = Json::JsonWrapper::GetValue(data, key);
            return value.IsNull() ? 0.0f : Json::JsonWrapper::AsFloat(value);
        }

        template <class Data>
            requires Detail::JsonObjectSource<Data>
        static bool GetBool(const Data& data, std::string_view key, bool /*assert*/ = false)
        {
            const Json::JsonValue& value = Json::JsonWrapper::GetValue(data, key);
            return !value.IsNull() && Json::JsonWrapper::AsBool(value);
        }

        // The text under the key; nothing when it is absent or null.
        template <class Data>
            requires Detail::JsonObjectSource<Data>
        static std::optional<std::string> GetString(const Data& data, std::string_view key, bool /*assert*/ = false)
        {
            return Json::JsonWrapper::AsString(Json::JsonWrapper::GetValue(data, key));
        }

        // A stored date ("yyyy/MM/dd-HH:mm:ss", "Min", "Max"); the smallest date
        // when absent or unreadable.
        template <class Data>
            requires Detail::JsonObjectSource<Data>
        static Platform::DateTime GetDateTime(const Data& data, std::string_view key)
        {
            return Json::JsonWrapper::AsDateTime(Json::JsonWrapper::GetValue(data, key));
        }

        template <class Map, class Value>
        static void AddOrUpdate(Map& dict, const typename Map::key_type& key, Value&& val)
        {
            dict.insert_or_assign(key, std::forward<Value>(val));
        }

        template <class Map, class OtherMap>
            requires requires(const OtherMap& other) { other.begin()->first; }
        static void AddOrUpdate(Map& dict, const OtherMap& newDict)
        {
            Dictionary::AddDictionary(dict, newDict);
        }

        template <class Map>
        static typename Map::mapped_type GetValueOrDefault(const Map& dict, const typename Map::key_type& key,
                                                           const typename Map::mapped_type& defaultValue)
        {
            return Dictionary::GetValueOrDefault(dict, key, defaultValue);
        }

        // The value under the key, or the value type's empty value (null, zero).
        template <class Map>
        static typename Map::mapped_type TryGetValue(const Map& dict, const typename Map::key_type& key)
        {
            auto found = dict.find(key);
            return found == dict.end() ? typename Map::mapped_type{} : found->second;
        }
    };
}
