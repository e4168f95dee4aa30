#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/data/IMetaDataSerializable.h"
#include "framework/data/ISerializable.h"
#include "game/activities/DrillData.h"
#include "game/activities/FindData.h"
#include "game/activities/MurroData.h"
#include "game/activities/TagData.h"
#include "game/model/UnlockableData.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Murro
{
    // The definition of one enclosure: its place in the park order, save
    // code, type, field-trip vehicle, music and light, the activities it
    // offers with their settings, its caps, construction time, unlock
    // condition and price, the zookeeper and trip prices, and its species.
    // One packaged file per enclosure in "Metadata/Categories/", named by
    // the enclosure id. Never written.
    class CategoryData : public CoreFramework::IMetaDataSerializable, public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.CategoryData")

        static constexpr const char* k_underwater = "Underwater";

        static constexpr const char* k_keyIndex = "Index";
        static constexpr const char* k_keyCode = "Code";
        static constexpr const char* k_keyType = "Type";
        static constexpr const char* k_keyVehicle = "Vehicle";
        static constexpr const char* k_keyMusic = "Music";
        static constexpr const char* k_keyMoodlight = "Moodlight";
        static constexpr const char* k_keyDisplayed = "Displayed";
        static constexpr const char* k_keyCanDrill = "CanDrill";
        static constexpr const char* k_keyCanPlay = "CanPlay";
        static constexpr const char* k_keyCanEstimate = "CanEstimate";
        static constexpr const char* k_keyMaxPopulation = "MaxPopulation";
        static constexpr const char* k_keyMaxBabies = "MaxBabies";
        static constexpr const char* k_keyCoinCap = "CoinCap";
        static constexpr const char* k_keyUnlockSeconds = "UnlockSeconds";
        static constexpr const char* k_keyPeopleScale = "PeopleScale";
        static constexpr const char* k_keyAnimals = "Animals";
        static constexpr const char* k_keyMurroData = "MurroData";
        static constexpr const char* k_keyTagData = "TagData";
        static constexpr const char* k_keyFindData = "FindData";
        static constexpr const char* k_keyDrillData = "DrillData";
        static constexpr const char* k_keyUnlockData = "UnlockData";
        static constexpr const char* k_keyKeeperCost = "KeeperCost";
        static constexpr const char* k_keyPlayCost = "PlayCost";
        static constexpr const char* k_keyEstimateCost = "EstimateCost";

        const std::string& GetId() const override { return m_id; }
        void SetId(const std::string& id) override { m_id = id; }

        bool IsUnderwater() const { return m_type == k_underwater; }

        // Ascending park order: below 0 when the first comes first. Equal
        // indexes keep no particular order.
        static int32_t SortByIndex(const CategoryData& category1, const CategoryData& category2);

        CoreFramework::Json::JsonValue Serialize() const override;
        // Every key is optional; the id is set before. An activity block is
        // read only when its flag allows it. Anything but an object is
        // refused (the loader logs the file).
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_id;
        // The enclosure with index 0 is the first one of a new park.
        int32_t m_index = 0;
        std::string m_code;
        std::string m_type;
        std::string m_vehicle;
        std::string m_music;
        std::string m_moodlight;
        // Shown in the enclosure list while still locked.
        bool m_displayed = true;
        bool m_canDrill = false;
        bool m_canPlay = true;
        bool m_canEstimate = true;
        int32_t m_maxPopulation = 10;
        int32_t m_maxBabies = 5;
        // Read and held; the coin capacity comes from the ticket-hut level.
        int32_t m_coinCapacity = 0;
        int32_t m_unlockSeconds = 0;
        float m_peopleScale = 1.0f;
        // The regular species, in order; their mythical forms in the same
        // order; and both lists one after the other.
        std::vector<std::string> m_regulars;
        std::vector<std::string> m_mythicals;
        std::vector<std::string> m_animals;
        std::optional<MurroData> m_murroData;
        std::optional<TagData> m_tagData;
        std::optional<FindData> m_findData;
        std::optional<DrillData> m_drillData;
        UnlockableData m_unlockData;
        CoreFramework::CurrencyItem m_keeperCost;
        CoreFramework::CurrencyItem m_playCost;
        CoreFramework::CurrencyItem m_estimateCost;
    };
}
