#include "game/meta/ChallengeModel.h"
#include "game/meta/ObjectiveData.h"

#include "framework/data/JsonWrapper.h"
#include "game/model/JsonFields.h"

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
        m_target = JsonFields::IntOr(data, k_keyTarget, 0);
        if (JsonFields::Has(data, k_keyReward)) m_reward.Deserialize(JsonWrapper::GetValue(data, k_keyReward));
    }

    JsonValue ChallengeModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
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
}
