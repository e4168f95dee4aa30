#include "overlay/core/EnergyModel.h"

#include "framework/data/JsonWrapper.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;
    using Json::JsonValue;
    using Json::JsonWrapper;

    namespace
    {
        int32_t Saturate(int64_t value)
        {
            return static_cast<int32_t>(
                std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        }
    }

    int32_t EnergyModel::GetAccrued() const { return AccruedAt(Platform::Time::Now()); }

    int32_t EnergyModel::AccruedAt(Platform::DateTime now) const
    {
        // From the smallest date the product is some 6e10 seconds times the
        // rate: it is worked out and capped in double, and only the capped
        // value, which fits, becomes an integer.
        const double elapsed = (now - m_startDate).TotalSeconds();
        double value = std::floor(static_cast<double>(m_rate) * elapsed);
        if (!(value > 0.0)) value = 0.0; // also a NaN rate
        const int64_t room = static_cast<int64_t>(m_capacity) - m_current;
        if (value > static_cast<double>(room)) return Saturate(room);
        return Saturate(static_cast<int64_t>(value));
    }

    int32_t EnergyModel::GetTotal() const { return Saturate(static_cast<int64_t>(m_current) + GetAccrued()); }

    void EnergyModel::CashIn()
    {
        const Platform::DateTime now = Platform::Time::Now();
        m_current = Saturate(static_cast<int64_t>(m_current) + AccruedAt(now));
        if (m_current > 0) m_startDate = now;
    }

    void EnergyModel::Reset()
    {
        m_current = 0;
        m_startDate = Platform::Time::Now();
        OnReset.Invoke();
    }

    void EnergyModel::ForceAmount(int32_t amount) { m_current = std::max(0, std::min(amount, m_capacity)); }

    void EnergyModel::ChangeRate(float newRate)
    {
        const Platform::DateTime now = Platform::Time::Now();
        m_current = Saturate(static_cast<int64_t>(m_current) + AccruedAt(now));
        m_startDate = now;
        m_rate = newRate;
        OnRateChanged.Invoke(newRate);
    }

    void EnergyModel::ChangeCapacity(int32_t newCapacity)
    {
        m_capacity = newCapacity;
        OnCapacityChanged.Invoke(newCapacity);
    }

    JsonValue EnergyModel::Serialize() const
    {
        Json::JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyCapacity, m_capacity);
        data.Set(k_keyCurrencyID, m_currencyID);
        if (m_rate > 0.0f) data.Set(k_keyRate, m_rate);
        if (m_current > 0) data.Set(k_keyCurrent, m_current);
        if (m_startDate != Platform::DateTime::MinValue()) data.Set(k_keyStartDate, JsonWrapper::DateToString(m_startDate));
        return data;
    }

    void EnergyModel::Deserialize(const JsonValue& data)
    {
        std::string currencyID = JsonWrapper::AsString(JsonWrapper::GetValue(data, k_keyCurrencyID)).value_or(k_defaultCurrencyID);
        int32_t capacity = JsonWrapper::AsInt(JsonWrapper::GetValueOrDefault(data, k_keyCapacity, int64_t{0}));
        float rate = JsonWrapper::AsFloat(JsonWrapper::GetValueOrDefault(data, k_keyRate, 0.0));
        int32_t current = JsonWrapper::AsInt(JsonWrapper::GetValueOrDefault(data, k_keyCurrent, int64_t{0}));
        Platform::DateTime startDate = JsonWrapper::AsDateTime(JsonWrapper::GetValue(data, k_keyStartDate));
        m_currencyID = std::move(currencyID);
        m_capacity = capacity;
        m_rate = rate;
        m_current = current;
        m_startDate = startDate;
    }
}
