/*
 * Computes the progress of a value from the linear progress of a tween, one formula per curve.
 * Evaluate clamps its input and picks the formula. The Out forms mirror the In forms, and the
 * InOut forms squeeze one of each into the two halves, meeting at 0.5.
 */
#include "platform/engine/Ease.h"

#include "platform/core/Math.h"

#include <cmath>

namespace Platform::Easing
{
    namespace
    {
        // Sets how far the back curves overshoot: InBack dips to about -0.1 near t = 0.42.
        constexpr float k_back = 1.70158f;
        // InOutBack halves its curve's height, so it needs a larger factor to keep a dip of about
        // 0.1.
        constexpr float k_backInOut = k_back * 1.525f;

        // Four parabolas that touch 1 where they join. As n is d squared, the first reaches 1 at t
        // = 1 / d. The others are centred on 1.5 / d, 2.25 / d and 2.625 / d, with lowest points
        // 0.75, 0.9375 and 0.984375.
        float OutBounce(float t)
        {
            constexpr float n = 7.5625f, d = 2.75f;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
            if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
    }

    float Evaluate(Ease ease, float t)
    {
        using std::pow;
        constexpr float pi = Mathf::k_pi;
        // The curves are only defined on [0, 1]; a tween never asks outside it,
        // but clamping keeps a stray call from producing nonsense.
        t = Mathf::Clamp01(t);
        switch (ease)
        {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * pi / 2);
        case Ease::OutSine: return std::sin(t * pi / 2);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // At t = 0.25 this gives 0.125 and at 0.75 it gives 1 - 0.25 / 2 = 0.875, the same
        // distance from either end. The other InOut powers follow this pattern.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - pow(1 - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * pow(t, 4.0f) : 1 - pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InQuint: return pow(t, 5.0f);
        case Ease::OutQuint: return 1 - pow(1 - t, 5.0f);
        case Ease::InOutQuint: return t < 0.5f ? 16 * pow(t, 5.0f) : 1 - pow(-2 * t + 2, 5.0f) / 2;
        // The power alone would give 2^-10, about 0.001, at t = 0, so the end is set exactly;
        // OutExpo does the same at t = 1.
        case Ease::InExpo: return t == 0 ? 0 : pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return t == 1 ? 1 : 1 - pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? pow(2.0f, 20 * t - 10) / 2 : (2 - pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - pow(-2 * t + 2, 2.0f)) + 1) / 2;
        case Ease::InBack: return (k_back + 1) * t * t * t - k_back * t * t;
        case Ease::OutBack: return 1 + (k_back + 1) * pow(t - 1, 3.0f) + k_back * pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (pow(2 * t, 2.0f) * ((k_backInOut + 1) * 2 * t - k_backInOut)) / 2
                            : (pow(2 * t - 2, 2.0f) * ((k_backInOut + 1) * (t * 2 - 2) + k_backInOut) + 2) / 2;
        case Ease::InElastic:
            // The ends are returned as they are, since the damped sine does not land exactly on
            // them.
            if (t == 0 || t == 1) return t;
            return -pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * pi / 3));
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * pi / 3)) + 1;
        case Ease::InOutElastic:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? -(pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * (2 * pi / 4.5f))) / 2
                            : (pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * (2 * pi / 4.5f))) / 2 + 1;
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        // At t = 0.25 the first half gives (1 - OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about
        // 0.117.
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        }
        // Reached for a value outside the enumeration, which is treated as linear.
        return t;
    }
}
