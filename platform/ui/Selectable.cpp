/*
 * Tracks whether a control is held and tints its graphic to match. Pointer events, disabling and
 * loss of interactability all go through SetPressed, which keeps flag and tint in step.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace Platform::UI
{
    void Selectable::SetInteractable(bool interactable)
    {
        m_interactable = interactable;
        if (!interactable) SetPressed(false);
    }

    void Selectable::SetTransition(Transition transition)
    {
        m_transition = transition;
        // Applies the tint again, so that a change made while the control is held shows at once.
        SetPressed(m_pressed);
    }

    void Selectable::OnPointerDown(PointerEventData&) { SetPressed(IsInteractable()); }

    void Selectable::OnPointerUp(PointerEventData&) { SetPressed(false); }

    void Selectable::OnDisable() { SetPressed(false); }

    void Selectable::SetPressed(bool pressed)
    {
        m_pressed = pressed;
        if (Graphic* graphic = GetComponent<Graphic>())
            graphic->SetTransitionTint(m_pressed && m_transition == Transition::ColorTint ? k_pressedTint : Color::White());
    }
}
