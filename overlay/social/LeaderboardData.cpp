/*
 * Keeps the highest value of one statistic with a flag that it is still to be posted, and turns
 * the record into JSON and back.
 */
#include "overlay/social/LeaderboardData.h"

#include "framework/data/JsonWrapper.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework::Json;

    void LeaderboardData::SetValue(int32_t value)
    {
        // From the starting 0, a 120 is taken and marked; a 90 after it changes nothing, not even
        // the mark.
        if (value <= m_value) return;
        m_value = value;
        m_postRequired = true;
    }

    JsonValue LeaderboardData::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyName, m_leaderboardName);
        data.Set(k_keyValue, m_value);
        data.Set(k_keyPost, m_postRequired);
        return data;
    }

    void LeaderboardData::Deserialize(const JsonValue& data)
    {
        // The fields are filled in turn, so a throw part-way leaves the earlier ones overwritten.
        m_leaderboardName = JsonWrapper::GetValueOrAssert<std::string>(data, k_keyName);
        m_value = JsonWrapper::GetValueOrAssert<int32_t>(data, k_keyValue);
        m_postRequired = JsonWrapper::GetValueOrAssert<bool>(data, k_keyPost);
    }
}
