#include "framework/data/JsonValue.h"

namespace CoreFramework::Json
{
    static_assert(std::is_nothrow_move_constructible_v<JsonValue>, "values move inside arrays without copying");

    JsonValue::JsonValue(const char* text)
    {
        if (text) m_value.emplace<std::string>(text);
    }

    JsonValue::JsonValue(const std::optional<std::string>& text)
    {
        if (text) m_value.emplace<std::string>(*text);
    }

    std::string_view JsonValue::TypeName(JsonType type) noexcept
    {
        switch (type)
        {
        case JsonType::Null: return "null";
        case JsonType::Bool: return "boolean";
        case JsonType::Long: return "64-bit integer";
        case JsonType::Double: return "double";
        case JsonType::String: return "text";
        case JsonType::Array: return "array";
        case JsonType::Object: return "object";
        case JsonType::Int: return "32-bit integer";
        case JsonType::Float: return "float";
        }
        return "unknown";
    }

    bool JsonValue::IsNumber() const noexcept
    {
        switch (Type())
        {
        case JsonType::Long:
        case JsonType::Double:
        case JsonType::Int:
        case JsonType::Float: return true;
        default: return false;
        }
    }

    const JsonValue& JsonValue::operator[](std::string_view key) const noexcept
    {
        const JsonDictionary* object = TryObject();
        return object ? object->Get(key) : Null();
    }

    const JsonValue& JsonValue::operator[](size_t index) const noexcept
    {
        const JsonArray* array = TryArray();
        return array && index < array->size() ? (*array)[index] : Null();
    }

    const JsonValue& JsonValue::Null() noexcept
    {
        static const JsonValue s_null;
        return s_null;
    }

    bool JsonValue::operator==(const JsonValue& other) const { return m_value == other.m_value; }
}
