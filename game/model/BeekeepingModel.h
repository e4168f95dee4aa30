#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <cstdint>

namespace Murro
{
    // The bee hive of the progress record ("BK"): bees, honey, and the date
    // the hive rules compare with today.
    class BeekeepingModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.BeekeepingModel")

        static constexpr const char* k_keyBees = "A";
        static constexpr const char* k_keyHoney = "H";
        static constexpr const char* k_keyDate = "D";

        // No bees, no honey, dated now.
        void Reset();

        // Each key only when it differs from a new hive's value.
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        int32_t m_bees = 0;
        int32_t m_honey = 0;
        Platform::DateTime m_date = Platform::DateTime::MinValue();
    };
}
