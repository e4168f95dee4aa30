#include "framework/util/TweenUtils.h"

namespace CoreFramework
{
    void TweenUtils::Stop(const Platform::Tween& tween, bool complete)
    {
        // Handles are shared references; killing through a copy kills the tween.
        Platform::Tween target = tween;
        if (target) target.Kill(complete);
    }

    void TweenUtils::Stop(const Platform::Sequence& sequence, bool complete)
    {
        Platform::Sequence target = sequence;
        if (target) target.Kill(complete);
    }
}
