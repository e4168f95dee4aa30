#pragma once

#include "overlay/social/AchievementData.h"

#include <cstdint>
#include <memory>

namespace DazudodarUvevoro
{
    // The run-time state of one achievement: its definition, the events
    // counted so far (at most the definition's repetitions), the last integer
    // value logged for its event, and whether it is unlocked.
    class AchievementModel
    {
    public:
        // Keeps the definition; the model belongs to the running game when
        // the definition's game id is the build settings' game id.
        void SetData(std::shared_ptr<const AchievementData> data);

        // 1 when unlocked; for a one-step achievement with a value threshold
        // the last value against it; otherwise the counted events against the
        // repetitions. Always within 0 to 1.
        float GetProgressPercentage() const;

        // Below 0 when this model sorts before the other: by index within a
        // game, the running game's models first, then by game id.
        int CompareTo(const AchievementModel& other) const;
        bool operator<(const AchievementModel& other) const { return CompareTo(other) < 0; }

        const AchievementData& Data() const { return *m_achievementData; }
        const std::shared_ptr<const AchievementData>& DataPtr() const { return m_achievementData; }

        int32_t m_currentRepetitions = 0;
        int32_t m_currentValue = 0;
        bool m_unlocked = false;
        bool m_currentGame = false;

    private:
        std::shared_ptr<const AchievementData> m_achievementData = std::make_shared<AchievementData>();
    };
}
