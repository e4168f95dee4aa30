#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <cstdint>

namespace Murro
{
    class RecordNotes;

    // The bee hive of the progress record ("BK"): bees, honey, and the date
    // the hive rules compare with today.
    class BeekeepingModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.BeekeepingModel")

        static constexpr const char* k_keyBees = "A";
        static constexpr const char* k_keyHoney = "H";
        static constexpr const char* k_keyDate = "D";
        // What the hive rules let a hive hold.
        static constexpr int32_t k_maxBees = 20;
        static constexpr int32_t k_maxHoney = 100;

        // No bees, no honey, dated now.
        void Reset();

        // Each key only when it differs from a new hive's value.
        CoreFramework::Json::JsonValue Serialize() const override;
        // Bees and honey outside the rules' bounds read as the nearer one, logged as a warning.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        // The same, the changes noted.
        void Read(const CoreFramework::Json::JsonValue& data, RecordNotes& notes);

        int32_t m_bees = 0;
        int32_t m_honey = 0;
        Platform::DateTime m_date = Platform::DateTime::MinValue();
    };
}
