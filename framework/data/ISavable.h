#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/TypeId.h"

namespace CoreFramework
{
    // A service (usually) whose state is kept on the device as one JSON file,
    // named after its class. A savable service derives from both Service and
    // ISavable; the PLATFORM_TYPE override of GetType() in the class serves
    // both bases, so its file takes the name its messages print
    // ("CoreFramework.AudioService.json").
    //
    // Contract every savable keeps:
    // - Serialize() answers a JSON object, or null (stored as the text null).
    //   The value is written later on the save writer thread; a JsonValue is
    //   its own deep copy, so answering one built from the state (never a
    //   reference into it) already hands over an independent object.
    // - Deserialize(data) accepts an empty object (first run) and sets the
    //   loaded flag once the state is usable.
    // - Clear() resets the state; its owner calls it, the save service never does.
    class ISavable : public Json::ISerializable
    {
    public:
        // The savable's class with its namespace-qualified name.
        virtual Platform::TypeId GetType() const = 0;

        virtual bool IsLoaded() const { return m_loaded; }
        virtual void SetLoaded(bool loaded) { m_loaded = loaded; }

        virtual void Clear() = 0;

    protected:
        bool m_loaded = false;
    };
}
