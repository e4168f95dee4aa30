/*
 * Collects the tabs among the bar's direct children, shows at most one of them as selected and
 * tells listeners which page to open. A press goes through OnButtonPressed, which plays the sound
 * and calls SetSelected, the same entry that code uses, so both take one path to OnPageChanged.
 * The map of tabs is filled in Awake; a tab added or activated later is not in it.
 */
#include "overlay/core/ui/NavigationBar.h"

#include "framework/core/GlobalDirector.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/ui/NavigationButton.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

#include <string>

namespace DazudodarUvevoro
{
    void NavigationBar::Awake()
    {
        Platform::GameObject& bar = GetGameObject();
        for (size_t i = 0; i < bar.ChildCount(); ++i)
        {
            Platform::GameObject* child = bar.GetChild(i);
            // Only tabs active at this moment are taken; a tab hidden afterwards through SetHidden
            // stays in the map and can be shown again.
            if (!child || !child->IsActiveSelf()) continue;
            auto* tab = child->GetComponent<NavigationButton>();
            if (!tab) continue;
            // try_emplace keeps the first tab of a page type, in child order.
            if (!m_buttons.try_emplace(tab->GetPageType(), tab).second)
                Platform::Log::Warning("NavigationBar: a second tab of page type " + std::string(ToString(tab->GetPageType())) +
                                       " (" + child->GetName() + ") is left out");
        }
    }

    NavigationButton* NavigationBar::GetButton(PageType pageType) const
    {
        auto found = m_buttons.find(pageType);
        return found == m_buttons.end() ? nullptr : found->second.Get();
    }

    void NavigationBar::SetSelected(PageType screenType, const PageData& data)
    {
        // The looks change before the event, so a listener already sees the new selection.
        for (const auto& [type, button] : m_buttons)
            if (NavigationButton* tab = button.Get()) tab->SetSelected(type == screenType);
        OnPageChanged.Invoke(screenType, data);
    }

    void NavigationBar::OnButtonPressed(NavigationButton* navigationButton)
    {
        if (!navigationButton) return;
        if (CoreFramework::GlobalDirector::IsGlobalDirectorReady())
            if (auto* audio = CoreFramework::GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
        SetSelected(navigationButton->GetPageType(), {});
    }

    void NavigationBar::SetInteractable(bool interactable)
    {
        for (const auto& [type, button] : m_buttons)
            if (NavigationButton* tab = button.Get()) tab->SetInteractable(interactable);
    }

    void NavigationBar::SetHidden(PageType screenType, bool hidden)
    {
        if (NavigationButton* tab = GetButton(screenType)) tab->SetHidden(hidden);
    }
}
