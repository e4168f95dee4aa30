/*
 * Carries out the parts of the tagged union that copy, destroy, compare and look up values. The
 * kind in m_type decides which union member is alive, so these functions act on that member alone
 * and must keep the tag and the storage in step. Failed lookups answer one shared null value
 * instead of throwing, which lets subscripts be chained.
 */
#include "framework/data/JsonValue.h"

namespace CoreFramework::Json
{
    // std::vector moves its elements when it grows only if the move cannot throw; otherwise it
    // would copy whole trees.
    static_assert(std::is_nothrow_move_constructible_v<JsonValue>, "values move inside arrays without copying");

    JsonValue::JsonValue(const char* text) : m_type(text ? JsonType::String : JsonType::Null)
    {
        // The union member holds no object yet, so it is built by placement new. The test must
        // match the one that chose m_type, because the destructor goes by the tag.
        if (text) new (&m_string) std::string(text);
    }

    JsonValue::JsonValue(const std::optional<std::string>& text) : m_type(text ? JsonType::String : JsonType::Null)
    {
        if (text) new (&m_string) std::string(*text);
    }

    JsonValue::JsonValue(const JsonValue& other) : m_type(other.m_type)
    {
        // If one of these copies throws, the constructor has not finished and the destructor does
        // not run, so the tag is not used to destroy a member that was never built.
        switch (m_type)
        {
        case JsonType::String: new (&m_string) std::string(other.m_string); break;
        case JsonType::Array: new (&m_array) JsonArray(other.m_array); break;
        case JsonType::Object: new (&m_object) JsonDictionary(other.m_object); break;
        case JsonType::Bool: m_bool = other.m_bool; break;
        case JsonType::Long: m_long = other.m_long; break;
        case JsonType::Double: m_double = other.m_double; break;
        case JsonType::Int: m_int = other.m_int; break;
        case JsonType::Float: m_float = other.m_float; break;
        case JsonType::Null: break;
        }
    }

    // The copy is built as a temporary and then moved in, so a copy that throws leaves this value
    // as it was.
    JsonValue& JsonValue::operator=(const JsonValue& other)
    {
        // Copy first: other may be a part of this value.
        if (this != &other) *this = JsonValue(other);
        return *this;
    }

    void JsonValue::DestroyContent() noexcept
    {
        // m_type keeps its old kind here, so a caller that goes on using the value must set a new
        // kind and build its member.
        switch (m_type)
        {
        case JsonType::String: m_string.~basic_string(); break;
        case JsonType::Array: m_array.~JsonArray(); break;
        case JsonType::Object: m_object.~JsonDictionary(); break;
        default: break;
        }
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
        // With no member "a", value["a"]["b"] looks up "b" in the null value and gets null again.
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

    bool JsonValue::operator==(const JsonValue& other) const
    {
        // This also keeps the switch from reading a union member that is not alive in other. A NaN
        // is unequal to itself, so an array holding one differs from its own copy.
        if (m_type != other.m_type) return false;
        switch (m_type)
        {
        case JsonType::Null: return true;
        case JsonType::Bool: return m_bool == other.m_bool;
        case JsonType::Long: return m_long == other.m_long;
        case JsonType::Double: return m_double == other.m_double;
        case JsonType::String: return m_string == other.m_string;
        case JsonType::Array: return m_array == other.m_array;
        case JsonType::Object: return m_object == other.m_object;
        case JsonType::Int: return m_int == other.m_int;
        case JsonType::Float: return m_float == other.m_float;
        }
        return false;
    }
}
