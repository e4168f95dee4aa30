#include "framework/util/MathsUtils.h"

#include "platform/core/Log.h"

#include <cmath>
#include <cstdlib>

namespace CoreFramework
{
    int MathsUtils::Mod(int number, int divider)
    {
        if (divider == 0)
        {
            Platform::Log::Error("MathsUtils.Mod: the divider is 0");
            return 0;
        }
        // Every remainder by -1 is 0; computing it could overflow on the minimum integer.
        if (divider == -1) return 0;
        int r = number % divider;
        if (r == 0) return 0;
        if ((number < 0) == (divider < 0)) return r;
        return divider > 0 ? divider - std::abs(r) : divider + std::abs(r);
    }

    float MathsUtils::Mod(float number, float divider)
    {
        // Like the integer form: a zero divider must not spread NaN through
        // the indices and phases that are wrapped with this.
        if (divider == 0.0f)
        {
            Platform::Log::Error("MathsUtils.Mod: the divider is 0");
            return 0.0f;
        }
        float r = std::fmod(number, divider);
        if (r == 0.0f) return 0.0f;
        if ((number < 0) == (divider < 0)) return r;
        return divider > 0 ? divider - std::fabs(r) : divider + std::fabs(r);
    }
}
