#pragma once

#include "platform/core/Math.h"

#include <string>
#include <string_view>

namespace Platform
{
    class GameObject;
    class Transform;
}

namespace Murro
{
    class ParticleTextView;

    // Particle effects by template id ("Particles/..."): instantiated where
    // they are wanted, at a world point or, under a screen-space UI layer, a
    // canvas point (its world units are screen pixels). A missing template
    // gives no instance. The effects are particle systems
    // (Platform::ParticleSystem) that remove themselves when finished; the
    // spawned object's system takes a maximum count and a start rotation.
    struct ParticleUtils
    {
        static Platform::GameObject* SpawnParticles(const std::string& particleID);
        // Under the parent (none: without parent).
        static Platform::GameObject* SpawnParticles(const std::string& particleID, Platform::Transform* parent);
        static Platform::GameObject* SpawnParticles(const std::string& particleID, Platform::Vector3 position);
        static Platform::GameObject* SpawnParticles(const std::string& particleID, Platform::Transform* parent, Platform::Vector3 position);

        // The floating text ("Particles/TextReward") with the text set.
        static ParticleTextView* SpawnTextParticles(std::string_view text, Platform::Transform* parent);
        static ParticleTextView* SpawnTextParticles(std::string_view text, Platform::Vector3 position);
        static ParticleTextView* SpawnTextParticles(std::string_view text, Platform::Transform* parent, Platform::Vector3 position);

        // The particle templates that are built in code.
        static void RegisterTemplates();
    };
}
