#pragma once

#include "game/core/Difficulty.h"

#include <string>

namespace Murro
{
    // The hand-over of the population estimate ("Murro"), written by the
    // track board before it switches there: the enclosure, the species to
    // count and the difficulty its tracks gave.
    struct MurroLocalDirector
    {
        static inline std::string s_categoryID;
        static inline std::string s_target;
        static inline Difficulty s_difficulty = Difficulty::Easy;

        static void ResetStatics()
        {
            s_categoryID.clear();
            s_target.clear();
            s_difficulty = Difficulty::Easy;
        }
    };
}
