#pragma once

#include "platform/engine/Tween.h"

namespace CoreFramework
{
    // Null-safe stopping of tweens: an empty or finished handle does nothing.
    class TweenUtils
    {
    public:
        TweenUtils() = delete;

        // With `complete` the tween is first brought to its end, so that its
        // completion callbacks run.
        static void Stop(const Platform::Tween& tween, bool complete);
        static void Stop(const Platform::Sequence& sequence, bool complete);
    };
}
