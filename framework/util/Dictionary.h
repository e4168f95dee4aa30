#pragma once

#include "framework/data/JsonWrapper.h"
#include "framework/util/OrderedDictionary.h"
#include "framework/util/StringFormat.h"
#include "platform/core/Random.h"
#include "platform/core/TypeId.h"

#include <cassert>
#include <concepts>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace CoreFramework
{
    namespace Detail
    {
        // A key or argument as it appears in a failure message.
        template <class T>
        std::string ToText(const T& value)
        {
            if constexpr (std::is_convertible_v<const T&, std::string_view>) return std::string(std::string_view(value));
            else if constexpr (std::is_same_v<T, bool>) return value ? "True" : "False";
            else if constexpr (std::is_enum_v<T>) return std::to_string(static_cast<std::underlying_type_t<T>>(value));
            else if constexpr (std::is_arithmetic_v<T>)
            {
                std::ostringstream out;
                out << value;
                return out.str();
            }
            else if constexpr (requires(std::ostream& out) { out << value; })
            {
                std::ostringstream out;
                out << value;
                return out.str();
            }
            else return "?";
        }

        void LogMissingValue(const std::string& message);
        void LogTypeNotHandled(std::string_view valueTypeName);

        template <class V>
        std::string_view ValueTypeName()
        {
            if constexpr (std::is_same_v<V, double>) return "double";
            else if constexpr (std::is_same_v<V, int64_t>) return "long";
            else if constexpr (std::is_same_v<V, Json::JsonValue>) return "object";
            else return Platform::TypeNameOf<V>();
        }
    }

    // Helpers over any dictionary: std::map, std::unordered_map or
    // OrderedDictionary (whose enumeration order is the insertion order, which
    // the positional operations below then follow). Random picks draw from a
    // general-purpose generator made for the call.
    class Dictionary
    {
    public:
        // Whether a value may be chosen by GetRandomValue.
        template <class V>
        using DictionaryRandomSelectorDelegate = std::function<bool(const V&)>;

        template <class Map, class Value>
        static void AddOrUpdate(Map& dictionary, const typename Map::key_type& key, Value&& value)
        {
            dictionary.insert_or_assign(key, std::forward<Value>(value));
        }

        template <class Map, class OtherMap>
        static void AddDictionary(Map& dictionary, const OtherMap& dictionaryToAdd)
        {
            for (const auto& pair : dictionaryToAdd) AddOrUpdate(dictionary, pair.first, pair.second);
        }

        template <class Map>
        static typename Map::mapped_type GetValueOrDefault(const Map& dictionary, const typename Map::key_type& key,
                                                           const typename Map::mapped_type& defaultValue)
        {
            auto found = dictionary.find(key);
            return found == dictionary.end() ? defaultValue : found->second;
        }

        // For keys that must be present. A missing key is logged as an error and
        // answers the value type's empty value.
        template <class Map>
        static const typename Map::mapped_type& GetValueOrAssert(const Map& dictionary,
                                                                 const typename Map::key_type& key)
        {
            return GetValueOrAssert(dictionary, key, "Failed, {0} does not correspond to a value", key);
        }

        template <class Map, class... Args>
        static const typename Map::mapped_type& GetValueOrAssert(const Map& dictionary,
                                                                 const typename Map::key_type& key,
                                                                 std::string_view format, const Args&... args)
        {
            auto found = dictionary.find(key);
            if (found != dictionary.end()) return found->second;
            const std::vector<StringFormat::Arg> list{StringFormat::Arg(Detail::ToText(args))...};
            Detail::LogMissingValue(StringFormat::FormatList(format, list));
            static const typename Map::mapped_type k_empty{};
            return k_empty;
        }

        template <class Map>
        static void RemoveIfContained(Map& dictionary, const typename Map::key_type& key)
        {
            dictionary.erase(key);
        }

        // The key's position in the enumeration order, or -1.
        template <class Map>
        static int IndexOf(const Map& dictionary, const typename Map::key_type& key)
        {
            int index = 0;
            for (const auto& pair : dictionary)
            {
                if (pair.first == key) return index;
                ++index;
            }
            return -1;
        }

        // The pair at a random position; needs at least one pair.
        template <class Map>
        static std::pair<typename Map::key_type, typename Map::mapped_type> GetRandom(const Map& dictionary)
        {
            assert(!dictionary.empty());
            Platform::RandomGenerator random;
            const auto& pair = *std::next(dictionary.begin(), random.Next(static_cast<int>(dictionary.size())));
            return {pair.first, pair.second};
        }

        template <class Map>
        static typename Map::mapped_type GetRandomValue(const Map& dictionary)
        {
            return GetRandom(dictionary).second;
        }

        // A random value that the delegate accepts; each value is offered at most
        // once, and nothing is answered when the delegate accepts none.
        template <class Map, class Selector>
        static std::optional<typename Map::mapped_type> GetRandomValue(const Map& dictionary, Selector&& selectionDelegate)
        {
            std::vector<typename Map::const_iterator> candidates;
            candidates.reserve(dictionary.size());
            for (auto it = dictionary.begin(); it != dictionary.end(); ++it) candidates.push_back(it);
            Platform::RandomGenerator random;
            while (!candidates.empty())
            {
                auto chosen = candidates.begin() + random.Next(static_cast<int>(candidates.size()));
                if (selectionDelegate((*chosen)->second)) return (*chosen)->second;
                candidates.erase(chosen);
            }
            return std::nullopt;
        }

        // A typed copy of a JSON object, member by member in its order (see
        // AddPropertyToDictionary).
        template <class V>
        static OrderedDictionary<std::string, V> ToDictionary(const Json::JsonDictionary& dictionary)
        {
            OrderedDictionary<std::string, V> typed;
            for (const Json::JsonDictionary::Member& member : dictionary) AddPropertyToDictionary(member, typed);
            return typed;
        }

        // Adds one JSON member to a text-keyed dictionary of texts, 32-bit
        // integers, floats or booleans, converting the value by the JSON layer's
        // general conversion (null gives the empty text, 0 or false). A value
        // that cannot be converted throws the JSON layer's error, like every
        // typed JSON read; a dictionary of any other value type is logged and
        // left unchanged.
        template <class Map>
        static void AddPropertyToDictionary(const Json::JsonDictionary::Member& obj, Map& dictionary)
        {
            using V = typename Map::mapped_type;
            if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, int32_t> || std::is_same_v<V, float> ||
                          std::is_same_v<V, bool>)
            {
                // A one-element array is how the JSON layer converts a single
                // value with the rules of a conversion that meets null.
                V value = Json::JsonWrapper::AsArray<V>(Json::JsonValue(Json::JsonArray{obj.second})).front();
                AddOrUpdate(dictionary, obj.first, std::move(value));
            }
            else
                Detail::LogTypeNotHandled(Detail::ValueTypeName<V>());
        }
    };
}
