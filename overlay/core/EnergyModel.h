#pragma once

#include "framework/data/ISerializable.h"
#include "framework/data/JsonValue.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <string>

namespace DazudodarUvevoro
{
    // A time-based generator of one currency: it accrues `rate` units per
    // second from its start date up to its capacity, less what it already
    // holds (units cashed in but not collected). Accrual follows the
    // device's local clock, so it goes on while the game is closed and
    // follows changes of that clock; the start date is stored as that local
    // time.
    //
    // Stored as {"Cap", "ID", "Rate", "Cur", "SD"}, in that order; the rate
    // and the held units only when above 0, the start date only when it is
    // not the smallest date. A generator never started (the smallest date)
    // with a positive rate is full at once.
    class EnergyModel : public CoreFramework::Json::ISerializable
    {
    public:
        static constexpr const char* k_defaultCurrencyID = "credits";
        static constexpr const char* k_keyCapacity = "Cap";
        static constexpr const char* k_keyCurrencyID = "ID";
        static constexpr const char* k_keyRate = "Rate";
        static constexpr const char* k_keyCurrent = "Cur";
        static constexpr const char* k_keyStartDate = "SD";

        Platform::Event<float> OnRateChanged;
        Platform::Event<int32_t> OnCapacityChanged;
        Platform::Event<> OnReset;

        EnergyModel() = default;
        explicit EnergyModel(int32_t capacity) : m_capacity(capacity) {}

        // floor(rate × seconds since the start), at least 0 and at most the
        // room left under the capacity (negative when more is held than fits).
        int32_t GetAccrued() const;
        // Held plus accrued: never above the capacity.
        int32_t GetTotal() const;
        bool IsFull() const { return GetTotal() == m_capacity; }

        // Moves the accrued units into the held ones; the clock restarts
        // only when something is held afterwards.
        void CashIn();
        // Nothing held, the clock restarted.
        void Reset();
        // Held units set to the amount, within 0 and the capacity.
        void ForceAmount(int32_t amount);
        // Cashes in at the old rate first, so what accrued is kept.
        void ChangeRate(float newRate);
        void ChangeCapacity(int32_t newCapacity);

        const std::string& GetCurrencyID() const { return m_currencyID; }
        void SetCurrencyID(std::string currencyID) { m_currencyID = std::move(currencyID); }
        int32_t GetCapacity() const { return m_capacity; }
        void SetCapacity(int32_t capacity) { m_capacity = capacity; }
        float GetRate() const { return m_rate; }
        void SetRate(float rate) { m_rate = rate; }
        int32_t GetCurrent() const { return m_current; }
        void SetCurrent(int32_t current) { m_current = current; }
        Platform::DateTime GetStartDate() const { return m_startDate; }
        void SetStartDate(Platform::DateTime startDate) { m_startDate = startDate; }

        CoreFramework::Json::JsonValue Serialize() const override;
        // Every member is optional: a missing "ID" gives "credits", missing
        // numbers 0 and a missing date the smallest date. Throws the JSON
        // layer's errors for members of the wrong kind; the model is then
        // unchanged.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

    private:
        int32_t AccruedAt(Platform::DateTime now) const;

        std::string m_currencyID = k_defaultCurrencyID;
        int32_t m_capacity = 0;
        float m_rate = 0.0f;
        int32_t m_current = 0;
        Platform::DateTime m_startDate = Platform::DateTime::MinValue();
    };
}
