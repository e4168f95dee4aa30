/*
 * Pages a popup through a list of panel objects by switching their active state. Button clicks and
 * the back key reach the pressed handlers, which play the sound and then step m_index; ShowPanel
 * turns an index into visible panels but does not store it.
 */
#include "overlay/core/ui/PopupMultiPanel.h"

#include "framework/util/SceneObjectExtension.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    void PopupMultiPanel::InitialiseInternal() { ShowPanel(m_index); }

    void PopupMultiPanel::ShowPanel(int index)
    {
        for (size_t i = 0; i < m_panelList.size(); ++i)
        {
            // With three panels and index 1, additive mode activates panels 0 and 1, the other
            // mode only panel 1. The signed copy keeps the comparison signed, so an index of -1
            // hides them all.
            const int position = static_cast<int>(i);
            CoreFramework::SceneObjectExtension::SafeSetActive(m_panelList[i], m_additive ? position <= index : position == index);
        }
    }

    void PopupMultiPanel::OnNextPanelPressed()
    {
        PlaySFX(s_sfxConfirmPressed);
        ShowNextPanel();
    }

    void PopupMultiPanel::ShowNextPanel()
    {
        ++m_index;
        // With three panels, stepping on from index 2 gives 3, which is no longer below the size,
        // so the popup asks to be dismissed.
        if (m_index < static_cast<int>(m_panelList.size())) ShowPanel(m_index);
        else RequestDismiss();
    }

    void PopupMultiPanel::OnPreviousPanelPressed()
    {
        PlaySFX(s_sfxConfirmPressed);
        ShowPreviousPanel();
    }

    void PopupMultiPanel::ShowPreviousPanel()
    {
        m_index = std::max(m_index - 1, 0);
        ShowPanel(m_index);
    }

    void PopupMultiPanel::OnBackPressed() { OnNextPanelPressed(); }

    void PopupMultiPanel::SetNextButton(Platform::UI::Button* button)
    {
        // Unhooks the replaced button first, or its clicks would still turn pages; passing null
        // only unbinds.
        if (Platform::UI::Button* old = m_nextButton.Get()) old->OnClick.Remove(this, &PopupMultiPanel::OnNextPanelPressed);
        m_nextButton = button;
        if (button) button->OnClick.Add(this, &PopupMultiPanel::OnNextPanelPressed);
    }

    void PopupMultiPanel::SetPreviousButton(Platform::UI::Button* button)
    {
        if (Platform::UI::Button* old = m_previousButton.Get()) old->OnClick.Remove(this, &PopupMultiPanel::OnPreviousPanelPressed);
        m_previousButton = button;
        if (button) button->OnClick.Add(this, &PopupMultiPanel::OnPreviousPanelPressed);
    }
}
