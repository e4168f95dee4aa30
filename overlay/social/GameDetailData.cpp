/*
 * Turns one game's achievement list into JSON and back. Only the list is written; reading rebuilds
 * the score from its length.
 */
#include "overlay/social/GameDetailData.h"

#include "framework/data/JsonWrapper.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework::Json;

    JsonValue GameDetailData::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyAchievements, JsonWrapper::SerializeListOfTypes(m_achievementsUnlocked));
        return data;
    }

    void GameDetailData::Deserialize(const JsonValue& data)
    {
        if (const JsonDictionary* dictionary = JsonWrapper::AsDictionary(data)) Deserialize(*dictionary);
    }

    void GameDetailData::Deserialize(const JsonDictionary& data)
    {
        if (!data.ContainsKey(k_keyAchievements)) return;
        m_achievementsUnlocked = JsonWrapper::AsList<int32_t>(JsonWrapper::GetValue(data, k_keyAchievements));
        // The indexes are counted, not added up: [0, 4, 9] gives a score of 3.
        m_score = static_cast<int32_t>(m_achievementsUnlocked.size());
    }
}
