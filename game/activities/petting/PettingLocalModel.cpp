/*
 * Counts the rewarded pets of one animal and holds the date of its last pause, reading and writing
 * both as a small JSON object. Pet does not test IsReady itself, so the caller has to ask first.
 */
#include "game/activities/petting/PettingLocalModel.h"

#include "framework/data/JsonWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Murro
{
    using CoreFramework::Json::JsonValue;
    using CoreFramework::Json::JsonWrapper;

    // Compares days, not hours: a pause begun at 23:50 is over at midnight, ten minutes later. The
    // minimum date counts as ready, while a date ahead of the device's clock does not.
    bool PettingLocalModel::IsReady() const { return m_date.Date() < Platform::Time::Now().Date(); }

    void PettingLocalModel::Pet()
    {
        ++m_amount;
        // From 4 the count becomes 5, so the date is set and the count returns to 0; a stored
        // count therefore stays within 0 to 4.
        if (m_amount < k_maxPets) return;
        m_date = Platform::Time::Now();
        m_amount = 0;
    }

    JsonValue PettingLocalModel::Serialize() const
    {
        CoreFramework::Json::JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        if (m_amount > 0) data.Set(k_keyAmount, m_amount);
        if (m_date != Platform::DateTime::MinValue()) data.Set(k_keyDate, JsonWrapper::DateToString(m_date));
        return data;
    }

    void PettingLocalModel::Deserialize(const JsonValue& data)
    {
        const CoreFramework::Json::JsonDictionary* object = data.TryObject();
        if (!object) return;
        const JsonValue& amount = object->Get(k_keyAmount);
        // A missing key leaves the member as it was.
        if (!amount.IsNull())
        {
            // Read from text a whole number is a Long; one set by code an Int.
            int64_t count = -1;
            // A value that is neither kind of whole number leaves count at -1, which the range
            // test below turns into 0.
            if (const int64_t* whole = amount.TryLong()) count = *whole;
            else if (const int32_t* small = amount.TryInt()) count = *small;
            if (count >= 0 && count < k_maxPets) m_amount = static_cast<int32_t>(count);
            else
            {
                m_amount = 0;
                Platform::Log::Warning("Petting record: a pet count that is not 0 to 4 reads as 0");
            }
        }
        const JsonValue& date = object->Get(k_keyDate);
        if (!date.IsNull())
        {
            const std::string* text = date.TryString();
            m_date = JsonWrapper::AsDateTime(date);
            // Only "Min" itself reads as the minimum date: anything else there was not a date.
            if (!text || (m_date == Platform::DateTime::MinValue() && *text != "Min"))
            {
                m_date = Platform::DateTime::MinValue();
                Platform::Log::Warning("Petting record: a pause date that is not a date reads as never");
            }
        }
    }
}
