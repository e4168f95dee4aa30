#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>

namespace DazudodarUvevoro
{
    // A time-based currency generator: units of one currency accrue at a
    // fixed rate per second from a start date, up to a capacity, on top of
    // the units already cashed in. Accrual reads the device clock, so it goes
    // on while the game is closed. Main thread only.
    //
    // Stored as {"Cap", "ID", "Rate" (above 0), "Cur" (above 0), "SD" (when
    // not the smallest date)}.
    class EnergyModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("DazudodarUvevoro.EnergyModel")

        static constexpr const char* k_keyCapacity = "Cap";
        static constexpr const char* k_keyCurrencyID = "ID";
        static constexpr const char* k_keyRate = "Rate";
        static constexpr const char* k_keyCurrent = "Cur";
        static constexpr const char* k_keyStartDate = "SD";
        static constexpr const char* k_defaultCurrency = "credits";

        EnergyModel() = default;
        explicit EnergyModel(int32_t capacity) : m_capacity(capacity) {}
        EnergyModel(const EnergyModel&) = delete;
        EnergyModel& operator=(const EnergyModel&) = delete;

        // Whole units earned since the start date, never below 0 and never
        // more than the room left (negative when more is held than fits).
        int32_t GetAccrued() const;
        int32_t GetTotal() const;
        bool IsFull() const { return GetTotal() == m_capacity; }

        // Adds the accrued units to the held ones; when anything is held the
        // accrual restarts now (with nothing at all the start date stays).
        void CashIn();
        void Reset();
        void ForceAmount(int32_t amount);
        // Cashes in at the old rate first.
        void ChangeRate(float newRate);
        void ChangeCapacity(int32_t newCapacity);

        CoreFramework::Json::JsonValue Serialize() const override;
        // Every key is optional.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        Platform::Event<float> OnRateChanged;
        Platform::Event<int32_t> OnCapacityChanged;
        Platform::Event<> OnReset;

        std::string m_currencyID = k_defaultCurrency;
        int32_t m_capacity = 0;
        float m_rate = 0.0f;
        int32_t m_current = 0;
        Platform::DateTime m_startDate = Platform::DateTime::MinValue();
    };
}
