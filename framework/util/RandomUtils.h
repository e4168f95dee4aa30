#pragma once

#include "platform/core/Math.h"

#include <array>
#include <cstddef>
#include <type_traits>

namespace CoreFramework
{
    // The declared values of an enumeration, for RandomEnum. C++ cannot list an
    // enumeration's values by itself, so an enumeration drawn at random declares
    // them once beside its definition:
    //
    //   template <> struct EnumValues<Biome>
    //   {
    //       static constexpr std::array k_values{Biome::Savannah, Biome::Jungle, Biome::Arctic};
    //   };
    template <class E>
    struct EnumValues;

    // Chance tests, random signs and vectors from the engine's shared generator,
    // and random enumeration values from a generator of this class's own.
    class RandomUtils
    {
    public:
        // A random integer from 0 to 99 below the chance: 0 or less never, 100 or more always.
        static bool IsRandomSuccess(int percentageChance);
        // The probability at least a random float in [0, 1]: 1 always, 0 only on a draw of exactly 0.
        static bool IsRandomSuccess(float probability);
        static bool IsRandomSuccess(double probability) { return IsRandomSuccess(static_cast<float>(probability)); }

        // -1 or +1 with equal chance.
        static int GetRandomSign();

        // Each component, x first, a random float in [min, max].
        static Platform::Vector2 GetRandomVector2(float min, float max);
        static Platform::Vector3 GetRandomVector3(float min, float max);

        // One of the enumeration's declared values, chosen uniformly.
        template <class E>
            requires std::is_enum_v<E>
        static E RandomEnum()
        {
            return RandomEnum(EnumValues<E>::k_values);
        }

        template <class E, std::size_t N>
            requires(std::is_enum_v<E> && N > 0)
        static E RandomEnum(const std::array<E, N>& values)
        {
            return values[DrawEnumIndex(static_cast<int>(N))];
        }

    private:
        // A draw from s_random under its lock: the generator is shared between
        // threads and is not safe to use from two at once.
        static std::size_t DrawEnumIndex(int count);
    };
}
