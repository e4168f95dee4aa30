#pragma once

#include "overlay/core/ui/PageType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace CoreFramework
{
    class StateComponent;
}

namespace Platform::UI
{
    class Button;
}

namespace DazudodarUvevoro
{
    // A tab of the overlay's tab bar, standing for one page type; its state
    // component shows the "selected" or the "idle" look. Pages also use tabs
    // on their own, as two-state buttons.
    class NavigationButton : public Platform::Component
    {
    public:
        PLATFORM_TYPE(NavigationButton, "DazudodarUvevoro.NavigationButton")

        static constexpr const char* k_stateSelected = "selected";
        static constexpr const char* k_stateIdle = "idle";

        void SetSelected(bool selected);
        bool IsSelected() const { return m_selected; }
        // The tab's button usable or not.
        void SetInteractable(bool interactable);
        // The tab's object hidden (inactive) or shown.
        void SetHidden(bool hidden);

        PageType GetPageType() const { return m_pageType; }
        Platform::UI::Button* GetButton() const { return m_button.Get(); }

        // What the scene object sets, before the component wakes; the state
        // component and the button are otherwise the tab object's own.
        void PresetPageType(PageType pageType) { m_pageType = pageType; }
        void SetStateComponent(CoreFramework::StateComponent* stateComponent);
        void SetButton(Platform::UI::Button* button);

    protected:
        void Awake() override;

    private:
        PageType m_pageType = PageType::Undefined;
        bool m_selected = false;
        Platform::Handle<CoreFramework::StateComponent> m_stateComponent;
        Platform::Handle<Platform::UI::Button> m_button;
    };
}
