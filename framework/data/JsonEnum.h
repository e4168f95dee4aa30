#pragma once

#include <concepts>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace CoreFramework::Json
{
    // The member names of an enumeration, as stored records write them. C++
    // cannot name enumeration members by itself, so every enumeration that is
    // read or written by name declares its members once with CF_JSON_ENUM.
    template <class E>
    class EnumNames
    {
    public:
        struct Member
        {
            E value;
            std::string_view name;
        };

        // The values and the stringised list of their names ("A, B, C").
        EnumNames(std::initializer_list<E> values, std::string_view names)
        {
            auto value = values.begin();
            while (value != values.end())
            {
                size_t comma = names.find(',');
                m_members.push_back({*value++, Trim(names.substr(0, comma))});
                names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
            }
        }

        // The member whose name is exactly the text (letter case counts).
        std::optional<E> Find(std::string_view name) const
        {
            for (const Member& member : m_members)
                if (member.name == name) return member.value;
            return std::nullopt;
        }

        // The name of a declared member; nullopt for any other value.
        std::optional<std::string_view> NameOf(E value) const
        {
            for (const Member& member : m_members)
                if (member.value == value) return member.name;
            return std::nullopt;
        }

        const std::vector<Member>& Members() const { return m_members; }

    private:
        static std::string_view Trim(std::string_view text)
        {
            while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t')) text.remove_prefix(1);
            while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t')) text.remove_suffix(1);
            return text;
        }

        std::vector<Member> m_members;
    };

    // Whether CF_JSON_ENUM declared the names of E.
    template <class E>
    concept NamedEnum = std::is_enum_v<E> && requires(E value) {
        { JsonEnumNames(value) } -> std::convertible_to<const EnumNames<E>&>;
    };
}

// Declares the member names of an enumeration for JsonWrapper::AsEnum,
// AsEnumList and EnumToString. Place it after the enumeration, in the same
// namespace (at namespace scope, also for an enumeration nested in a class),
// listing the members by their bare names:
//
//     enum class Biome { Savannah, Jungle, Arctic };
//     CF_JSON_ENUM(Biome, Savannah, Jungle, Arctic)
#define CF_JSON_ENUM(EnumType, ...)                                                                  \
    [[maybe_unused]] inline const ::CoreFramework::Json::EnumNames<EnumType>& JsonEnumNames(EnumType) \
    {                                                                                                \
        using enum EnumType;                                                                         \
        static const ::CoreFramework::Json::EnumNames<EnumType> s_names({__VA_ARGS__}, #__VA_ARGS__); \
        return s_names;                                                                              \
    }
