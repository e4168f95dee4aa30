#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace Platform::UI
{
    // Raises OnClick when clicked while interactable.
    class Button : public Selectable, public IPointerClickHandler
    {
    public:
        PLATFORM_TYPE(Button, "Platform.UI.Button")

        Event<> OnClick;

        void OnPointerClick(PointerEventData&) override { Press(); }
        // What a click does (also for code that presses the button).
        void Press()
        {
            if (IsInteractable()) OnClick.Invoke();
        }
    };
}
