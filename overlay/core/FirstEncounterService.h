#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "platform/core/Event.h"

#include <map>
#include <string>

namespace DazudodarUvevoro
{
    // How many times each first-encounter event (a hint, a tutorial step, a
    // first visit) has happened on this device, so that the game shows such
    // things once. Kept in its own save file, never on the server; every
    // change is handed to the save writer at once.
    //
    // The counts are usable once the start-up's data-loading step has read
    // the file; callers that start earlier wait with CallWhenLoaded.
    //
    // Main thread only.
    class FirstEncounterService : public CoreFramework::Service, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(FirstEncounterService, "DazudodarUvevoro.FirstEncounterService")

        // Each time an encounter is recorded, with its id.
        Platform::Event<const std::string&> OnEventTriggered;
        // Once, when the file has been read; then cleared.
        Platform::Event<> OnServiceLoaded;

        void OnCompleteInitialisation() override;

        // ISavable. Clear empties the counts and marks the service not
        // loaded, without saving.
        void Clear() override;
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        // One more encounter (a new id starts at 0), the event, and a save.
        void SetEncountered(const std::string& eventID);
        // 0 for an id not yet recorded.
        int GetNumberOfTimesEcountered(const std::string& eventID) const;
        bool IsEncountered(const std::string& eventID) const { return GetNumberOfTimesEcountered(eventID) > 0; }
        // Removes the id when present; saves in any case.
        void RemoveEncounter(const std::string& eventID);
        void ClearEncounters();

        // At once when the file has been read, else when it is; an empty callback is ignored.
        void CallWhenLoaded(Platform::Action callback);
        // Withdraws a callback left waiting by CallWhenLoaded.
        void CancelLoadedCall(const Platform::Action& callback);

        const std::map<std::string, int>& GetEncounters() const { return m_encounters; }

    private:
        void Save();

        std::map<std::string, int> m_encounters;
    };
}
