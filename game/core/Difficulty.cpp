/*
 * Reads one small table in both directions, from tracks to difficulty and back, so the two answers
 * agree for 1 to 3 tracks.
 */
#include "game/core/Difficulty.h"

#include <algorithm>

namespace Murro
{
    Difficulty DifficultyUtils::GetDifficultyForTracks(int tracks)
    {
        const int clamped = std::clamp(tracks, 1, k_maxTracks);
        for (const auto& [count, difficulty] : k_difficulty)
            if (count == clamped) return difficulty;
        // Not reached while the table holds each count from 1 to 3.
        return Difficulty::Hard;
    }

    int DifficultyUtils::GetAttemptsForDifficulty(Difficulty difficulty)
    {
        for (const auto& [count, entry] : k_difficulty)
            if (entry == difficulty) return count;
        return 1;
    }
}
