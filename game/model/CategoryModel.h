#pragma once

#include "framework/data/ISerializable.h"
#include "game/model/BreedingModel.h"
#include "game/model/DrillingModel.h"
#include "game/model/IncubatorModel.h"
#include "game/model/RentModel.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Murro
{
    class RecordNotes;

    // The saved state of one unlocked enclosure: when its construction ends,
    // its breeding hut, incubator and drilling site, its coin income, its
    // ticket-hut and vending-machine levels and its zookeeper. Owned by the
    // progress record, kept under the enclosure's save code.
    class CategoryModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.CategoryModel")

        static constexpr int32_t k_baseCapacity = 500;

        static constexpr const char* k_keyBuildDate = "BD";
        static constexpr const char* k_keyBreeding = "BM";
        static constexpr const char* k_keyIncubating = "IM";
        static constexpr const char* k_keyDrilling = "DNA";
        static constexpr const char* k_keyRent = "RM";
        static constexpr const char* k_keyZookeeper = "Z";
        static constexpr const char* k_keyZookeeperDate = "ZD";
        static constexpr const char* k_keyTicketing = "T";
        static constexpr const char* k_keyVending = "V";
        static constexpr const char* k_keyDroppings = "DM";

        // What an enclosure's record may hold by the rules: its ticket-hut
        // and vending-machine levels (the tuning's price lists), the drilling
        // teams, and the species its breeding hut and incubator may hold.
        // Unknown here, a level and a team are only kept from going negative
        // and any species is taken.
        struct Limits
        {
            int32_t m_ticketLevels = std::numeric_limits<int32_t>::max();
            int32_t m_vendingLevels = std::numeric_limits<int32_t>::max();
            int32_t m_drillingTeams = std::numeric_limits<int32_t>::max();
            std::vector<std::string> m_species;
        };

        explicit CategoryModel(std::string code) : m_code(std::move(code)) {}
        CategoryModel(const CategoryModel&) = delete;
        CategoryModel& operator=(const CategoryModel&) = delete;

        // Built once the build date is the largest date.
        bool IsBuilt() const { return m_buildDate == Platform::DateTime::MaxValue(); }
        // Ticket hut back to level 0, built, and the income and droppings restarted now.
        void SetBuilt();
        // The level, and the capacity it gives.
        void SetCapacityLevel(int32_t level);
        void SetRateLevel(int32_t level) { m_rateLevel = level; }
        // 500 coins doubled once per level (500 for a level of 0 or less);
        // the largest 32-bit amount where doubling would go past it.
        static int32_t GetCapacity(int32_t level);

        // Keys in the order "BD", "BM", "IM", "DNA", "V", "T", "Z", "ZD", "RM",
        // each under its condition; "RM" always.
        CoreFramework::Json::JsonValue Serialize() const override;
        // Nothing happens for anything but an object. The legacy droppings
        // record "DM", when present, stands in for "RM". Within the default
        // limits, each change logged as a warning.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        // Reads the record within the limits: a level outside them reads as
        // the nearer bound; a hut, an incubator or a drilling site at work
        // with what the enclosure cannot hold reads as free. The notes say so.
        void Read(const CoreFramework::Json::JsonValue& data, const Limits& limits, RecordNotes& notes);

        std::string m_code;
        Platform::DateTime m_buildDate = Platform::DateTime::MaxValue();
        BreedingModel m_breedingModel;
        // Made by the enclosure service once the enclosure has one.
        std::unique_ptr<IncubatorModel> m_incubatorModel;
        std::unique_ptr<DrillingModel> m_drillingModel;
        RentModel m_rentModel;
        int32_t m_capacityLevel = 0;
        int32_t m_rateLevel = 0;
        // When the temporary zookeeper was hired.
        Platform::DateTime m_zookeeperDate = Platform::DateTime::MinValue();
        // A permanent zookeeper.
        bool m_zookeeper = false;
    };
}
