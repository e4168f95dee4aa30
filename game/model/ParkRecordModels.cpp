/*
 * Reads and writes three parts of the park's record: the hive, the petting zoo and the statistics.
 * Writing leaves out values that say nothing, such as zero counters and unset dates, to keep the
 * record small. Reading goes through a Read method that checks ranges and reports to a
 * RecordNotes; Deserialize wraps it with notes of its own and logs them, while a caller of Read
 * passes in its own notes. The hive and the petting zoo keep their present values for absent keys,
 * whereas the statistics fall back to zero.
 */
#include "game/model/BeekeepingModel.h"
#include "game/model/PettingModel.h"
#include "game/model/StatsModel.h"

#include "framework/data/JsonWrapper.h"
#include "game/core/GameUtils.h"
#include "game/model/JsonFields.h"
#include "game/model/RecordNotes.h"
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
            // Zero and negative values leave no key at all, so a reader has to take an absent key
            // as its own starting value.
            if (value > 0) data.Set(key, value);
        }
    }

    // ------------------------------------------------------------------- hive

    void BeekeepingModel::Reset()
    {
        m_bees = 0;
        m_honey = 0;
        // The present time, not MinValue, so even an emptied hive writes its date.
        m_date = Platform::Time::Now();
    }

    JsonValue BeekeepingModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        WritePositive(data, k_keyBees, m_bees);
        WritePositive(data, k_keyHoney, m_honey);
        // MinValue stands for "no date" and is not written.
        if (m_date != DateTime::MinValue()) data.Set(k_keyDate, JsonWrapper::DateToString(m_date));
        return data;
    }

    void BeekeepingModel::Deserialize(const JsonValue& data)
    {
        RecordNotes notes;
        Read(data, notes);
        notes.LogWarnings();
    }

    // The present values serve as fallbacks, so the model read into matters: a hive saved with no
    // bees has no bees key, and reading it into a model that holds 5 leaves 5.
    void BeekeepingModel::Read(const JsonValue& data, RecordNotes& notes)
    {
        // The hive rules cap both only when they change: a record sized past
        // them would fill the map with bees.
        m_bees = notes.Within("BK.A (bees)", JsonFields::IntOr(data, k_keyBees, m_bees), 0, k_maxBees);
        m_honey = notes.Within("BK.H (honey)", JsonFields::IntOr(data, k_keyHoney, m_honey), 0, k_maxHoney);
        JsonFields::ReadDate(data, k_keyDate, m_date);
    }

    // ---------------------------------------------------------------- petting

    bool PettingModel::IsReady() const { return static_cast<int32_t>(m_stickers.size()) == k_stickerAmount; }

    // Adds just the missing slots, since IsReady and StickersLeft go by the list's size: with 1
    // and 4 held, it appends 0, 2, 3 and 5, which makes six.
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
        // Differs from a new model's value, so Serialize writes it and the zoo stays closed after
        // a reload.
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
        RecordNotes notes;
        // With no list of animals every owned number is accepted; the sticker slots are still
        // checked.
        Read(data, {}, notes);
        notes.LogWarnings();
    }

    void PettingModel::Read(const JsonValue& data, const std::vector<int32_t>& animals, RecordNotes& notes)
    {
        // An empty list means the numbers are not known here, so it lets each one pass instead of
        // refusing them all.
        auto known = [&](int32_t index) { return animals.empty() || std::find(animals.begin(), animals.end(), index) != animals.end(); };
        if (JsonFields::Has(data, k_keyAnimals)) m_pettingAnimals.Deserialize(JsonWrapper::GetValue(data, k_keyAnimals));
        // An unknown number would count towards having them all.
        for (size_t i = m_pettingAnimals.size(); i-- > 0;)
        {
            if (known(m_pettingAnimals[i])) continue;
            notes.Dropped("PZ.A (petting animals)", "holds " + std::to_string(m_pettingAnimals[i]) + ", no petting animal", "left out");
            // Walking from the end, an erase shifts only entries already checked. With three
            // entries the loop visits 2, 1, 0 and ends before the unsigned index can wrap.
            m_pettingAnimals.erase(m_pettingAnimals.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (JsonFields::Has(data, k_keyStickers)) m_stickers.Deserialize(JsonWrapper::GetValue(data, k_keyStickers));
        for (size_t i = m_stickers.size(); i-- > 0;)
        {
            // Slots 0 to 5 stay. A stray 6 would count as a collected sticker, because readiness
            // compares sizes only.
            if (m_stickers[i] >= 0 && m_stickers[i] < k_stickerAmount) continue;
            notes.Dropped("PZ.S (stickers)", "holds the slot " + std::to_string(m_stickers[i]) + ", not one of 0 to " + std::to_string(k_stickerAmount - 1),
                          "left out");
            m_stickers.erase(m_stickers.begin() + static_cast<std::ptrdiff_t>(i));
        }
        JsonFields::ReadDate(data, k_keyDate, m_date);
        JsonFields::ReadInt(data, k_keyChosen, m_chosen);
        // -1 is the regular "none chosen" and passes without a note; another negative number, such
        // as -2, is refused even when the animals are not known.
        if (m_chosen != k_unchosen && (m_chosen < 0 || !known(m_chosen)))
        {
            notes.Dropped("PZ.C (chosen petting animal)", std::to_string(m_chosen) + " is no petting animal", "read as none chosen");
            m_chosen = k_unchosen;
        }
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
        RecordNotes notes;
        Read(data, notes);
        notes.LogWarnings();
    }

    void StatsModel::Read(const JsonValue& data, RecordNotes& notes)
    {
        // The fallback is 0 and not the present value, so a counter missing from the record is
        // reset. This fits Serialize, which leaves out zeros.
        auto counter = [&](const char* key, const char* what, int32_t most = RecordNotes::k_noLimit) {
            return notes.Within(std::string("Stats.") + key + " (" + what + ")", JsonFields::IntOr(data, key, 0), 0, most);
        };
        m_fieldTrips = counter(k_keyFieldTrips, "rescue trips");
        m_estimation = counter(k_keyEstimation, "estimate trips");
        m_fed = counter(k_keyFed, "feedings");
        m_cured = counter(k_keyCured, "cured");
        m_staff = counter(k_keyStaff, "zookeepers");
        m_score = counter(k_keyScore, "zoo score");
        // The rating is capped at the last index of the threshold table: with five thresholds it
        // may be 0 to 4.
        m_rating = counter(k_keyRating, "zoo rating", static_cast<int32_t>(GameUtils::k_ratingThresholds.size()) - 1);
    }
}
