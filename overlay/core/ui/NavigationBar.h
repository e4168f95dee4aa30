#pragma once

#include "overlay/core/ui/PageData.h"
#include "overlay/core/ui/PageType.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <map>

namespace DazudodarUvevoro
{
    class NavigationButton;

    // The overlay's tab bar: the tabs among its active children when it is
    // created, one per page type. Every selection, by a tab or by code,
    // raises OnPageChanged, also for the page already selected.
    class NavigationBar : public Platform::Component
    {
    public:
        PLATFORM_TYPE(NavigationBar, "DazudodarUvevoro.NavigationBar")

        // (page type, page data)
        Platform::Event<PageType, const PageData&> OnPageChanged;

        // The tab of that type shows "selected", every other one "idle";
        // then OnPageChanged, whether or not a tab has that type.
        void SetSelected(PageType screenType, const PageData& data = {});
        // The target of every tab's button: the press sound, then its page without data.
        void OnButtonPressed(NavigationButton* navigationButton);
        void SetInteractable(bool interactable);
        void SetHidden(PageType screenType, bool hidden);

        // The tab of that type, or null.
        NavigationButton* GetButton(PageType pageType) const;
        const std::map<PageType, Platform::Handle<NavigationButton>>& Buttons() const { return m_buttons; }

    protected:
        void Awake() override;

    private:
        std::map<PageType, Platform::Handle<NavigationButton>> m_buttons;
    };
}
