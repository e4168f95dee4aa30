/*
 * Moves, turns and dresses a figure by acting on the scene objects that SetParts hands over, and
 * passes the engine's collision and trigger calls on as events. SetParts has to come first: the
 * other methods look each part up through its handle and skip the work on a part that is null.
 * Facing is stored in m_scaleX and reaches the screen through UpdateScale, while the overall size
 * goes on the root's own transform, so the two never overwrite each other.
 */
#include "game/world/characters/CharacterView.h"

#include "game/world/characters/TouchComponent.h"
#include "game/world/park/SpeechBubbleView.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"

namespace Murro
{
    void CharacterView::SetParts(const Parts& parts)
    {
        m_viewHolder = parts.viewHolder;
        m_mainSprite = parts.mainSprite;
        m_waterMask = parts.waterMask;
        m_rigidBody = parts.rigidBody;
        m_physicsCollider = parts.physicsCollider;
        m_touchComponent = parts.touchComponent;
        m_speechBubble = parts.speechBubble;
        m_waterEffect = parts.waterEffect;
        m_shadowObject = parts.shadowObject;
    }

    Platform::BoxCollider2D* CharacterView::TouchCollider() const
    {
        TouchComponent* touch = m_touchComponent.Get();
        return touch ? touch->TouchCollider() : nullptr;
    }

    void CharacterView::SetAnimationSpeed(float speed)
    {
        if (Platform::Animator* animator = FSMAnimator()) animator->SetSpeed(speed);
    }

    void CharacterView::MoveTo(Platform::Vector2 position)
    {
        // Without an active body the transform is set directly, at once and with nothing to stop
        // it. Its z is kept, since the target has none.
        if (Platform::Rigidbody2D* body = m_rigidBody.Get(); body && body->IsActiveAndEnabled())
        {
            body->MovePosition(position);
            return;
        }
        Platform::Transform& transform = GetGameObject().GetTransform();
        transform.SetPosition({position.x, position.y, transform.Position().z});
    }

    void CharacterView::SetScale(float scale) { GetGameObject().GetTransform().SetLocalScale({scale, scale, 1}); }

    void CharacterView::SetDirection(float direction)
    {
        // Only the sign counts: -3 gives scale 1 and 0.5 gives -1.
        if (direction != 0) m_scaleX = direction < 0 ? 1.0f : -1.0f;
        UpdateScale();
    }

    void CharacterView::UpdateScale()
    {
        // m_scaleX and m_scaleY are public, so a value written to them directly shows only after
        // this call.
        if (Platform::GameObject* holder = m_viewHolder.Get()) holder->GetTransform().SetLocalScale({m_scaleX, m_scaleY, 1});
    }

    void CharacterView::SetUnderwater()
    {
        if (Platform::GameObject* effect = m_waterEffect.Get()) effect->SetActive(true);
    }

    void CharacterView::DisableAllCollisions()
    {
        if (TouchComponent* touch = m_touchComponent.Get()) touch->EnableTouch(false);
        if (Platform::BoxCollider2D* collider = m_physicsCollider.Get()) collider->SetEnabled(false);
    }

    void CharacterView::SetMainSprite(std::shared_ptr<Platform::Sprite> sprite)
    {
        if (Platform::SpriteRenderer* renderer = m_mainSprite.Get()) renderer->SetSprite(sprite);
        // The mask must carry the same picture as the renderer, or its outline would no longer
        // match the figure.
        if (Platform::SpriteMask* mask = m_waterMask.Get()) mask->SetSprite(sprite);
    }

    void CharacterView::OnCollisionEnter2D(const Platform::Collision2D& collision)
    {
        Platform::GameObject* other = collision.GetGameObject();
        // Calling front() on an empty list is undefined, so a collision without contacts raises no
        // event.
        if (!other || collision.contacts.empty()) return;
        OnCollision.Invoke(other->GetName(), collision.contacts.front());
    }

    void CharacterView::OnTriggerEnter2D(Platform::BoxCollider2D& other) { OnTriggered.Invoke(&other.GetGameObject()); }
}
