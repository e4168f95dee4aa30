#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/PointerEvents.h"

namespace Platform::UI
{
    // A UI control the player presses. A control that is not interactable
    // still catches the pointer but does nothing with it.
    class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler
    {
    public:
        PLATFORM_TYPE(Selectable, "Platform.UI.Selectable")

        bool Interactable() const { return m_interactable; }
        void SetInteractable(bool interactable)
        {
            m_interactable = interactable;
            if (!interactable) m_pressed = false;
        }
        // Interactable, active and enabled.
        bool IsInteractable() const { return m_interactable && IsActiveAndEnabled(); }
        // Held down by the pointer (the renderer shows the pressed look).
        bool IsPressed() const { return m_pressed; }

        void OnPointerDown(PointerEventData&) override { m_pressed = IsInteractable(); }
        void OnPointerUp(PointerEventData&) override { m_pressed = false; }

    protected:
        void OnDisable() override { m_pressed = false; }

    private:
        bool m_interactable = true;
        bool m_pressed = false;
    };
}
