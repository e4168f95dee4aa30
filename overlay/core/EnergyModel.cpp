/*
 * Computes a generator's balance on demand from a start date, a rate and a held amount, without
 * any ticking. GetAccrued turns the elapsed time into whole units that still fit, and GetTotal
 * adds the held ones. CashIn, Reset and ChangeRate move the start date along with the held amount,
 * because units already counted as held would otherwise accrue a second time. The setters change
 * their field before raising the event, so listeners read the new state.
 */
#include "overlay/core/EnergyModel.h"

#include "framework/data/JsonWrapper.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    int32_t EnergyModel::GetAccrued() const
    {
        const double elapsed = (Platform::Time::Now() - m_startDate).TotalSeconds();
        // A start at the smallest date makes a huge product: saturate rather than overflow.
        const double earned = std::floor(static_cast<double>(m_rate) * elapsed);
        // At 0.5 per second, 7 seconds earn 3.5, floored to 3. A start date ahead of the clock
        // gives a negative product, which counts as 0.
        int64_t value = earned >= static_cast<double>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                        : earned <= 0.0 || std::isnan(earned)                                ? 0
                                                                                             : static_cast<int64_t>(earned);
        // Taken in 64 bits because the difference of two int32 values can overflow. With capacity
        // 10 and 12 held the room is -2, so GetTotal gives 10 and IsFull holds.
        const int64_t room = int64_t{m_capacity} - int64_t{m_current};
        value = std::min(value, room);
        return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }

    int32_t EnergyModel::GetTotal() const { return m_current + GetAccrued(); }

    void EnergyModel::CashIn()
    {
        m_current += GetAccrued();
        // Moving the date drops the unfinished part of a unit. With nothing held it stays, so at
        // 0.1 per second a call after 5 seconds does not lose the half unit.
        if (m_current > 0) m_startDate = Platform::Time::Now();
    }

    void EnergyModel::Reset()
    {
        m_current = 0;
        m_startDate = Platform::Time::Now();
        OnReset.Invoke();
    }

    // The start date is untouched, so time already passed still counts on top. The inner max keeps
    // the upper bound from falling below 0, which std::clamp requires.
    void EnergyModel::ForceAmount(int32_t amount) { m_current = std::clamp(amount, 0, std::max(0, m_capacity)); }

    void EnergyModel::ChangeRate(float newRate)
    {
        // Has to precede the new rate: 10 seconds at 1 per second followed by a change to 3 keep
        // 10 units, not 30. Unlike CashIn, the date moves even when nothing is held.
        m_current += GetAccrued();
        m_startDate = Platform::Time::Now();
        m_rate = newRate;
        OnRateChanged.Invoke(newRate);
    }

    void EnergyModel::ChangeCapacity(int32_t newCapacity)
    {
        // Nothing is cashed in here, so elapsed time is measured against the new limit: at 1 per
        // second, 50 seconds after the start, raising 10 to 30 lifts the total from 10 to 30.
        m_capacity = newCapacity;
        OnCapacityChanged.Invoke(newCapacity);
    }

    JsonValue EnergyModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyCapacity, m_capacity);
        data.Set(k_keyCurrencyID, m_currencyID);
        // Rate and held amount are left out when not above 0, and Deserialize reads their absence
        // as 0.
        if (m_rate > 0.0f) data.Set(k_keyRate, m_rate);
        if (m_current > 0) data.Set(k_keyCurrent, m_current);
        if (m_startDate != Platform::DateTime::MinValue()) data.Set(k_keyStartDate, JsonWrapper::DateToString(m_startDate));
        return data;
    }

    // Assigns every field, so an absent key resets its field instead of keeping the old value. No
    // event is raised, so listeners do not hear of the change.
    void EnergyModel::Deserialize(const JsonValue& data)
    {
        const JsonValue& currency = JsonWrapper::GetValue(data, k_keyCurrencyID);
        m_currencyID = currency.IsNull() ? k_defaultCurrency : JsonWrapper::AsString(currency).value_or(k_defaultCurrency);
        const JsonValue& capacity = JsonWrapper::GetValue(data, k_keyCapacity);
        m_capacity = capacity.IsNull() ? 0 : JsonWrapper::AsInt(capacity);
        const JsonValue& rate = JsonWrapper::GetValue(data, k_keyRate);
        m_rate = rate.IsNull() ? 0.0f : JsonWrapper::AsFloat(rate);
        const JsonValue& current = JsonWrapper::GetValue(data, k_keyCurrent);
        m_current = current.IsNull() ? 0 : JsonWrapper::AsInt(current);
        m_startDate = JsonWrapper::AsDateTime(JsonWrapper::GetValue(data, k_keyStartDate));
    }
}
