/*
 * Turns one enclosure's packaged JSON into its definition and orders definitions for the park.
 * Deserialize sets plain fields first, because the activity flags among them decide which activity
 * blocks are read afterwards. Missing keys give defaults instead of keeping earlier values, so
 * reading into a used object leaves nothing behind from those fields. The id does not come from
 * the JSON and has to be set beforehand.
 */
#include "game/model/CategoryData.h"

#include "framework/data/JsonWrapper.h"
#include "game/model/AnimalData.h"
#include "game/model/JsonFields.h"

#include <algorithm>
#include <limits>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    namespace
    {
        // Reads the block into a new record when the flag allows it and the block is there.
        template <class Record>
        std::optional<Record> ReadBlock(const JsonValue& data, const char* key, bool allowed)
        {
            // A block whose flag is off is ignored even when present, so an empty optional can
            // mean either not allowed or not there.
            const JsonValue& block = JsonWrapper::GetValue(data, key);
            if (!allowed || block.IsNull()) return std::nullopt;
            Record record;
            record.Deserialize(block);
            return record;
        }

        CurrencyItem ReadCost(const JsonValue& data, const char* key)
        {
            // A missing price stays a default-constructed item.
            CurrencyItem cost;
            const JsonValue& value = JsonWrapper::GetValue(data, key);
            if (!value.IsNull()) cost.Deserialize(value);
            return cost;
        }
    }

    int32_t CategoryData::SortByIndex(const CategoryData& category1, const CategoryData& category2)
    {
        // Subtracts in 64 bits and clamps, so the sign survives: 2147483647 against -1 differs by
        // 2147483648, which would overflow 32 bits, and gives 2147483647.
        const int64_t difference = int64_t{category1.m_index} - int64_t{category2.m_index};
        return static_cast<int32_t>(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }

    JsonValue CategoryData::Serialize() const { return JsonValue(); }

    void CategoryData::Deserialize(const JsonValue& data)
    {
        JsonFields::RequireObject(data, "enclosure");
        m_index = JsonFields::IntOr(data, k_keyIndex, 0);
        m_code = JsonFields::TextOr(data, k_keyCode, "");
        m_type = JsonFields::TextOr(data, k_keyType, "");
        m_vehicle = JsonFields::TextOr(data, k_keyVehicle, "");
        m_music = JsonFields::TextOr(data, k_keyMusic, "");
        m_moodlight = JsonFields::TextOr(data, k_keyMoodlight, "");
        m_displayed = JsonFields::BoolOr(data, k_keyDisplayed, true);
        m_canDrill = JsonFields::BoolOr(data, k_keyCanDrill, false);
        m_canPlay = JsonFields::BoolOr(data, k_keyCanPlay, true);
        m_canEstimate = JsonFields::BoolOr(data, k_keyCanEstimate, true);
        m_maxPopulation = JsonFields::IntOr(data, k_keyMaxPopulation, 10);
        m_maxBabies = JsonFields::IntOr(data, k_keyMaxBabies, 5);
        m_coinCapacity = JsonFields::IntOr(data, k_keyCoinCap, 0);
        m_unlockSeconds = JsonFields::IntOr(data, k_keyUnlockSeconds, 0);
        m_peopleScale = JsonFields::FloatOr(data, k_keyPeopleScale, 1.0f);

        m_regulars = JsonWrapper::AsList<std::string>(JsonWrapper::GetValue(data, k_keyAnimals));
        // Cleared first, since a second read would otherwise append the mythical forms again.
        m_mythicals.clear();
        for (const std::string& regular : m_regulars) m_mythicals.push_back(regular + AnimalData::k_mythical);
        // Regulars come first, then mythicals in the same order: with 3 regulars, the species at
        // position 1 has its mythical form at position 4.
        m_animals = m_regulars;
        m_animals.insert(m_animals.end(), m_mythicals.begin(), m_mythicals.end());

        // Needs the flags read above; moved before them, it would go by the old values.
        m_murroData = ReadBlock<MurroData>(data, k_keyMurroData, m_canEstimate);
        m_tagData = ReadBlock<TagData>(data, k_keyTagData, m_canPlay);
        m_findData = ReadBlock<FindData>(data, k_keyFindData, m_canPlay);
        m_drillData = ReadBlock<DrillData>(data, k_keyDrillData, m_canDrill);

        // Rebuilt from the id even without an unlock block, so no earlier condition remains.
        m_unlockData = UnlockableData(m_id);
        const JsonValue& unlock = JsonWrapper::GetValue(data, k_keyUnlockData);
        if (!unlock.IsNull()) m_unlockData.Deserialize(unlock);

        m_keeperCost = ReadCost(data, k_keyKeeperCost);
        m_playCost = ReadCost(data, k_keyPlayCost);
        m_estimateCost = ReadCost(data, k_keyEstimateCost);
    }
}
