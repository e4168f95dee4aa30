#pragma once

#include <cstdint>
#include <random>

namespace Platform
{
    // The engine's shared generator. Integer draws exclude the maximum (and
    // answer the minimum when both are equal); float draws include both bounds.
    class Random
    {
    public:
        static int Range(int minInclusive, int maxExclusive);
        static float Range(float minInclusive, float maxInclusive);
        // A unit value in [0, 1], both ends included.
        static float Value();
        static void InitState(uint32_t seed);
    };

    // A general-purpose generator, seeded from the platform by default.
    class RandomGenerator
    {
    public:
        RandomGenerator();
        explicit RandomGenerator(uint32_t seed);

        // A non-negative integer below INT32_MAX.
        int Next();
        // An integer in [0, maxExclusive); 0 when maxExclusive <= 0.
        int Next(int maxExclusive);
        // An integer in [minInclusive, maxExclusive); the minimum when max <= min.
        int Next(int minInclusive, int maxExclusive);
        // A double in [0, 1).
        double NextDouble();

    private:
        std::mt19937 m_engine;
    };
}
