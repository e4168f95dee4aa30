/*
 * Converts challenge definitions, objectives and the player's progress between JSON and fields,
 * and tests a challenge's dates against the clock. Objectives and progress are both written and
 * read, while a definition is only read and gets its id from the service afterwards.
 */
#include "game/meta/ChallengeData.h"
#include "game/meta/ChallengeModel.h"
#include "game/meta/ObjectiveData.h"

#include "framework/data/JsonWrapper.h"
#include "game/model/JsonFields.h"
#include "platform/core/Time.h"

namespace Murro
{
    using namespace CoreFramework::Json;

    JsonValue ObjectiveData::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyTarget, m_target);
        data.Set(k_keyReward, m_reward.Serialize());
        return data;
    }

    void ObjectiveData::Deserialize(const JsonValue& data)
    {
        // A missing target becomes 0, which the service takes as reached at the first progress
        // report.
        m_target = JsonFields::IntOr(data, k_keyTarget, 0);
        if (JsonFields::Has(data, k_keyReward)) m_reward.Deserialize(JsonWrapper::GetValue(data, k_keyReward));
    }

    JsonValue ChallengeModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        // A fresh model gives an empty object, which reads back into a new model as progress 0
        // with nothing claimed.
        if (m_progress > 0) data.Set(k_keyProgress, m_progress);
        if (!m_claimed.empty()) data.Set(k_keyClaimed, m_claimed.Serialize());
        return data;
    }

    void ChallengeModel::Deserialize(const JsonValue& data)
    {
        if (!data.IsObject()) return;
        JsonFields::ReadInt(data, k_keyProgress, m_progress);
        if (JsonFields::Has(data, k_keyClaimed)) m_claimed.Deserialize(JsonWrapper::GetValue(data, k_keyClaimed));
    }

    // Both limits belong to the active time: a challenge from 10:00 to 12:00 is active at exactly
    // 10:00 and at exactly 12:00.
    bool ChallengeData::IsStarted() const { return Platform::Time::Now() >= m_startDate; }

    bool ChallengeData::IsExpired() const { return Platform::Time::Now() > m_endDate; }

    JsonValue ChallengeData::Serialize() const { return JsonValue(); }

    void ChallengeData::Deserialize(const JsonValue& data)
    {
        if (!data.IsObject()) return;
        JsonFields::ReadText(data, k_keyType, m_type);
        JsonFields::ReadDate(data, k_keyStart, m_startDate);
        JsonFields::ReadDate(data, k_keyEnd, m_endDate);
        if (JsonFields::Has(data, k_keyObjectives))
            m_objectives = JsonWrapper::AsListOfSerializables<ObjectiveData>(JsonWrapper::GetValue(data, k_keyObjectives));
    }
}
