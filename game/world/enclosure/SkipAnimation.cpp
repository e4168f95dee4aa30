/*
 * Turns a wait and a skip into the share at which the bar's animation ends.
 */
#include "game/world/enclosure/SkipAnimation.h"

#include <algorithm>

namespace Murro
{
    float SkipAnimation::Target(double totalSeconds, Platform::TimeSpan timeLeft, Platform::TimeSpan skipped)
    {
        if (totalSeconds <= 0) return 1.0f;
        // A wait of 100 s with 40 left and 30 skipped gives 0.9; skipping more than was left is
        // held at 1.
        return std::clamp(static_cast<float>((totalSeconds - (timeLeft - skipped).TotalSeconds()) / totalSeconds), 0.0f, 1.0f);
    }
}
