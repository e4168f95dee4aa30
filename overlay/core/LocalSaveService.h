#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "framework/data/JsonValue.h"

#include <string>
#include <string_view>

namespace DazudodarUvevoro
{
    // Small records of the game's scenes by key ("AoD", the animal of the
    // day; "Petting", the petting-zoo counts), kept in one save file on the
    // device and never on the server. Changes within a frame give one write,
    // at the next update.
    //
    // Records go in and come out as values: the store holds its own copies,
    // and the object handed to the save writer holds copies of those, so
    // nothing a caller or the store changes later reaches a write already
    // queued.
    //
    // Main thread only.
    class LocalSaveService : public CoreFramework::Service, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(LocalSaveService, "DazudodarUvevoro.LocalSaveService")

        void OnCompleteInitialisation() override;
        void ServiceUpdate() override;

        // ISavable. Clear removes every record and requests a write.
        void Clear() override;
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        // A copy of the record under the key; null when there is none.
        CoreFramework::Json::JsonValue LoadData(std::string_view key) const;
        // Stores the value under the key, replacing an earlier record, and requests a write.
        void SaveData(std::string key, CoreFramework::Json::JsonValue value);
        // Removes the record when present and requests a write.
        void DeleteData(std::string_view key);

        bool IsSaveRequested() const { return m_requestSave; }
        const CoreFramework::Json::JsonDictionary& GetSaves() const { return m_saves; }

    private:
        // In the order the keys were first stored, which is the file's order.
        CoreFramework::Json::JsonDictionary m_saves;
        bool m_requestSave = false;
    };
}
