#include "game/model/BeekeepingModel.h"
#include "game/model/PettingModel.h"
#include "game/model/StatsModel.h"

#include "framework/data/JsonWrapper.h"
#include "game/model/JsonFields.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;
    using Platform::DateTime;

    namespace
    {
        void WritePositive(JsonDictionary& data, const char* key, int32_t value)
        {
            if (value > 0) data.Set(key, value);
        }
    }

    // ------------------------------------------------------------------- hive

    void BeekeepingModel::Reset()
    {
        m_bees = 0;
        m_honey = 0;
        m_date = Platform::Time::Now();
    }

    JsonValue BeekeepingModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        WritePositive(data, k_keyBees, m_bees);
        WritePositive(data, k_keyHoney, m_honey);
        if (m_date != DateTime::MinValue()) data.Set(k_keyDate, JsonWrapper::DateToString(m_date));
        return data;
    }

    void BeekeepingModel::Deserialize(const JsonValue& data)
    {
        JsonFields::ReadInt(data, k_keyBees, m_bees);
        JsonFields::ReadInt(data, k_keyHoney, m_honey);
        JsonFields::ReadDate(data, k_keyDate, m_date);
    }

    // ---------------------------------------------------------------- petting

    bool PettingModel::IsReady() const { return static_cast<int32_t>(m_stickers.size()) == k_stickerAmount; }

    void PettingModel::SetReady()
    {
        for (int32_t slot = 0; slot < k_stickerAmount; ++slot)
            if (std::find(m_stickers.begin(), m_stickers.end(), slot) == m_stickers.end()) m_stickers.push_back(slot);
    }

    int32_t PettingModel::StickersLeft() const { return k_stickerAmount - static_cast<int32_t>(m_stickers.size()); }

    void PettingModel::Clear()
    {
        m_pettingAnimals.clear();
        m_stickers.clear();
        m_chosen = k_unchosen;
        m_open = false;
        m_date = DateTime::MinValue();
    }

    JsonValue PettingModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        if (!m_pettingAnimals.empty()) data.Set(k_keyAnimals, m_pettingAnimals.Serialize());
        if (!m_stickers.empty()) data.Set(k_keyStickers, m_stickers.Serialize());
        if (m_date != DateTime::MinValue()) data.Set(k_keyDate, JsonWrapper::DateToString(m_date));
        if (m_chosen != k_unchosen) data.Set(k_keyChosen, m_chosen);
        if (!m_open) data.Set(k_keyOpen, false);
        return data;
    }

    void PettingModel::Deserialize(const JsonValue& data)
    {
        if (JsonFields::Has(data, k_keyAnimals)) m_pettingAnimals.Deserialize(JsonWrapper::GetValue(data, k_keyAnimals));
        if (JsonFields::Has(data, k_keyStickers)) m_stickers.Deserialize(JsonWrapper::GetValue(data, k_keyStickers));
        JsonFields::ReadDate(data, k_keyDate, m_date);
        JsonFields::ReadInt(data, k_keyChosen, m_chosen);
        JsonFields::ReadBool(data, k_keyOpen, m_open);
    }

    // ------------------------------------------------------------- statistics

    JsonValue StatsModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        WritePositive(data, k_keyFieldTrips, m_fieldTrips);
        WritePositive(data, k_keyEstimation, m_estimation);
        WritePositive(data, k_keyFed, m_fed);
        WritePositive(data, k_keyCured, m_cured);
        WritePositive(data, k_keyStaff, m_staff);
        WritePositive(data, k_keyScore, m_score);
        WritePositive(data, k_keyRating, m_rating);
        return data;
    }

    void StatsModel::Deserialize(const JsonValue& data)
    {
        m_fieldTrips = JsonFields::IntOr(data, k_keyFieldTrips, 0);
        m_estimation = JsonFields::IntOr(data, k_keyEstimation, 0);
        m_fed = JsonFields::IntOr(data, k_keyFed, 0);
        m_cured = JsonFields::IntOr(data, k_keyCured, 0);
        m_staff = JsonFields::IntOr(data, k_keyStaff, 0);
        m_score = JsonFields::IntOr(data, k_keyScore, 0);
        m_rating = JsonFields::IntOr(data, k_keyRating, 0);
    }
}
