#pragma once

#include "overlay/core/ui/FSMView.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics2D.h"

#include <memory>
#include <string>

namespace Platform
{
    class BoxCollider2D;
    class GameObject;
    class Rigidbody2D;
    class Sprite;
    class SpriteMask;
    class SpriteRenderer;
}

namespace Murro
{
    class SpeechBubbleView;
    class TouchComponent;

    // The view of every walking figure: its drawn part (whose horizontal
    // scale is its facing: 1 faces left, -1 right), its body that bumps into
    // obstacles, its tap target, and the events of its collisions, triggers
    // and taps. The template sets the parts.
    class CharacterView : public DazudodarUvevoro::FSMView, public Platform::ICollisionHandler2D
    {
    public:
        PLATFORM_TYPE(CharacterView, "Murro.CharacterView")

        // A collision with the body began: the other collider's object name
        // and the first contact (point and normal).
        Platform::Event<const std::string&, const Platform::ContactPoint2D&> OnCollision;
        // Another collider entered one of the character's triggers.
        Platform::Event<Platform::GameObject*> OnTriggered;
        // The character was tapped, at this screen position.
        Platform::Event<Platform::Vector2> OnTouchRequested;

        void SetAnimationSpeed(float speed);
        // Through the body, so an obstacle can stop it (at the next physics step).
        void MoveTo(Platform::Vector2 position);
        void SetScale(float scale);
        // Faces left for a negative direction, right for a positive one; 0 keeps the facing.
        void SetDirection(float direction);
        void UpdateScale();
        void SetUnderwater();
        // Neither tappable nor solid any more.
        void DisableAllCollisions();
        void SetMainSprite(std::shared_ptr<Platform::Sprite> sprite);
        // The template binds its tap target's tap to this.
        void OnTouched(Platform::Vector2 position) { OnTouchRequested.Invoke(position); }

        float Direction() const { return m_scaleX; }
        bool AutoMove() const { return m_autoMove; }
        TouchComponent* GetTouchComponent() const { return m_touchComponent.Get(); }
        Platform::BoxCollider2D* TouchCollider() const;
        SpeechBubbleView* GetSpeechBubbleView() const { return m_speechBubble.Get(); }
        Platform::GameObject* ShadowObject() const { return m_shadowObject.Get(); }
        Platform::GameObject* ViewHolder() const { return m_viewHolder.Get(); }
        Platform::SpriteRenderer* MainSprite() const { return m_mainSprite.Get(); }
        Platform::BoxCollider2D* PhysicsCollider() const { return m_physicsCollider.Get(); }

        // The template's parts.
        struct Parts
        {
            Platform::GameObject* viewHolder = nullptr;
            Platform::SpriteRenderer* mainSprite = nullptr;
            Platform::SpriteMask* waterMask = nullptr;
            Platform::Rigidbody2D* rigidBody = nullptr;
            Platform::BoxCollider2D* physicsCollider = nullptr;
            TouchComponent* touchComponent = nullptr;
            SpeechBubbleView* speechBubble = nullptr;
            Platform::GameObject* waterEffect = nullptr;
            Platform::GameObject* shadowObject = nullptr;
        };
        void SetParts(const Parts& parts);

        bool m_autoMove = true;
        float m_scaleX = 1;
        float m_scaleY = 1;

        void OnCollisionEnter2D(const Platform::Collision2D& collision) override;
        void OnTriggerEnter2D(Platform::BoxCollider2D& other) override;

    private:
        Platform::Handle<Platform::GameObject> m_viewHolder;
        Platform::Handle<Platform::SpriteRenderer> m_mainSprite;
        Platform::Handle<Platform::SpriteMask> m_waterMask;
        Platform::Handle<Platform::Rigidbody2D> m_rigidBody;
        Platform::Handle<Platform::BoxCollider2D> m_physicsCollider;
        Platform::Handle<TouchComponent> m_touchComponent;
        Platform::Handle<SpeechBubbleView> m_speechBubble;
        Platform::Handle<Platform::GameObject> m_waterEffect;
        Platform::Handle<Platform::GameObject> m_shadowObject;
    };
}
