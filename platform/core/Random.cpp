/*
 * Draws numbers from Mersenne Twister engines. Random's functions share one process-wide engine,
 * while each RandomGenerator owns its own, so draws from one do not shift the other's sequence.
 * The shared engine is used without a lock, so its callers must not draw from two threads at once.
 */
#include "platform/core/Random.h"


namespace Platform
{
    namespace
    {
        std::mt19937& Shared()
        {
            static std::mt19937 engine{std::random_device{}()};
            return engine;
        }
    }

    int Random::Range(int minInclusive, int maxExclusive)
    {
        // The distribution needs its lower bound no greater than its upper; an empty range returns
        // without advancing the engine. Range(1, 7) draws 1 to 6.
        if (maxExclusive <= minInclusive) return minInclusive;
        std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
        return dist(Shared());
    }

    float Random::Range(float minInclusive, float maxInclusive)
    {
        if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
        float value = minInclusive + (maxInclusive - minInclusive) * Value();
        // Rounding can land one step past a bound; the draw includes both, never more.
        return value < minInclusive ? minInclusive : (value > maxInclusive ? maxInclusive : value);
    }

    float Random::Value()
    {
        // 2^24 + 1 evenly spaced values from 0 to 1, both ends included.
        std::uniform_int_distribution<uint32_t> dist(0, 1u << 24);
        // A float holds each integer up to 2^24 exactly, so neither the cast nor the division
        // rounds.
        return static_cast<float>(dist(Shared())) / static_cast<float>(1u << 24);
    }

    // Restarts the sequence for every user of the shared engine.
    void Random::InitState(uint32_t seed) { Shared().seed(seed); }

    RandomGenerator::RandomGenerator() : m_engine(std::random_device{}()) {}
    RandomGenerator::RandomGenerator(uint32_t seed) : m_engine(seed) {}

    int RandomGenerator::Next() { return Next(0, INT32_MAX); }
    int RandomGenerator::Next(int maxExclusive) { return Next(0, maxExclusive); }

    int RandomGenerator::Next(int minInclusive, int maxExclusive)
    {
        if (maxExclusive <= minInclusive) return minInclusive;
        std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
        return dist(m_engine);
    }

    double RandomGenerator::NextDouble()
    {
        std::uniform_real_distribution<double> dist(0.0, 1.0);
        return dist(m_engine);
    }
}
