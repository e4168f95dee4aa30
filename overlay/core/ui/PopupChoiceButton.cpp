/*
 * Turns the click of one popup button into an event that carries the choice's id. Awake fills in
 * what was not preset and then subscribes to the button, so presets have to be made before it
 * runs.
 */
#include "overlay/core/ui/PopupChoiceButton.h"

#include "framework/util/SceneObjectExtension.h"
#include "framework/util/TextExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace DazudodarUvevoro
{
    void PopupChoiceButton::Awake()
    {
        if (m_id.empty()) m_id = GetGameObject().GetName();
        if (!m_button) m_button = GetGameObject().GetComponentInChildren<Platform::UI::Button>(true);
        if (!m_text) m_text = GetGameObject().GetComponentInChildren<Platform::UI::Label>(true);
        // The subscription goes to the button held at this moment; a button set later is not
        // listened to.
        if (Platform::UI::Button* button = m_button.Get()) button->OnClick.Add(this, &PopupChoiceButton::OnSelected);
    }

    void PopupChoiceButton::OnSelected() { OnPressed.Invoke(m_id); }

    void PopupChoiceButton::Enable()
    {
        if (Platform::UI::Button* button = m_button.Get()) button->SetInteractable(true);
    }

    void PopupChoiceButton::Disable()
    {
        if (Platform::UI::Button* button = m_button.Get()) button->SetInteractable(false);
    }

    void PopupChoiceButton::Show()
    {
        // Switches the button's own object, which may be a child, so this component's object can
        // stay active while the button is hidden.
        if (Platform::UI::Button* button = m_button.Get()) CoreFramework::SceneObjectExtension::SafeSetActive(&button->GetGameObject(), true);
    }

    void PopupChoiceButton::Hide()
    {
        if (Platform::UI::Button* button = m_button.Get()) CoreFramework::SceneObjectExtension::SafeSetActive(&button->GetGameObject(), false);
    }

    void PopupChoiceButton::SafeText(std::string_view text) { CoreFramework::TextExtension::SafeText(m_text.Get(), text); }
}
