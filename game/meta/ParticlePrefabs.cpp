/*
 * Builds particle settings in code and registers them as templates under the ids that
 * ParticleUtils spawns by. RegisterTemplates passes the result of each builder to Register, whose
 * callback puts a particle system on the template's root and copies the settings into it.
 */
#include "game/meta/ParticlePrefabs.h"

#include "game/core/GameIdentifiers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace Murro
{
    void ParticlePrefabs::Register(const std::string& path, const Platform::ParticleSystem::Settings& settings)
    {
        // Captured by value, so the callback keeps its own copy after the caller's temporary
        // settings are gone.
        Platform::Resources::RegisterTemplate(path, [settings](Platform::GameObject& root) {
            root.AddComponent<Platform::ParticleSystem>()->Main() = settings;
        });
    }

    Platform::ParticleSystem::Settings ParticlePrefabs::Starburst()
    {
        Platform::ParticleSystem::Settings s;
        s.m_count = 24;
        s.m_lifetimeMin = 0.6f;
        s.m_lifetimeMax = 1.0f;
        s.m_speedMin = 2.0f;
        s.m_speedMax = 4.0f;
        s.m_spread = 360;
        s.m_sizeStart = 0.2f;
        s.m_sizeEnd = 0.04f;
        s.m_colourStart = {1.0f, 0.85f, 0.2f, 1.0f};
        // Alpha runs from 1 to 0, so a star has faded out when its life ends instead of vanishing
        // at full strength.
        s.m_colourEnd = {1.0f, 1.0f, 0.8f, 0.0f};
        return s;
    }

    Platform::ParticleSystem::Settings ParticlePrefabs::AnimalReveal()
    {
        Platform::ParticleSystem::Settings s;
        s.m_count = 16;
        s.m_lifetimeMin = 0.8f;
        s.m_lifetimeMax = 1.4f;
        s.m_speedMin = 0.8f;
        s.m_speedMax = 1.6f;
        s.m_direction = 90;
        s.m_spread = 70;
        s.m_radius = 0.5f;
        s.m_gravity = -0.5f;
        s.m_sizeStart = 0.12f;
        s.m_sizeEnd = 0.02f;
        s.m_colourStart = {0.7f, 1.0f, 0.9f, 1.0f};
        s.m_colourEnd = {1.0f, 1.0f, 1.0f, 0.0f};
        return s;
    }

    void ParticlePrefabs::RegisterTemplates()
    {
        Register(ParticleIdentifiers::k_starburst, Starburst());
        Register(ParticleIdentifiers::k_reveal, AnimalReveal());
    }
}
