/*
 * Builds the question popup's template and turns its two answers into one flag, reported at the
 * end of the dismissal. The flag starts as confirmed, and a cancel press or the back key clears it
 * before asking the base class to dismiss. OnDismissedInternal then raises the decision event,
 * followed by the event for that particular answer.
 */
#include "framework/ui/PopupYesNoView.h"

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/util/TextExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace CoreFramework
{
    void PopupYesNoView::RegisterTemplate(const std::string& popupID)
    {
        Platform::Resources::RegisterTemplate(
            std::string(PopupService::k_popupTemplatesPath) + popupID, [](Platform::GameObject& root) {
                constexpr Platform::Vector2 size{900, 760};
                Frame frame = BuildFrame(root, size);
                const float row = -size.y / 2 + 120;
                Platform::UI::Label* cancelCaption = nullptr;
                Platform::UI::Button* cancel =
                    BuildButton(*frame.panel, "CancelButton", {-210, row}, {0.8f, 0.36f, 0.27f, 1}, &cancelCaption);
                Platform::UI::Label* confirmCaption = nullptr;
                Platform::UI::Button* confirm =
                    BuildButton(*frame.panel, "ConfirmButton", {210, row}, {0.27f, 0.63f, 0.31f, 1}, &confirmCaption);
                auto* view = root.AddComponent<PopupYesNoView>();
                view->SetPanel(frame.panel);
                view->SetHeaderLabel(frame.header);
                view->SetBodyLabel(frame.body);
                view->SetConfirmButton(confirm);
                view->SetConfirmButtonLabel(confirmCaption);
                view->SetCancelButton(cancel);
                view->SetCancelButtonLabel(cancelCaption);
            });
    }

    void PopupYesNoView::SetCancelButton(Platform::UI::Button* button)
    {
        // The old button drops its handler first, so a replaced button can no longer cancel and
        // setting the same one twice leaves a single handler.
        if (Platform::UI::Button* old = m_cancelButton.Get()) old->OnClick.Remove(this, &PopupYesNoView::OnCancelButtonPressed);
        m_cancelButton = button;
        if (button) button->OnClick.Add(this, &PopupYesNoView::OnCancelButtonPressed);
    }

    void PopupYesNoView::SetCancelButtonLabel(Platform::UI::Label* label) { m_cancelButtonText = label; }

    void PopupYesNoView::InitialiseInternal()
    {
        // Overwrites any caption set before Initialise; a template without this label is left
        // alone.
        if (m_cancelButtonText) SetCancelButtonText(FrameworkText(k_keyCancelButton));
    }

    void PopupYesNoView::DisableInternal()
    {
        if (Platform::UI::Button* button = m_cancelButton.Get()) button->SetInteractable(false);
    }

    void PopupYesNoView::OnDismissedInternal()
    {
        // Copied to the stack because a handler of the first event may destroy the popup; the
        // handle then tests false and the second event, a member of the destroyed object, is not
        // touched.
        const bool confirmed = m_confirmed;
        Platform::Handle<PopupYesNoView> self(this);
        OnPopupDecided.Invoke(confirmed);
        if (!self) return;
        if (confirmed) OnPopupConfirmed.Invoke();
        else OnPopupCancelled.Invoke();
    }

    void PopupYesNoView::OnBackPressed() { OnCancelButtonPressed(); }

    void PopupYesNoView::OnCancelButtonPressed()
    {
        // A press during the dismiss sequence must not turn a confirmation already given into a
        // refusal.
        if (IsDismissing()) return;
        m_confirmed = false;
        PlaySFX(s_sfxBackPressed);
        RequestDismiss();
    }

    void PopupYesNoView::SetCancelButtonText(std::string_view text) { TextExtension::SafeText(m_cancelButtonText.Get(), text); }

    void PopupYesNoView::SetLocalisedCancelButtonText(const std::string& key) { SetCancelButtonText(LocalisedText(key)); }
}
