#pragma once

#include <type_traits>

namespace CoreFramework
{
    class MathsUtils
    {
    public:
        // The remainder of number by divider with the sign of the divider, so
        // that wrapping an index, angle or phase never goes negative for a
        // positive divider: Mod(-1, 5) is 4, Mod(1, -5) is -4.
        static int Mod(int number, int divider);
        static float Mod(float number, float divider);

        // Mixed arguments (Mod(-0.5, 2)): floats when either is floating, else integers.
        template <class A, class B>
            requires(std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
                     !(std::is_same_v<A, int> && std::is_same_v<B, int>) &&
                     !(std::is_same_v<A, float> && std::is_same_v<B, float>))
        static auto Mod(A number, B divider)
        {
            if constexpr (std::is_floating_point_v<A> || std::is_floating_point_v<B>)
                return Mod(static_cast<float>(number), static_cast<float>(divider));
            else
                return Mod(static_cast<int>(number), static_cast<int>(divider));
        }
    };
}
