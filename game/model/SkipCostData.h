#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>

namespace Murro
{
    // One band of the time-skip price table of the tuning settings: from how
    // much time left (in minutes) it applies, its base price, its currency,
    // and the price added per step of so many minutes. Never written.
    class SkipCostData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.SkipCostData")

        static constexpr const char* k_keyStartThreshold = "StartThreshold";
        static constexpr const char* k_keyStartAmount = "StartAmount";
        static constexpr const char* k_keyCurrency = "Currency";
        static constexpr const char* k_keyMinutes = "Minutes";
        static constexpr const char* k_keyAmount = "Amount";

        CoreFramework::Json::JsonValue Serialize() const override;
        // Each key when present; anything but an object reads nothing.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        int32_t m_startThreshold = 0;
        int32_t m_startAmount = 0;
        std::string m_currencyID = "premium";
        int32_t m_minutes = 10;
        int32_t m_amount = 1;
    };
}
