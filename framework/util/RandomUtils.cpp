/*
 * Draws chances, signs and vectors straight from the platform's shared generator, and enumeration
 * indices from a second generator kept here behind a mutex. RandomEnum in the header reaches that
 * one through DrawEnumIndex. The two sequences are separate, so enumeration draws do not advance
 * the shared generator.
 */
#include "framework/util/RandomUtils.h"

#include "platform/core/Random.h"

#include <mutex>

namespace CoreFramework
{
    namespace
    {
        struct SharedRandom
        {
            std::mutex lock;
            Platform::RandomGenerator random;
        };

        // s_random: created on first use, with the platform's default seeding.
        SharedRandom& Shared()
        {
            static SharedRandom shared;
            return shared;
        }
    }

    // The integer draw excludes its upper bound, so a chance of 30 succeeds on 0 to 29, exactly 30
    // of 100 values.
    bool RandomUtils::IsRandomSuccess(int percentageChance) { return Platform::Random::Range(0, 100) < percentageChance; }

    bool RandomUtils::IsRandomSuccess(float probability) { return probability >= Platform::Random::Range(0.0f, 1.0f); }

    // Draws 0 or 1: 0 * 2 - 1 is -1, and 1 * 2 - 1 is +1.
    int RandomUtils::GetRandomSign() { return Platform::Random::Range(0, 2) * 2 - 1; }

    Platform::Vector2 RandomUtils::GetRandomVector2(float min, float max)
    {
        // Separate statements: the draws must be made in component order.
        float x = Platform::Random::Range(min, max);
        float y = Platform::Random::Range(min, max);
        return {x, y};
    }

    Platform::Vector3 RandomUtils::GetRandomVector3(float min, float max)
    {
        float x = Platform::Random::Range(min, max);
        float y = Platform::Random::Range(min, max);
        float z = Platform::Random::Range(min, max);
        return {x, y, z};
    }

    std::size_t RandomUtils::DrawEnumIndex(int count)
    {
        SharedRandom& shared = Shared();
        // Held until the index has been computed, as drawing changes the generator's state.
        std::lock_guard<std::mutex> guard(shared.lock);
        return static_cast<std::size_t>(shared.random.Next(count));
    }
}
