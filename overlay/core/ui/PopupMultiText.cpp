/*
 * Pages one body text through a list of strings. Both the next button and the back key go through
 * OnNextPanelPressed, and m_index is the place in the list that they advance.
 */
#include "overlay/core/ui/PopupMultiText.h"

#include "overlay/core/LocalisationExtension.h"
#include "platform/ui/Button.h"

namespace DazudodarUvevoro
{
    void PopupMultiText::InitialiseInternal()
    {
        // Overwrites the keys in the list itself, so texts that must stay unlocalised have to be
        // added after this has run.
        for (std::string& text : m_textList) text = LocalisationExtension::LocaliseGame(text);
        ShowPanel(m_index);
    }

    void PopupMultiText::ShowPanel(int index)
    {
        if (index < 0 || index >= static_cast<int>(m_textList.size())) return;
        SetBodyText(m_textList[static_cast<size_t>(index)]);
    }

    void PopupMultiText::AddPanelText(const std::string& text)
    {
        m_textList.push_back(text);
        // Shows only the text that ends an empty list; later ones wait for their turn, so the page
        // being read is not replaced.
        if (m_textList.size() == 1) ShowPanel(m_index);
    }

    void PopupMultiText::OnNextPanelPressed()
    {
        PlaySFX(s_sfxConfirmPressed);
        ShowNextPanel();
    }

    void PopupMultiText::ShowNextPanel()
    {
        ++m_index;
        if (m_index < static_cast<int>(m_textList.size())) ShowPanel(m_index);
        else RequestDismiss();
    }

    void PopupMultiText::OnBackPressed() { OnNextPanelPressed(); }

    void PopupMultiText::SetNextButton(Platform::UI::Button* button)
    {
        if (Platform::UI::Button* old = m_nextButton.Get()) old->OnClick.Remove(this, &PopupMultiText::OnNextPanelPressed);
        m_nextButton = button;
        if (button) button->OnClick.Add(this, &PopupMultiText::OnNextPanelPressed);
    }
}
