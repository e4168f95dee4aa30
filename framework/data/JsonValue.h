#pragma once

#include "framework/data/JsonDictionary.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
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
        JsonValue() noexcept = default;
        JsonValue(std::nullptr_t) noexcept {}
        JsonValue(bool value) : m_value(value) {}
        // Signed integers up to 32 bits (and unsigned below 32 bits) are held
        // as Int; wider or unsigned 32-bit ones as Long (an unsigned 64-bit
        // value above the signed range wraps).
        template <std::integral T>
            requires(!std::same_as<T, bool> && !std::same_as<T, char>)
        JsonValue(T value)
        {
            if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))
                m_value.template emplace<int32_t>(static_cast<int32_t>(value));
            else
                m_value.template emplace<int64_t>(static_cast<int64_t>(value));
        }
        JsonValue(float value) : m_value(value) {}
        JsonValue(double value) : m_value(value) {}
        // A null pointer gives the null value.
        JsonValue(const char* text);
        JsonValue(std::string_view text) : m_value(std::string(text)) {}
        JsonValue(std::string text) : m_value(std::move(text)) {}
        // A text, or null for nullopt (what JsonWrapper::AsString answers).
        JsonValue(const std::optional<std::string>& text);
        JsonValue(JsonArray array) : m_value(std::move(array)) {}
        JsonValue(JsonDictionary object) : m_value(std::move(object)) {}

        JsonType Type() const noexcept { return static_cast<JsonType>(m_value.index()); }
        // "null", "boolean", "64-bit integer", ... for messages.
        std::string_view TypeName() const noexcept { return TypeName(Type()); }
        static std::string_view TypeName(JsonType type) noexcept;

        bool IsNull() const noexcept { return Type() == JsonType::Null; }
        bool IsBool() const noexcept { return Type() == JsonType::Bool; }
        bool IsLong() const noexcept { return Type() == JsonType::Long; }
        bool IsInt() const noexcept { return Type() == JsonType::Int; }
        bool IsDouble() const noexcept { return Type() == JsonType::Double; }
        bool IsFloat() const noexcept { return Type() == JsonType::Float; }
        // Any of the four number kinds.
        bool IsNumber() const noexcept;
        bool IsString() const noexcept { return Type() == JsonType::String; }
        bool IsArray() const noexcept { return Type() == JsonType::Array; }
        bool IsObject() const noexcept { return Type() == JsonType::Object; }

        const bool* TryBool() const noexcept { return std::get_if<bool>(&m_value); }
        const int64_t* TryLong() const noexcept { return std::get_if<int64_t>(&m_value); }
        const int32_t* TryInt() const noexcept { return std::get_if<int32_t>(&m_value); }
        const double* TryDouble() const noexcept { return std::get_if<double>(&m_value); }
        const float* TryFloat() const noexcept { return std::get_if<float>(&m_value); }
        const std::string* TryString() const noexcept { return std::get_if<std::string>(&m_value); }
        std::string* TryString() noexcept { return std::get_if<std::string>(&m_value); }
        const JsonArray* TryArray() const noexcept { return std::get_if<JsonArray>(&m_value); }
        JsonArray* TryArray() noexcept { return std::get_if<JsonArray>(&m_value); }
        const JsonDictionary* TryObject() const noexcept { return std::get_if<JsonDictionary>(&m_value); }
        JsonDictionary* TryObject() noexcept { return std::get_if<JsonDictionary>(&m_value); }

        // Null-safe navigation; see the class comment.
        const JsonValue& operator[](std::string_view key) const noexcept;
        const JsonValue& operator[](size_t index) const noexcept;

        // The shared null value that lookups answer for "nothing there".
        static const JsonValue& Null() noexcept;

        // Same kind and equal content (objects: same members in the same order).
        // An Int is not equal to a Long of the same value.
        bool operator==(const JsonValue& other) const;

    private:
        // The alternatives are in the order of JsonType.
        std::variant<std::monostate, bool, int64_t, double, std::string, JsonArray, JsonDictionary, int32_t, float> m_value;
    };
}
