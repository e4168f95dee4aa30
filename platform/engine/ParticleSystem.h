#pragma once

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <vector>

namespace Platform
{
    class GameObject;

    // A burst (or, looping, a stream) of small shapes flying out of the
    // object's origin. Each particle is a child object: a coloured rectangle
    // (a sprite renderer in the world, a UI image under a UI layer), so the
    // renderer draws them as it draws everything else. Units are the
    // object's local units: world units in the world, layer units (screen
    // pixels) under a screen-space layer.
    //
    // A non-looping system plays by itself when it starts and, once its last
    // particle has died, destroys its object (with `m_destroyWhenDone`).
    // Draws come from a generator of its own, so that particles never shift
    // the game's seeded draws.
    class ParticleSystem : public Component
    {
    public:
        PLATFORM_TYPE(ParticleSystem, "Platform.ParticleSystem")

        struct Settings
        {
            // Particles emitted at once when the system plays.
            int m_count = 12;
            // With `m_loop`, particles emitted per second after the burst, forever.
            bool m_loop = false;
            float m_rate = 0;
            float m_lifetimeMin = 0.8f, m_lifetimeMax = 1.2f;
            float m_speedMin = 1, m_speedMax = 2;
            // Emission direction in degrees (0: +x, 90: +y) and the width of
            // the arc around it (360: every way).
            float m_direction = 90;
            float m_spread = 360;
            // Added to the vertical speed every second (negative falls).
            float m_gravity = 0;
            float m_sizeStart = 0.15f, m_sizeEnd = 0.05f;
            Color m_colourStart = Color::White();
            Color m_colourEnd = {1, 1, 1, 0};
            // Particles start this far from the origin, in a random direction.
            float m_radius = 0;
            // Drawing order of the world shapes among the sprites.
            int m_sortingOrder = 100;
        };

        struct Particle
        {
            Vector3 m_position;
            Vector3 m_velocity;
            float m_age = 0;
            float m_lifetime = 1;
            bool m_alive = false;
        };

        Settings& Main() { return m_settings; }
        const Settings& Main() const { return m_settings; }

        // At most this many particles are alive at once; further emissions wait.
        int MaxParticles() const { return m_maxParticles; }
        void SetMaxParticles(int count);
        // Turns every emission about the vertical axis, in radians: π mirrors
        // the x direction (an effect that faces the other way).
        float StartRotation() const { return m_startRotation; }
        void SetStartRotation(float radians) { m_startRotation = radians; }

        // Emits the burst now (again when already playing).
        void Play();
        // No further emission; the living particles finish.
        void Stop() { m_emitting = false; }
        bool IsEmitting() const { return m_emitting; }
        // Emitting, or particles still alive.
        bool IsAlive() const { return m_emitting || AliveCount() > 0; }
        int AliveCount() const;
        const std::vector<Particle>& Particles() const { return m_particles; }

        bool m_playOnStart = true;
        bool m_destroyWhenDone = true;

    protected:
        void Start() override;
        void Update() override;

    private:
        void Emit(int count);
        void Spawn(Particle& particle);
        GameObject* ShapeOf(size_t index);
        void Draw(size_t index, const Particle& particle);

        Settings m_settings;
        int m_maxParticles = 100;
        float m_startRotation = 0;
        bool m_emitting = false;
        bool m_played = false;
        bool m_inLayer = false;
        float m_emitCredit = 0;
        std::vector<Particle> m_particles;
        std::vector<Handle<GameObject>> m_shapes;
        RandomGenerator m_random{0x5eed};
    };
}
