/*
 * Counts events by id in a map that is saved as one dictionary of id to count. Deserialize
 * replaces the map, sets m_loaded and releases the callbacks that CallWhenLoaded has queued;
 * SetEncountered, RemoveEncounter and ClearEncounters change the map and then save it whole.
 */
#include "overlay/core/FirstEncounterService.h"

#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"

#include <cstdint>

namespace DazudodarUvevoro
{
    using CoreFramework::Json::JsonDictionary;
    using CoreFramework::Json::JsonValue;
    using CoreFramework::Json::JsonWrapper;

    void FirstEncounterService::OnCompleteInitialisation() { CoreFramework::SavableExtension::RegisterCaching(this); }

    void FirstEncounterService::Clear()
    {
        m_encounters.clear();
        m_loaded = false;
    }

    JsonValue FirstEncounterService::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        for (const auto& [eventID, count] : m_encounters) data.Set(eventID, count);
        return data;
    }

    void FirstEncounterService::Deserialize(const JsonValue& data)
    {
        // Read into a new map first: a record that cannot be read leaves the
        // counts as they were for the backup to replace.
        std::map<std::string, int> encounters;
        for (auto& [eventID, count] : JsonWrapper::AsDictionary<std::string, int32_t>(data)) encounters[eventID] = count;
        m_encounters = std::move(encounters);
        m_loaded = true;
        // m_loaded is already set, so a callback that calls CallWhenLoaded again runs at once
        // instead of queueing. TakeAll empties the list, so a second read does not repeat these
        // calls.
        for (const Platform::Action& callback : OnServiceLoaded.TakeAll()) callback();
    }

    void FirstEncounterService::SetEncountered(const std::string& eventID)
    {
        ++m_encounters[eventID];
        // Raised after the count goes up, so a listener to a first encounter already reads 1 from
        // GetNumberOfTimesEcountered.
        OnEventTriggered.Invoke(eventID);
        Save();
    }

    int FirstEncounterService::GetNumberOfTimesEcountered(const std::string& eventID) const
    {
        auto it = m_encounters.find(eventID);
        return it == m_encounters.end() ? 0 : it->second;
    }

    void FirstEncounterService::RemoveEncounter(const std::string& eventID)
    {
        m_encounters.erase(eventID);
        Save();
    }

    void FirstEncounterService::ClearEncounters()
    {
        // Unlike Clear, this leaves m_loaded as it is and saves the emptied map.
        m_encounters.clear();
        Save();
    }

    void FirstEncounterService::CallWhenLoaded(Platform::Action callback)
    {
        if (!callback) return;
        if (m_loaded)
        {
            callback();
            return;
        }
        OnServiceLoaded.Add(std::move(callback));
    }

    void FirstEncounterService::CancelLoadedCall(const Platform::Action& callback) { OnServiceLoaded.Remove(callback); }

    void FirstEncounterService::Save() { CoreFramework::SavableExtension::Save(this); }
}
