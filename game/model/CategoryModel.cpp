/*
 * Reads and writes one enclosure's part of the progress record, leaving most values out while they
 * are at their defaults. Read checks what it finds against the limits it is given: a hut,
 * incubator or drilling site with impossible contents is freed, levels are brought into range, and
 * each such correction goes through the notes. Income comes last, because the ticket-hut level
 * sets its capacity and older records keep droppings in a block of their own.
 */
#include "game/model/CategoryModel.h"

#include "framework/data/JsonWrapper.h"
#include "game/model/DroppingModel.h"
#include "game/model/JsonFields.h"
#include "game/model/RecordNotes.h"

#include <algorithm>

#include <limits>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;
    using Platform::DateTime;

    // ------------------------------------------------------- legacy droppings

    JsonValue DroppingModel::Serialize() const { return JsonValue(); }

    void DroppingModel::Deserialize(const JsonValue& data)
    {
        m_amount = JsonFields::IntOr(data, k_keyAmount, 0);
        // A missing date reads as the maximum date, which stands for no such event. The same holds
        // for the cleaning date.
        m_lastDrop = JsonFields::Has(data, k_keyDrop) ? JsonWrapper::AsDateTime(JsonWrapper::GetValue(data, k_keyDrop)) : DateTime::MaxValue();
        m_lastClean = JsonFields::Has(data, k_keyClean) ? JsonWrapper::AsDateTime(JsonWrapper::GetValue(data, k_keyClean)) : DateTime::MaxValue();
    }

    // --------------------------------------------------------------- enclosure

    void CategoryModel::SetBuilt()
    {
        // Puts the enclosure at ticket-hut level 0. The maximum build date set next means that no
        // construction is running, and Serialize leaves it out.
        SetCapacityLevel(0);
        m_buildDate = DateTime::MaxValue();
        m_rentModel.Reset();
    }

    int32_t CategoryModel::GetCapacity(int32_t level)
    {
        int32_t capacity = k_baseCapacity;
        // Doubles the base once per level, so level 3 holds 8 times the base; level 0 or below
        // gives the base itself. The test before doubling returns the largest 32-bit value instead
        // of overflowing.
        for (int32_t i = 0; i < level; ++i)
        {
            if (capacity > std::numeric_limits<int32_t>::max() / 2) return std::numeric_limits<int32_t>::max();
            capacity *= 2;
        }
        return capacity;
    }

    void CategoryModel::SetCapacityLevel(int32_t level)
    {
        // Level and income capacity change together here; setting the level alone would leave the
        // income on its old capacity.
        m_capacityLevel = level;
        m_rentModel.ChangeCapacity(GetCapacity(level));
    }

    JsonValue CategoryModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        if (m_buildDate != DateTime::MaxValue()) data.Set(k_keyBuildDate, JsonWrapper::DateToString(m_buildDate));
        if (m_breedingModel.IsOccupied()) data.Set(k_keyBreeding, m_breedingModel.Serialize());
        if (m_incubatorModel) data.Set(k_keyIncubating, m_incubatorModel->Serialize());
        if (m_drillingModel) data.Set(k_keyDrilling, m_drillingModel->Serialize());
        if (m_rateLevel > 0) data.Set(k_keyVending, m_rateLevel);
        if (m_capacityLevel > 0) data.Set(k_keyTicketing, m_capacityLevel);
        // A permanent zookeeper outranks a dated one: once the flag is set, the date is no longer
        // written.
        if (m_zookeeper) data.Set(k_keyZookeeper, true);
        else if (m_zookeeperDate != DateTime::MinValue()) data.Set(k_keyZookeeperDate, JsonWrapper::DateToString(m_zookeeperDate));
        data.Set(k_keyRent, m_rentModel.Serialize());
        return data;
    }

    void CategoryModel::Deserialize(const JsonValue& data)
    {
        RecordNotes notes;
        Read(data, Limits(), notes);
        notes.LogWarnings();
    }

    void CategoryModel::Read(const JsonValue& data, const Limits& limits, RecordNotes& notes)
    {
        if (!data.IsObject()) return;
        // Names the enclosure in the notes, so m_code has to be set before reading.
        const std::string member = "Categories." + m_code + ".";
        // An empty species list sets no limit and accepts any species.
        auto holds = [&](const std::string& species) {
            return limits.m_species.empty() || std::find(limits.m_species.begin(), limits.m_species.end(), species) != limits.m_species.end();
        };
        JsonFields::ReadDate(data, k_keyBuildDate, m_buildDate);
        const JsonValue& breeding = JsonWrapper::GetValue(data, k_keyBreeding);
        if (!breeding.IsNull()) m_breedingModel.Deserialize(breeding);
        // The second parent may be missing, but one foreign parent is enough to free the whole
        // hut.
        if (m_breedingModel.IsOccupied() && !(holds(m_breedingModel.m_animal1) && (m_breedingModel.m_animal2.empty() || holds(m_breedingModel.m_animal2))))
        {
            notes.Dropped(member + k_keyBreeding + " (breeding hut)",
                          "holds " + m_breedingModel.m_animal1 + " and " + m_breedingModel.m_animal2 + ", not a pair of the enclosure's species", "read as free");
            m_breedingModel.Reset();
        }
        const JsonValue& incubating = JsonWrapper::GetValue(data, k_keyIncubating);
        if (!incubating.IsNull())
        {
            // Created only when the record has the block. If its species is refused below, the
            // incubator itself stays and is merely emptied, so it is still written on the next
            // save.
            m_incubatorModel = std::make_unique<IncubatorModel>();
            m_incubatorModel->Deserialize(incubating);
            if (m_incubatorModel->IsOccupied() && !holds(m_incubatorModel->m_animal))
            {
                notes.Dropped(member + k_keyIncubating + " (incubator)", "hatches " + m_incubatorModel->m_animal + ", no species of the enclosure",
                              "read as free");
                m_incubatorModel->Reset();
            }
        }
        const JsonValue& drilling = JsonWrapper::GetValue(data, k_keyDrilling);
        if (!drilling.IsNull())
        {
            m_drillingModel = std::make_unique<DrillingModel>();
            m_drillingModel->Deserialize(drilling);
            const int32_t team = m_drillingModel->m_teamID;
            // The value for no team is valid; otherwise ids end one below the number of teams, so
            // with 2 teams an id of 2 frees the site.
            if (team < DrillingModel::k_noTeam || team >= limits.m_drillingTeams)
            {
                notes.Dropped(member + k_keyDrilling + ".T (drilling team)", std::to_string(team) + " is no drilling team", "the site reads as free");
                m_drillingModel->Reset();
            }
        }
        // A missing level keeps the present one, unlike the ticket-hut level below, which then
        // reads as 0.
        m_rateLevel = notes.Within(member + k_keyVending + " (vending-machine level)", JsonFields::IntOr(data, k_keyVending, m_rateLevel), 0,
                                   limits.m_vendingLevels);
        JsonFields::ReadBool(data, k_keyZookeeper, m_zookeeper);
        JsonFields::ReadDate(data, k_keyZookeeperDate, m_zookeeperDate);

        const JsonValue& droppings = JsonWrapper::GetValue(data, k_keyDroppings);
        const JsonValue& rent = JsonWrapper::GetValue(data, k_keyRent);
        // The old droppings block wins over the rent block when both are there. Serialize writes
        // only rent, so the next save carries the converted form.
        if (!droppings.IsNull())
        {
            DroppingModel legacy;
            legacy.Deserialize(droppings);
            // Brought into range before the income model takes it over: an amount of -3 is handed
            // on as 0.
            legacy.m_amount = notes.Within(member + k_keyDroppings + ".Amount (droppings)", legacy.m_amount, 0, RentModel::k_droppingMax);
            m_rentModel.Initialise(legacy);
        }
        else if (!rent.IsNull())
        {
            m_rentModel.Read(rent, notes, member + k_keyRent);
        }

        // The income's capacity is still 0 here, so nothing is cashed in.
        SetCapacityLevel(notes.Within(member + k_keyTicketing + " (ticket-hut level)", JsonFields::IntOr(data, k_keyTicketing, 0), 0, limits.m_ticketLevels));
    }
}
