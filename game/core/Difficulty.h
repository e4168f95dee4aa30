#pragma once

#include <array>
#include <utility>

namespace Murro
{
    // How hard an activity is; more tracks make it easier.
    enum class Difficulty
    {
        Easy = 0,
        Medium = 1,
        Hard = 2,
    };

    class DifficultyUtils
    {
    public:
        DifficultyUtils() = delete;

        static constexpr int k_maxTracks = 3;
        // A number of tracks to its difficulty, in this order.
        static constexpr std::array<std::pair<int, Difficulty>, 3> k_difficulty = {
            {{3, Difficulty::Easy}, {2, Difficulty::Medium}, {1, Difficulty::Hard}}};

        // Tracks clamped to 1 to 3: 3 or more Easy, 2 Medium, 1 or fewer Hard.
        static Difficulty GetDifficultyForTracks(int tracks);
        // The attempts (lives) at that difficulty: its number of tracks, 1 for any other value.
        static int GetAttemptsForDifficulty(Difficulty difficulty);
    };
}
