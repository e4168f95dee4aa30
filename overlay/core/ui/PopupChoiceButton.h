#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>
#include <string_view>

namespace Platform::UI
{
    class Button;
    class Label;
}

namespace DazudodarUvevoro
{
    // One choice of a multi-choice popup: a button that reports its id when
    // clicked. An id left empty by the template is the object's name.
    class PopupChoiceButton : public Platform::Component
    {
    public:
        PLATFORM_TYPE(PopupChoiceButton, "DazudodarUvevoro.PopupChoiceButton")

        // (the id)
        Platform::Event<const std::string&> OnPressed;

        void OnSelected();
        const std::string& ID() const { return m_id; }
        // The button interactable or not.
        void Enable();
        void Disable();
        // The button's object shown or hidden.
        void Show();
        void Hide();
        void SafeText(std::string_view text);

        Platform::UI::Button* GetButton() const { return m_button.Get(); }
        Platform::UI::Label* GetText() const { return m_text.Get(); }

        // What the template sets, before the component wakes; the button and
        // the label are otherwise the first found on the object or below it.
        void PresetID(std::string id) { m_id = std::move(id); }
        void SetButton(Platform::UI::Button* button) { m_button = button; }
        void SetText(Platform::UI::Label* label) { m_text = label; }

    protected:
        void Awake() override;

    private:
        std::string m_id;
        Platform::Handle<Platform::UI::Button> m_button;
        Platform::Handle<Platform::UI::Label> m_text;
    };
}
