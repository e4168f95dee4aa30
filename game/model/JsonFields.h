#pragma once

#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Murro
{
    // The park's records read most of their keys "when present": an absent
    // (or null) member leaves the field at the value it already holds. These
    // are those reads, through the JSON layer's typed readers, so a member of
    // the wrong kind still throws to whoever reads the whole record.
    class JsonFields
    {
    public:
        JsonFields() = delete;

        static bool Has(const CoreFramework::Json::JsonValue& data, std::string_view key)
        {
            return !CoreFramework::Json::JsonWrapper::GetValue(data, key).IsNull();
        }

        // The member, or the fallback when it is absent or null.
        static int32_t IntOr(const CoreFramework::Json::JsonValue& data, std::string_view key, int32_t fallback)
        {
            ReadInt(data, key, fallback);
            return fallback;
        }

        static float FloatOr(const CoreFramework::Json::JsonValue& data, std::string_view key, float fallback)
        {
            ReadFloat(data, key, fallback);
            return fallback;
        }

        static bool BoolOr(const CoreFramework::Json::JsonValue& data, std::string_view key, bool fallback)
        {
            ReadBool(data, key, fallback);
            return fallback;
        }

        static std::string TextOr(const CoreFramework::Json::JsonValue& data, std::string_view key, std::string fallback)
        {
            ReadText(data, key, fallback);
            return fallback;
        }

        static void ReadInt(const CoreFramework::Json::JsonValue& data, std::string_view key, int32_t& field)
        {
            const CoreFramework::Json::JsonValue& value = CoreFramework::Json::JsonWrapper::GetValue(data, key);
            if (!value.IsNull()) field = CoreFramework::Json::JsonWrapper::AsInt(value);
        }

        static void ReadFloat(const CoreFramework::Json::JsonValue& data, std::string_view key, float& field)
        {
            const CoreFramework::Json::JsonValue& value = CoreFramework::Json::JsonWrapper::GetValue(data, key);
            if (!value.IsNull()) field = CoreFramework::Json::JsonWrapper::AsFloat(value);
        }

        static void ReadBool(const CoreFramework::Json::JsonValue& data, std::string_view key, bool& field)
        {
            const CoreFramework::Json::JsonValue& value = CoreFramework::Json::JsonWrapper::GetValue(data, key);
            if (!value.IsNull()) field = CoreFramework::Json::JsonWrapper::AsBool(value);
        }

        static void ReadText(const CoreFramework::Json::JsonValue& data, std::string_view key, std::string& field)
        {
            const CoreFramework::Json::JsonValue& value = CoreFramework::Json::JsonWrapper::GetValue(data, key);
            if (!value.IsNull()) field = CoreFramework::Json::JsonWrapper::AsString(value).value_or(std::string());
        }

        static void ReadDate(const CoreFramework::Json::JsonValue& data, std::string_view key, Platform::DateTime& field)
        {
            const CoreFramework::Json::JsonValue& value = CoreFramework::Json::JsonWrapper::GetValue(data, key);
            if (!value.IsNull()) field = CoreFramework::Json::JsonWrapper::AsDateTime(value);
        }

        // Packaged definitions are one object per file: anything else (also a
        // text that is no JSON, which reaches the record as null) is refused,
        // so that the loader reports the file instead of quietly keeping the
        // defaults.
        static void RequireObject(const CoreFramework::Json::JsonValue& data, std::string_view what)
        {
            if (!data.IsObject())
                throw CoreFramework::Json::JsonTypeError("A " + std::string(what) + " definition is a JSON object, not " +
                                                         std::string(data.IsNull() ? "unreadable text or null" : data.TypeName()));
        }
    };
}
