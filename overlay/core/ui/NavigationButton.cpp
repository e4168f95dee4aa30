/*
 * Records whether a tab is selected and passes the selected, usable and hidden states on to its
 * state component, its button and its object. Components set before waking are kept; Awake looks
 * on its own object only where none was set.
 */
#include "overlay/core/ui/NavigationButton.h"

#include "framework/ui/StateComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

namespace DazudodarUvevoro
{
    void NavigationButton::Awake()
    {
        // The state component must be found before SetSelected below, or the idle look would not
        // be shown.
        if (!m_stateComponent) m_stateComponent = GetComponent<CoreFramework::StateComponent>();
        if (!m_button) m_button = GetComponent<Platform::UI::Button>();
        // A property in the scene data: clearing it also shows the idle look.
        SetSelected(false);
    }

    void NavigationButton::SetStateComponent(CoreFramework::StateComponent* stateComponent) { m_stateComponent = stateComponent; }

    void NavigationButton::SetButton(Platform::UI::Button* button) { m_button = button; }

    void NavigationButton::SetSelected(bool selected)
    {
        m_selected = selected;
        if (CoreFramework::StateComponent* state = m_stateComponent.Get()) state->SetState(selected ? k_stateSelected : k_stateIdle);
    }

    void NavigationButton::SetInteractable(bool interactable)
    {
        if (Platform::UI::Button* button = m_button.Get()) button->SetInteractable(interactable);
    }

    void NavigationButton::SetHidden(bool hidden) { GetGameObject().SetActive(!hidden); }
}
