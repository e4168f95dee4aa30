/*
 * Simulates short-lived particles and shows each one through a child object. A particle and its
 * shape share an index in m_particles and m_shapes, and both are reused after the particle dies.
 * Play emits the burst, Update ages, moves and hides particles and then emits the continuous
 * stream, and Draw copies the state to the shape.
 */
#include "platform/engine/ParticleSystem.h"

#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
    void ParticleSystem::SetMaxParticles(int count) { m_maxParticles = std::max(0, count); }

    void ParticleSystem::Start()
    {
        // A system already played by hand does not burst a second time here.
        if (m_playOnStart && !m_played) Play();
    }

    void ParticleSystem::Play()
    {
        m_played = true;
        m_emitting = true;
        m_emitCredit = 0;
        // Must be known before Emit, because drawing the first particle already creates its shape
        // as a UI image or a sprite.
        m_inLayer = UI::Canvas::LayerRootOf(GetGameObject()) != nullptr;
        Emit(m_settings.m_count);
        if (!m_settings.m_loop) m_emitting = false;
    }

    int ParticleSystem::AliveCount() const
    {
        return static_cast<int>(std::count_if(m_particles.begin(), m_particles.end(), [](const Particle& p) { return p.m_alive; }));
    }

    void ParticleSystem::Emit(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto free = std::find_if(m_particles.begin(), m_particles.end(), [](const Particle& p) { return !p.m_alive; });
            if (free == m_particles.end())
            {
                // At the limit the rest of the count is dropped, not saved for a later frame.
                if (static_cast<int>(m_particles.size()) >= m_maxParticles) return;
                m_particles.emplace_back();
                free = m_particles.end() - 1;
            }
            Spawn(*free);
            Draw(static_cast<size_t>(free - m_particles.begin()), *free);
        }
    }

    void ParticleSystem::Spawn(Particle& particle)
    {
        const Settings& s = m_settings;
        auto uniform = [this](float low, float high) { return low + (high - low) * static_cast<float>(m_random.NextDouble()); };
        // The spread is centred on the direction: 90 degrees with a spread of 60 gives angles from
        // 60 to 120.
        const float angle = (s.m_direction + uniform(-0.5f, 0.5f) * s.m_spread) * Mathf::k_pi / 180.0f;
        const float speed = uniform(s.m_speedMin, s.m_speedMax);
        const float offset = uniform(0, 2 * Mathf::k_pi);
        const float radius = uniform(0, s.m_radius);
        // Turning about the vertical axis: x goes into depth, and half a turn mirrors it.
        const float turn = std::cos(m_startRotation);
        particle.m_position = {std::cos(offset) * radius * turn, std::sin(offset) * radius, 0};
        particle.m_velocity = {std::cos(angle) * speed * turn, std::sin(angle) * speed, 0};
        particle.m_age = 0;
        // The lower bound keeps the division by the lifetime in Draw away from zero.
        particle.m_lifetime = std::max(0.01f, uniform(s.m_lifetimeMin, s.m_lifetimeMax));
        particle.m_alive = true;
    }

    void ParticleSystem::Update()
    {
        const float dt = Time::DeltaTime();
        for (size_t i = 0; i < m_particles.size(); ++i)
        {
            Particle& p = m_particles[i];
            if (!p.m_alive) continue;
            p.m_age += dt;
            if (p.m_age >= p.m_lifetime)
            {
                p.m_alive = false;
                // Drawing a dead particle hides its shape, which stays ready for the next one in
                // this slot.
                Draw(i, p);
                continue;
            }
            // Speed changes before position, so gravity counts within the same step: from rest
            // with gravity -10 and dt 0.1, the speed becomes -1 and y moves by -0.1.
            p.m_velocity.y += m_settings.m_gravity * dt;
            p.m_position = p.m_position + p.m_velocity * dt;
            Draw(i, p);
        }
        if (m_emitting && m_settings.m_rate > 0)
        {
            // Carries fractions of a particle over frames. At rate 30 and dt 0.02 the credit grows
            // by 0.6: the first frame emits none, the second reaches 1.2, emits one and keeps 0.2.
            m_emitCredit += m_settings.m_rate * dt;
            const int whole = static_cast<int>(m_emitCredit);
            m_emitCredit -= static_cast<float>(whole);
            Emit(whole);
        }
        // IsAlive here is this class's own test for emission or living particles, which hides the
        // one in Object. Without m_played, a system waiting for a manual Play would destroy its
        // object at once.
        if (m_destroyWhenDone && m_played && !IsAlive()) Object::Destroy(&GetGameObject());
    }

    GameObject* ParticleSystem::ShapeOf(size_t index)
    {
        if (m_shapes.size() <= index) m_shapes.resize(index + 1);
        // The handle is empty for a new slot and also after the shape was destroyed elsewhere;
        // either way a new child is made.
        if (GameObject* shape = m_shapes[index].Get()) return shape;
        GameObject* shape = GetGameObject().CreateChild("Particle");
        if (m_inLayer)
        {
            shape->AddComponent<UI::RectTransform>();
            shape->AddComponent<UI::Image>()->SetRaycastTarget(false);
        }
        else
        {
            shape->AddComponent<SpriteRenderer>()->SetSortingOrder(m_settings.m_sortingOrder);
        }
        m_shapes[index] = Handle<GameObject>(shape);
        return shape;
    }

    void ParticleSystem::Draw(size_t index, const Particle& particle)
    {
        if (!particle.m_alive)
        {
            if (index < m_shapes.size())
                if (GameObject* shape = m_shapes[index].Get()) shape->SetActive(false);
            return;
        }
        GameObject* shape = ShapeOf(index);
        shape->SetActive(true);
        // Runs from 0 towards 1 over the lifetime; with sizes 0.15 and 0.05, a particle halfway
        // through is 0.1 wide.
        const float t = particle.m_age / particle.m_lifetime;
        const float size = Mathf::Lerp(m_settings.m_sizeStart, m_settings.m_sizeEnd, t);
        const Color colour = Color::Lerp(m_settings.m_colourStart, m_settings.m_colourEnd, t);
        shape->GetTransform().SetLocalPosition(particle.m_position);
        if (m_inLayer)
        {
            shape->GetComponent<UI::RectTransform>()->SetSizeDelta({size, size});
            shape->GetComponent<UI::Image>()->SetColor(colour);
        }
        else
        {
            auto* renderer = shape->GetComponent<SpriteRenderer>();
            renderer->SetSize({size, size});
            renderer->SetColor(colour);
        }
    }
}
