/*
 * Computes an achievement's progress and its place in the sorted list from its definition and its
 * counters.
 */
#include "overlay/social/AchievementModel.h"

#include "overlay/core/GameSettings.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    void AchievementModel::SetData(std::shared_ptr<const AchievementData> data)
    {
        // A null definition becomes a default one, so the other methods can dereference it
        // unchecked.
        m_achievementData = data ? std::move(data) : std::make_shared<AchievementData>();
        const GameSettings* settings = GameSettings::Instance();
        m_currentGame = settings && m_achievementData->m_gameID == settings->m_gameID;
    }

    float AchievementModel::GetProgressPercentage() const
    {
        if (m_unlocked) return 1.0f;
        const AchievementData& data = *m_achievementData;
        float progress = 0;
        // With one repetition and a threshold of 200, a value of 50 gives 0.25; with four
        // repetitions, three counted events give 0.75. A repetition of 0 or less divides nothing
        // and stays at 0.
        if (data.m_repetition == 1 && data.m_valueInt > 0)
            progress = static_cast<float>(m_currentValue) / static_cast<float>(data.m_valueInt);
        else if (data.m_repetition > 0)
            progress = static_cast<float>(m_currentRepetitions) / static_cast<float>(data.m_repetition);
        return std::clamp(progress, 0.0f, 1.0f);
    }

    int AchievementModel::CompareTo(const AchievementModel& other) const
    {
        const AchievementData& mine = *m_achievementData;
        const AchievementData& theirs = *other.m_achievementData;
        if (mine.m_gameID == theirs.m_gameID) return mine.m_index < theirs.m_index ? -1 : (mine.m_index > theirs.m_index ? 1 : 0);
        if (m_currentGame != other.m_currentGame) return m_currentGame ? -1 : 1;
        // The ids differ here, so 0 is not a possible result.
        return mine.m_gameID < theirs.m_gameID ? -1 : 1;
    }
}
