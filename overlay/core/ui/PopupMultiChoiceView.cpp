/*
 * Runs a popup with one button per choice id and reports a single answer. LayOut makes the
 * buttons, InitialiseInternal listens to them, and OnButtonPressed stores the id and asks for
 * dismissal. The answer waits in m_choice until OnDismissedInternal raises it.
 */
#include "overlay/core/ui/PopupMultiChoiceView.h"

#include "overlay/core/ui/PopupChoiceButton.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    namespace
    {
        constexpr Platform::Color k_choiceColour{0.27f, 0.63f, 0.31f, 1};
    }

    void PopupMultiChoiceView::LayOut(const Frame& frame, const std::vector<std::string>& choiceIDs)
    {
        SetPanel(frame.panel);
        SetHeaderLabel(frame.header);
        SetBodyLabel(frame.body);
        const float width = k_panelSize.x;
        // Divides the panel evenly; counting an empty list as one avoids a division by zero.
        const float slot = width / static_cast<float>(choiceIDs.empty() ? 1 : choiceIDs.size());
        for (size_t i = 0; i < choiceIDs.size(); ++i)
        {
            // Centres each button in its slot: three choices give slots of 300 and centres at
            // -300, 0 and 300.
            const float x = -width / 2 + slot * (static_cast<float>(i) + 0.5f);
            Platform::UI::Button* button = BuildButton(*frame.panel, choiceIDs[i], {x, -k_panelSize.y / 2 + 120}, k_choiceColour, nullptr);
            // Slots narrower than 420 shrink the button, to about 0.71 for three choices; wider
            // ones leave it at full size.
            button->GetGameObject().GetTransform().SetLocalScale({std::min(1.0f, slot / 420), std::min(1.0f, slot / 420), 1});
            // No id is preset here, so the component takes its object's name when it wakes.
            AddButton(button->GetGameObject().AddComponent<PopupChoiceButton>());
        }
    }

    void PopupMultiChoiceView::InitialiseInternal()
    {
        for (const auto& handle : m_buttons)
            if (PopupChoiceButton* button = handle.Get()) button->OnPressed.Add(this, &PopupMultiChoiceView::OnButtonPressed);
    }

    void PopupMultiChoiceView::OnButtonPressed(const std::string& id)
    {
        // A second choice in the frame of the first (or one made by code
        // during the dismissal) would change the answer already given.
        if (IsDismissing()) return;
        m_choice = id;
        PlaySFX(k_sfxButtonPressed);
        RequestDismiss();
    }

    void PopupMultiChoiceView::OnBackPressed() { OnButtonPressed(""); }

    void PopupMultiChoiceView::DisableInternal()
    {
        for (const auto& handle : m_buttons)
            if (PopupChoiceButton* button = handle.Get()) button->Disable();
    }

    void PopupMultiChoiceView::OnDismissedInternal() { OnPopupDecided.Invoke(m_choice); }

    void PopupMultiChoiceView::SetButtonText(const std::string& id, std::string_view text)
    {
        for (const auto& handle : m_buttons)
            if (PopupChoiceButton* button = handle.Get(); button && button->ID() == id) button->SafeText(text);
    }

    void PopupMultiChoiceView::SetLocalisedButtonText(const std::string& id, const std::string& key) { SetButtonText(id, LocalisedText(key)); }
}
