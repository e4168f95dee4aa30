/*
 * Joins records to the JSON text reader and writer: saving turns the record into a value and then
 * text, loading parses the text completely before the record sees anything.
 */
#include "framework/data/ISerializable.h"

#include "framework/data/JsonWrapper.h"

namespace CoreFramework::Json
{
    std::string SerializableExtensions::SerializeToString(const ISerializable& serializable)
    {
        return JsonWrapper::Serialize(serializable.Serialize());
    }

    void SerializableExtensions::DeserializeString(ISerializable& serializable, std::string_view data)
    {
        serializable.Deserialize(JsonWrapper::Deserialize(data));
    }

    void SerializableExtensions::DeserializeString(ISerializable& serializable, const std::string& data)
    {
        serializable.Deserialize(JsonWrapper::Deserialize(data));
    }

    // Without this exact match a string literal would convert equally well to the other three text
    // types, and the call would be ambiguous.
    void SerializableExtensions::DeserializeString(ISerializable& serializable, const char* data)
    {
        serializable.Deserialize(JsonWrapper::Deserialize(data));
    }

    void SerializableExtensions::DeserializeString(ISerializable& serializable, const std::optional<std::string>& data)
    {
        serializable.Deserialize(JsonWrapper::Deserialize(data));
    }
}
