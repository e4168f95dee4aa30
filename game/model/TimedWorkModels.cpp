/*
 * Gives the breeding hut, the incubator and the drilling site their time queries, their reset and
 * their saved form. Each hands its own IsOccupied and dates to TimedWork, so they share the clock
 * rules and differ in what makes them busy. A start of MaxValue and an end of MinValue stand for
 * dates that are not set. The incubator and the drilling site save each date on its own through
 * WriteDates, while breeding saves both or neither, depending on the start.
 */
#include "game/model/BreedingModel.h"
#include "game/model/DrillingModel.h"
#include "game/model/IncubatorModel.h"

#include "framework/data/JsonWrapper.h"
#include "game/model/AnimalData.h"
#include "game/model/JsonFields.h"
#include "game/model/TimedWork.h"

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;
    using Platform::DateTime;

    namespace
    {
        // The id itself or its mythical form, never a longer id that merely starts the same.
        bool IsSpeciesOrItsMythicalForm(const std::string& worker, const std::string& animalID)
        {
            // An empty id must match nothing, or it would equal the cleared name of a free place
            // and report it as working.
            return !animalID.empty() && (worker == animalID || worker == animalID + AnimalData::k_mythical);
        }

        void WriteDates(JsonDictionary& data, DateTime start, DateTime end)
        {
            // Each date is tested by itself, so an end can be saved without a start: that is what
            // a reset incubator or drilling site writes.
            if (start != DateTime::MaxValue()) data.Set(BreedingModel::k_keyStartDate, JsonWrapper::DateToString(start));
            if (end != DateTime::MinValue()) data.Set(BreedingModel::k_keyEndDate, JsonWrapper::DateToString(end));
        }

        void ReadDates(const JsonValue& data, DateTime& start, DateTime& end)
        {
            // The incubator and the drilling site save their dates under the breeding keys, so
            // changing those keys affects the saved dates of all three.
            JsonFields::ReadDate(data, BreedingModel::k_keyStartDate, start);
            JsonFields::ReadDate(data, BreedingModel::k_keyEndDate, end);
        }
    }

    // ---------------------------------------------------------------- breeding

    bool BreedingModel::IsBreedingDone() const { return TimedWork::IsDone(IsOccupied(), m_endDate); }
    Platform::TimeSpan BreedingModel::GetTimeLeft() const { return TimedWork::GetTimeLeft(IsOccupied(), m_endDate); }
    // Work of 100 seconds with 25 left gives (100 - 25) / 100 = 0.75.
    float BreedingModel::GetProgress() const { return TimedWork::GetProgress(IsOccupied(), m_startDate, m_endDate); }

    void BreedingModel::Reset()
    {
        m_animal1.clear();
        m_animal2.clear();
        // Without a start Serialize leaves out both dates, so the end set below never reaches the
        // record.
        m_startDate = DateTime::MaxValue();
        m_endDate = DateTime::MinValue();
    }

    bool BreedingModel::IsBreeding(const std::string& animalID) const
    {
        // Asked for the plain id, this also finds a mythical parent; asked for the mythical id, it
        // does not find a plain one.
        return IsSpeciesOrItsMythicalForm(m_animal1, animalID) || IsSpeciesOrItsMythicalForm(m_animal2, animalID);
    }

    int32_t BreedingModel::GetBreedingAmount(const std::string& animalID) const
    {
        // Compares exact ids, unlike IsBreeding: a mythical parent does not count towards its
        // plain species. Two parents with the same id give 2.
        return (m_animal1 == animalID ? 1 : 0) + (m_animal2 == animalID ? 1 : 0);
    }

    JsonValue BreedingModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyAnimal1, m_animal1);
        data.Set(k_keyAnimal2, m_animal2);
        // The start speaks for both dates, and Deserialize relies on the same pairing.
        if (m_startDate != DateTime::MaxValue())
        {
            data.Set(k_keyStartDate, JsonWrapper::DateToString(m_startDate));
            data.Set(k_keyEndDate, JsonWrapper::DateToString(m_endDate));
        }
        return data;
    }

    void BreedingModel::Deserialize(const JsonValue& data)
    {
        m_animal1 = JsonFields::TextOr(data, k_keyAnimal1, "");
        m_animal2 = JsonFields::TextOr(data, k_keyAnimal2, "");
        // Without a start both dates keep their values, though the animals have already been
        // replaced, by empty text where their key is absent.
        if (!JsonFields::Has(data, k_keyStartDate)) return;
        m_startDate = JsonWrapper::AsDateTime(JsonWrapper::GetValue(data, k_keyStartDate));
        m_endDate = JsonWrapper::AsDateTime(JsonWrapper::GetValue(data, k_keyEndDate));
    }

    // --------------------------------------------------------------- incubator

    bool IncubatorModel::IsIncubatingDone() const { return TimedWork::IsDone(IsOccupied(), m_endDate); }
    Platform::TimeSpan IncubatorModel::GetTimeLeft() const { return TimedWork::GetTimeLeft(IsOccupied(), m_endDate); }
    float IncubatorModel::GetProgress() const { return TimedWork::GetProgress(IsOccupied(), m_startDate, m_endDate); }
    // Being empty is not enough: an end date still ahead keeps even a free incubator closed.
    bool IncubatorModel::CanIncubate() const { return !IsOccupied() && m_endDate <= Platform::Time::Now(); }
    bool IncubatorModel::IsIncubating(const std::string& animalID) const { return IsSpeciesOrItsMythicalForm(m_animal, animalID); }

    void IncubatorModel::Reset()
    {
        m_animal.clear();
        m_startDate = DateTime::MaxValue();
        // The current time already counts as passed in CanIncubate, and unlike MinValue it is
        // written to the record.
        m_endDate = Platform::Time::Now();
    }

    JsonValue IncubatorModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        // A free incubator leaves the key out, whereas breeding writes both its names even when
        // they are empty.
        if (!m_animal.empty()) data.Set(k_keyAnimal, m_animal);
        WriteDates(data, m_startDate, m_endDate);
        return data;
    }

    void IncubatorModel::Deserialize(const JsonValue& data)
    {
        JsonFields::ReadText(data, k_keyAnimal, m_animal);
        ReadDates(data, m_startDate, m_endDate);
    }

    // ---------------------------------------------------------------- drilling

    bool DrillingModel::IsDrillingDone() const { return TimedWork::IsDone(IsOccupied(), m_endDate); }
    Platform::TimeSpan DrillingModel::GetTimeLeft() const { return TimedWork::GetTimeLeft(IsOccupied(), m_endDate); }
    float DrillingModel::GetProgress() const { return TimedWork::GetProgress(IsOccupied(), m_startDate, m_endDate); }
    // Same rule as CanIncubate: no team at work and an end date that has been reached.
    bool DrillingModel::CanDrill() const { return !IsOccupied() && m_endDate <= Platform::Time::Now(); }

    void DrillingModel::Reset()
    {
        m_teamID = k_noTeam;
        m_startDate = DateTime::MaxValue();
        m_endDate = Platform::Time::Now();
    }

    JsonValue DrillingModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        // Team 0 is written like any other; a negative id means no team and leaves the key out.
        if (m_teamID >= 0) data.Set(k_keyTeam, m_teamID);
        WriteDates(data, m_startDate, m_endDate);
        return data;
    }

    void DrillingModel::Deserialize(const JsonValue& data)
    {
        JsonFields::ReadInt(data, k_keyTeam, m_teamID);
        ReadDates(data, m_startDate, m_endDate);
    }
}
