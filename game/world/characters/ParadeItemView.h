#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <memory>

namespace Platform
{
    class GameObject;
    class Sprite;
    class SpriteRenderer;
}

namespace Murro
{
    // A marcher of the parade: its picture, its music notes and its hop. It
    // walks the parade's route on its own, from where it was placed, at a
    // steady pace.
    class ParadeItemView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ParadeItemView, "Murro.ParadeItemView")

        static constexpr float k_hopHeight = 0.2f;
        static constexpr float k_hopTime = 0.1f;
        // Units a second along the route.
        static constexpr float k_pace = 0.8f;

        void EnableMusic(bool enable);
        bool IsMusicOn() const;
        void SafeSprite(std::shared_ptr<Platform::Sprite> sprite);
        std::shared_ptr<Platform::Sprite> GetSprite() const;
        void Jump();
        bool IsJumping() const { return m_jumping; }

        // Where it walks to; it stops there.
        void SetRoute(Platform::Vector3 to) { m_destination = to; m_walking = true; }

        void SetParts(Platform::GameObject* music, Platform::SpriteRenderer* sprite);

    protected:
        void Update() override;
        void OnDestroy() override;

    private:
        Platform::Handle<Platform::GameObject> m_music;
        Platform::Handle<Platform::SpriteRenderer> m_sprite;
        Platform::Sequence m_jumpSequence;
        bool m_jumping = false;
        Platform::Vector3 m_destination;
        bool m_walking = false;
    };
}
