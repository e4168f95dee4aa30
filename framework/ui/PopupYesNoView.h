#pragma once

#include "framework/ui/PopupView.h"

namespace CoreFramework
{
    // A question popup: confirm or cancel. The decision is reported at the
    // end of the dismiss sequence, before the dismissed callbacks. Only the
    // cancel button and the back key make it a refusal: a popup dismissed
    // by code reports a confirmation, so code that must close one as a
    // refusal calls OnCancelButtonPressed.
    class PopupYesNoView : public PopupView
    {
    public:
        PLATFORM_TYPE(PopupYesNoView, "CoreFramework.PopupYesNoView")

        // The framework's question popup ("Prefabs/Popups/PopupYesNo"), or
        // its layout under another popup id.
        static void RegisterTemplate(const std::string& popupID = PopupIdentifiers::k_popupQuestion);

        // (confirmed)
        Platform::Event<bool> OnPopupDecided;
        Platform::Event<> OnPopupConfirmed;
        Platform::Event<> OnPopupCancelled;

        // Ignored once the dismissal has started: the answer is given then.
        void OnCancelButtonPressed();
        void SetCancelButtonText(std::string_view text);
        void SetLocalisedCancelButtonText(const std::string& key);

        // The template's parts; the cancel button's clicks go to OnCancelButtonPressed.
        void SetCancelButton(Platform::UI::Button* button);
        void SetCancelButtonLabel(Platform::UI::Label* label);
        Platform::UI::Button* CancelButton() const { return m_cancelButton.Get(); }
        Platform::UI::Label* CancelButtonLabel() const { return m_cancelButtonText.Get(); }
        bool IsConfirmed() const { return m_confirmed; }

    protected:
        void InitialiseInternal() override;
        void DisableInternal() override;
        void OnDismissedInternal() override;
        void OnBackPressed() override;

        Platform::Handle<Platform::UI::Button> m_cancelButton;
        Platform::Handle<Platform::UI::Label> m_cancelButtonText;
        bool m_confirmed = true;
    };
}
