#pragma once

namespace Platform
{
    // Easing curves of tweens: each maps the linear progress of one loop, 0 to
    // 1, onto the progress of the value. Back and elastic curves leave [0, 1]
    // on the way (they overshoot) but end exactly on 0 and 1.
    enum class Ease
    {
        Linear,
        InSine, OutSine, InOutSine,
        InQuad, OutQuad, InOutQuad,
        InCubic, OutCubic, InOutCubic,
        InQuart, OutQuart, InOutQuart,
        InQuint, OutQuint, InOutQuint,
        InExpo, OutExpo, InOutExpo,
        InCirc, OutCirc, InOutCirc,
        InBack, OutBack, InOutBack,
        InElastic, OutElastic, InOutElastic,
        InBounce, OutBounce, InOutBounce,
    };

    namespace Easing
    {
        float Evaluate(Ease ease, float t);
    }
}
