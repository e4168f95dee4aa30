#pragma once

#include "platform/engine/ParticleSystem.h"

#include <string>

namespace Murro
{
    // The particle templates built in code: one builder per template, each a
    // particle system with its count, lifetime, speed and colours.
    struct ParticlePrefabs
    {
        // A template at `path` whose root carries a particle system with the settings.
        static void Register(const std::string& path, const Platform::ParticleSystem::Settings& settings);
        // A golden burst of stars all around (openings, rewards), in world units.
        static Platform::ParticleSystem::Settings Starburst();
        // Sparkles rising where an animal appears, in world units.
        static Platform::ParticleSystem::Settings AnimalReveal();

        static void RegisterTemplates();
    };
}
