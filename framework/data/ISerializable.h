#pragma once

#include "framework/data/JsonValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace CoreFramework::Json
{
    // The contract of every record stored as JSON: save files, game data,
    // player records, server-function arguments.
    class ISerializable
    {
    public:
        virtual ~ISerializable() = default;

        // The record as a value: normally an object built with
        // JsonWrapper::CreateJsonDictionary, but a record may answer a bare
        // value (a text, an array) or null when there is nothing to store.
        virtual JsonValue Serialize() const = 0;

        // Fills the record from a value produced by the reader or by another
        // record's Serialize. The file and resource readers pass null when
        // nothing could be read; what a record does then is its own choice.
        // The typed readers of JsonWrapper throw JsonException on bad data;
        // an implementation may let them through to the caller that reads the
        // whole record.
        virtual void Deserialize(const JsonValue& data) = 0;

    protected:
        ISerializable() = default;
        ISerializable(const ISerializable&) = default;
        ISerializable(ISerializable&&) = default;
        ISerializable& operator=(const ISerializable&) = default;
        ISerializable& operator=(ISerializable&&) = default;
    };

    // A record to and from JSON text.
    class SerializableExtensions
    {
    public:
        SerializableExtensions() = delete;

        // The JSON text of serializable.Serialize().
        static std::string SerializeToString(const ISerializable& serializable);
        // serializable.Deserialize of the value read from the text; a missing
        // or unreadable text reaches the record as null.
        static void DeserializeString(ISerializable& serializable, std::string_view data);
        static void DeserializeString(ISerializable& serializable, const std::string& data);
        static void DeserializeString(ISerializable& serializable, const char* data);
        static void DeserializeString(ISerializable& serializable, const std::optional<std::string>& data);
    };
}
