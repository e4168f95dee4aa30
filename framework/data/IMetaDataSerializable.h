#pragma once

#include <string>

namespace CoreFramework
{
    // The contract of a game-data item: a record that carries the id under
    // which the game-data loaders file it. Items implement it together with
    // Json::ISerializable.
    class IMetaDataSerializable
    {
    public:
        virtual ~IMetaDataSerializable() = default;

        // The item's id (its m_id).
        virtual const std::string& GetId() const = 0;
        virtual void SetId(const std::string& id) = 0;

    protected:
        IMetaDataSerializable() = default;
        IMetaDataSerializable(const IMetaDataSerializable&) = default;
        IMetaDataSerializable(IMetaDataSerializable&&) = default;
        IMetaDataSerializable& operator=(const IMetaDataSerializable&) = default;
        IMetaDataSerializable& operator=(IMetaDataSerializable&&) = default;
    };
}
