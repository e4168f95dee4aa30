#pragma once

#include "game/core/Difficulty.h"

#include <string>

namespace Murro
{
    // The hand-over of the rescue scenes ("Tag", "Protect"): the field trip
    // writes the exit scene before the track board opens, and the board
    // writes the enclosure, the species chosen and the difficulty its tracks
    // gave before it switches to the rescue.
    struct RescueLocalDirector
    {
        static inline std::string s_categoryID;
        static inline std::string s_target;
        static inline Difficulty s_difficulty = Difficulty::Easy;
        // Where a rescue returns; empty: the rescue scene's own default.
        static inline std::string s_exitSceneID;

        static void ResetStatics()
        {
            s_categoryID.clear();
            s_target.clear();
            s_difficulty = Difficulty::Easy;
            s_exitSceneID.clear();
        }
    };
}
