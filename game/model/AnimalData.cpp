/*
 * Fills one species definition from its JSON file, with a default for each key that may be
 * missing, and converts between regular and mythical ids. Two fields are derived at the end
 * instead of read: the mythical flag from the id and the per-minute label from the rate. The id
 * therefore has to be set before Deserialize runs.
 */
#include "game/model/AnimalData.h"

#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "game/model/JsonFields.h"

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    std::string AnimalData::GetRegularID(const std::string& animalID)
    {
        // IsMythical is false for an empty id, so the size is at least 1 when one is taken off.
        // "lion+" gives "lion", and "lion" stays as it is.
        return IsMythical(animalID) ? animalID.substr(0, animalID.size() - 1) : animalID;
    }


    std::string AnimalData::GetMythicalID(const std::string& animalID)
    {
        return IsMythical(animalID) ? animalID : animalID + k_mythical;
    }

    JsonValue AnimalData::Serialize() const { return JsonValue(); }

    void AnimalData::Deserialize(const JsonValue& data)
    {
        JsonFields::RequireObject(data, "species");
        m_code = JsonFields::TextOr(data, k_keyCode, "");
        m_rate = JsonFields::FloatOr(data, k_keyRate, 1.0f);
        m_scale = JsonFields::FloatOr(data, k_keyScale, 1.0f);
        m_breedTime = JsonFields::IntOr(data, k_keyBreedTime, 300);
        m_breedReward = CurrencyItem(k_currencyCredits, JsonFields::IntOr(data, k_keyBreedReward, 0));
        m_mythicalCost = JsonFields::IntOr(data, k_keyMythicalCost, 0);
        m_incubateTime = JsonFields::IntOr(data, k_keyIncubateTime, 0);
        m_incubateCost = JsonFields::IntOr(data, k_keyIncubateCost, 0);
        m_birthType = JsonFields::TextOr(data, k_keyBirth, "");
        // With no sound key this gives "Animals/", the same as the field's initial value.
        m_sfxPath = StringFormat::Format(k_sfxFormat, JsonFields::TextOr(data, k_keySFX, ""));
        m_endangeredType = JsonFields::TextOr(data, k_keyDanger, "");
        m_endangeredStart = JsonFields::TextOr(data, k_keyDangerStart, "");
        m_dangerUps = JsonWrapper::AsList<int32_t>(JsonWrapper::GetValue(data, k_keyDangerUps));
        // Reset first, so that reading a file without movement data into a used object does not
        // keep the earlier movement.
        m_moveData = MoveData();
        if (JsonFields::Has(data, k_keyMoveData)) m_moveData.Deserialize(JsonWrapper::GetValue(data, k_keyMoveData));
        m_oddReward = CurrencyItem(k_currencyCredits, JsonFields::IntOr(data, k_keyOddReward, 0));
        // The file holds whole seconds for both time spans; the default sleep of 600 is ten
        // minutes.
        m_feedDelay = Platform::TimeSpan::FromSeconds(JsonFields::IntOr(data, k_keyFeedSeconds, 0));
        m_sleepTime = Platform::TimeSpan::FromSeconds(JsonFields::IntOr(data, k_keySleepTime, 600));
        m_foodNeeded = CurrencyItem(k_currencyFood, JsonFields::IntOr(data, k_keyFood, 1));
        m_returnReward = CurrencyItem(k_currencyCredits, JsonFields::IntOr(data, k_keyReturnReward, 10));
        m_releaseReward = CurrencyItem(k_currencyCredits, JsonFields::IntOr(data, k_keyReleaseReward, 10));

        m_mythical = IsMythical(m_id);
        m_rateMinutes = StringFormat::Arg(m_rate * 60.0f).ToString(k_rateMinutesFormat);
    }
}
