#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/PointerEvents.h"

namespace Platform::UI
{
    // A UI control the player presses. A control that is not interactable
    // still catches the pointer but does nothing with it.
    //
    // Its press transition shows that it is held: with ColorTint (the
    // default) the graphic of its own object is drawn darker while pressed;
    // None shows nothing.
    class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler
    {
    public:
        PLATFORM_TYPE(Selectable, "Platform.UI.Selectable")

        enum class Transition { None, ColorTint };

        // The tint of a pressed control's graphic.
        static constexpr Color k_pressedTint{0.78f, 0.78f, 0.78f, 1};

        bool Interactable() const { return m_interactable; }
        void SetInteractable(bool interactable);
        // Interactable, active and enabled.
        bool IsInteractable() const { return m_interactable && IsActiveAndEnabled(); }
        // Held down by the pointer.
        bool IsPressed() const { return m_pressed; }

        Transition GetTransition() const { return m_transition; }
        void SetTransition(Transition transition);

        void OnPointerDown(PointerEventData&) override;
        void OnPointerUp(PointerEventData&) override;

    protected:
        void OnDisable() override;

    private:
        void SetPressed(bool pressed);

        bool m_interactable = true;
        bool m_pressed = false;
        Transition m_transition = Transition::ColorTint;
    };
}
