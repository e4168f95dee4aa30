#pragma once

#include "framework/data/JsonDictionary.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace CoreFramework::Json
{
    // The kinds of value a JSON value can hold. The reader only ever produces
    // Null, Bool, Long, Double, String, Array and Object: a number without a
    // decimal point or exponent is a Long, any other number a Double. Int and
    // Float exist only when code sets them; the writer writes them like Long
    // and Double, so after a round trip through text they come back as those.
    enum class JsonType
    {
        Null,
        Bool,
        Long,
        Double,
        String,
        Array,
        Object,
        Int,
        Float,
    };

    class JsonValue;

    // A JSON array. Fixed-length arrays (JsonWrapper::CreateJsonArray) and
    // growable lists are the same type here.
    using JsonArray = std::vector<JsonValue>;

    // An in-memory JSON value with value semantics: copying copies the whole
    // tree, so build large values in place or move them. Cheap to move.
    //
    // Reading: Type() and the Is...() tests, the Try...() accessors (a pointer
    // to the held value, null when the value is of another kind), and the
    // null-safe subscripts value["key"] and value[index], which answer the
    // shared null value for a missing member, an index out of range or a value
    // that is not an object or array. The typed readers with the system's
    // conversion rules are in JsonWrapper.
    class JsonValue
    {
    public:
        JsonValue() noexcept : m_type(JsonType::Null) {}
        JsonValue(std::nullptr_t) noexcept : m_type(JsonType::Null) {}
        JsonValue(bool value) noexcept : m_type(JsonType::Bool), m_bool(value) {}
        // Signed integers up to 32 bits (and unsigned below 32 bits) are held
        // as Int; wider or unsigned 32-bit ones as Long (an unsigned 64-bit
        // value above the signed range wraps).
        template <std::integral T>
            requires(!std::same_as<T, bool> && !std::same_as<T, char>)
        JsonValue(T value) noexcept
        {
            if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))
            {
                m_type = JsonType::Int;
                m_int = static_cast<int32_t>(value);
            }
            else
            {
                m_type = JsonType::Long;
                m_long = static_cast<int64_t>(value);
            }
        }
        JsonValue(float value) noexcept : m_type(JsonType::Float), m_float(value) {}
        JsonValue(double value) noexcept : m_type(JsonType::Double), m_double(value) {}
        // A null pointer gives the null value.
        JsonValue(const char* text);
        JsonValue(std::string_view text) : m_type(JsonType::String) { new (&m_string) std::string(text); }
        JsonValue(std::string text) noexcept : m_type(JsonType::String) { new (&m_string) std::string(std::move(text)); }
        // A text, or null for nullopt (what JsonWrapper::AsString answers).
        JsonValue(const std::optional<std::string>& text);
        JsonValue(JsonArray array) noexcept : m_type(JsonType::Array) { new (&m_array) JsonArray(std::move(array)); }
        JsonValue(JsonDictionary object) noexcept : m_type(JsonType::Object)
        {
            new (&m_object) JsonDictionary(std::move(object));
        }

        JsonValue(const JsonValue& other);
        JsonValue(JsonValue&& other) noexcept : m_type(other.m_type) { MoveFrom(other); }
        JsonValue& operator=(const JsonValue& other);
        JsonValue& operator=(JsonValue&& other) noexcept
        {
            if (this == &other) return *this;
            if (!HoldsContent())
            {
                m_type = other.m_type;
                MoveFrom(other);
                return *this;
            }
            // Moved out first: other may be a part of this value.
            JsonValue moved(std::move(other));
            DestroyContent();
            m_type = moved.m_type;
            MoveFrom(moved);
            return *this;
        }
        ~JsonValue() { Destroy(); }

        JsonType Type() const noexcept { return m_type; }
        // "null", "boolean", "64-bit integer", ... for messages.
        std::string_view TypeName() const noexcept { return TypeName(Type()); }
        static std::string_view TypeName(JsonType type) noexcept;

        bool IsNull() const noexcept { return m_type == JsonType::Null; }
        bool IsBool() const noexcept { return m_type == JsonType::Bool; }
        bool IsLong() const noexcept { return m_type == JsonType::Long; }
        bool IsInt() const noexcept { return m_type == JsonType::Int; }
        bool IsDouble() const noexcept { return m_type == JsonType::Double; }
        bool IsFloat() const noexcept { return m_type == JsonType::Float; }
        // Any of the four number kinds.
        bool IsNumber() const noexcept;
        bool IsString() const noexcept { return m_type == JsonType::String; }
        bool IsArray() const noexcept { return m_type == JsonType::Array; }
        bool IsObject() const noexcept { return m_type == JsonType::Object; }

        const bool* TryBool() const noexcept { return IsBool() ? &m_bool : nullptr; }
        const int64_t* TryLong() const noexcept { return IsLong() ? &m_long : nullptr; }
        const int32_t* TryInt() const noexcept { return IsInt() ? &m_int : nullptr; }
        const double* TryDouble() const noexcept { return IsDouble() ? &m_double : nullptr; }
        const float* TryFloat() const noexcept { return IsFloat() ? &m_float : nullptr; }
        const std::string* TryString() const noexcept { return IsString() ? &m_string : nullptr; }
        std::string* TryString() noexcept { return IsString() ? &m_string : nullptr; }
        const JsonArray* TryArray() const noexcept { return IsArray() ? &m_array : nullptr; }
        JsonArray* TryArray() noexcept { return IsArray() ? &m_array : nullptr; }
        const JsonDictionary* TryObject() const noexcept { return IsObject() ? &m_object : nullptr; }
        JsonDictionary* TryObject() noexcept { return IsObject() ? &m_object : nullptr; }

        // Null-safe navigation; see the class comment.
        const JsonValue& operator[](std::string_view key) const noexcept;
        const JsonValue& operator[](size_t index) const noexcept;

        // The shared null value that lookups answer for "nothing there".
        static const JsonValue& Null() noexcept;

        // Same kind and equal content (objects: same members in the same order).
        // An Int is not equal to a Long of the same value.
        bool operator==(const JsonValue& other) const;

    private:
        friend class JsonReader;

        // For the reader, which fills values that are still null in place.
        void FillNull(JsonValue&& other) noexcept
        {
            m_type = other.m_type;
            MoveFrom(other);
        }
        void FillNull(std::string_view text)
        {
            new (&m_string) std::string(text);
            m_type = JsonType::String;
        }
        JsonArray& FillNullWithArray() noexcept
        {
            m_type = JsonType::Array;
            return *new (&m_array) JsonArray();
        }
        JsonDictionary& FillNullWithObject() noexcept
        {
            m_type = JsonType::Object;
            return *new (&m_object) JsonDictionary();
        }

        // A tagged union rather than std::variant: moving and destroying are
        // the reader's and the destructor's inner steps, and a switch that the
        // compiler inlines costs less there than the variant's visitation.

        // Expects m_type already set to other's kind; leaves other of its
        // kind, moved from.
        void MoveFrom(JsonValue& other) noexcept
        {
            switch (m_type)
            {
            case JsonType::String: new (&m_string) std::string(std::move(other.m_string)); break;
            case JsonType::Array: new (&m_array) JsonArray(std::move(other.m_array)); break;
            case JsonType::Object: new (&m_object) JsonDictionary(std::move(other.m_object)); break;
            case JsonType::Bool: m_bool = other.m_bool; break;
            case JsonType::Long: m_long = other.m_long; break;
            case JsonType::Double: m_double = other.m_double; break;
            case JsonType::Int: m_int = other.m_int; break;
            case JsonType::Float: m_float = other.m_float; break;
            case JsonType::Null: break;
            }
        }

        // A text, an array or an object: something with a destructor.
        bool HoldsContent() const noexcept { return m_type >= JsonType::String && m_type <= JsonType::Object; }
        void Destroy() noexcept
        {
            if (HoldsContent()) DestroyContent();
        }
        void DestroyContent() noexcept;

        JsonType m_type;
        union
        {
            bool m_bool;
            int64_t m_long;
            double m_double;
            std::string m_string;
            JsonArray m_array;
            JsonDictionary m_object;
            int32_t m_int;
            float m_float;
        };
    };

    // JsonDictionary's small members, here because they need the complete value type.

    inline JsonDictionary::JsonDictionary() noexcept = default;
    inline JsonDictionary::JsonDictionary(JsonDictionary&& other) noexcept = default;
    inline JsonDictionary& JsonDictionary::operator=(JsonDictionary&& other) noexcept = default;
    inline JsonDictionary::~JsonDictionary() = default;
    inline void JsonDictionary::Reserve(size_t count) { m_members.reserve(count); }

    inline size_t JsonDictionary::Count() const noexcept { return m_members.size(); }
    inline bool JsonDictionary::Empty() const noexcept { return m_members.empty(); }
    inline JsonDictionary::const_iterator JsonDictionary::begin() const noexcept { return m_members.begin(); }
    inline JsonDictionary::const_iterator JsonDictionary::end() const noexcept { return m_members.end(); }

    inline ptrdiff_t JsonDictionary::LinearIndexOf(std::string_view key) const
    {
        const size_t count = m_members.size();
        for (size_t i = 0; i < count; ++i)
        {
            const std::string& candidate = m_members[i].first;
            if (candidate.size() == key.size() && std::memcmp(candidate.data(), key.data(), key.size()) == 0)
                return static_cast<ptrdiff_t>(i);
        }
        return -1;
    }

    inline ptrdiff_t JsonDictionary::IndexOf(std::string_view key) const
    {
        return m_index ? IndexedIndexOf(key) : LinearIndexOf(key);
    }

    inline bool JsonDictionary::ContainsKey(std::string_view key) const { return IndexOf(key) >= 0; }

    inline const JsonValue* JsonDictionary::Find(std::string_view key) const
    {
        ptrdiff_t i = IndexOf(key);
        return i < 0 ? nullptr : &m_members[static_cast<size_t>(i)].second;
    }

    inline JsonValue* JsonDictionary::Find(std::string_view key)
    {
        ptrdiff_t i = IndexOf(key);
        return i < 0 ? nullptr : &m_members[static_cast<size_t>(i)].second;
    }

    inline const JsonValue& JsonDictionary::Get(std::string_view key) const
    {
        const JsonValue* value = Find(key);
        return value ? *value : JsonValue::Null();
    }
}
