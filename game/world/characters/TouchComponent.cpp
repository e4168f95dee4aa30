/*
 * Turns the presses and releases routed to an object into events, and adds a tap when a release
 * follows a press. The box collider decides whether the object can be hit, so touch is switched
 * and resized through it.
 */
#include "game/world/characters/TouchComponent.h"

#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics2D.h"

namespace Murro
{
    void TouchComponent::Awake()
    {
        if (!m_touchCollider)
        {
            // If the object has no box collider the handle stays empty, and EnableTouch and
            // UpdateTouchSize then do nothing.
            m_touchCollider = GetGameObject().GetComponent<Platform::BoxCollider2D>();
            return;
        }
        // The camera finds a target by the object it hit: one on another
        // object than its collider still works when called, but is never found.
        if (&m_touchCollider->GetGameObject() != &GetGameObject()) Platform::Log::Error(std::string(k_notOnCollider) + GetName());
    }

    void TouchComponent::SetTouchCollider(Platform::BoxCollider2D* collider) { m_touchCollider = collider; }

    void TouchComponent::OnPointerDown(Platform::PointerEventData& eventData)
    {
        OnTouchedDown.Invoke(eventData.position);
        m_touched = true;
    }

    void TouchComponent::OnPointerUp(Platform::PointerEventData& eventData)
    {
        OnTouchedUp.Invoke(eventData.position);
        // A release whose press began elsewhere raises OnTouchedUp but no tap. The mark is cleared
        // last, so IsTouched still answers true while both events run.
        if (m_touched) m_tapEvent.Invoke(eventData.position);
        m_touched = false;
    }

    void TouchComponent::EnableTouch(bool enable)
    {
        if (Platform::BoxCollider2D* collider = m_touchCollider.Get()) collider->SetEnabled(enable);
    }

    void TouchComponent::UpdateTouchSize(Platform::Vector2 size, Platform::Vector2 offset)
    {
        Platform::BoxCollider2D* collider = m_touchCollider.Get();
        if (!collider) return;
        collider->SetSize(size);
        collider->SetOffset(offset);
    }
}
