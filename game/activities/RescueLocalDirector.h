#pragma once

#include <string>

namespace Murro
{
    // The hand-over of the rescue scenes ("Tag", "Protect"), which the field
    // trips write before the track board opens them.
    struct RescueLocalDirector
    {
        // Where a rescue returns; empty: the rescue scene's own default.
        static inline std::string s_exitSceneID;

        static void ResetStatics() { s_exitSceneID.clear(); }
    };
}
