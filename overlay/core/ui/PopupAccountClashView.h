#pragma once

#include "framework/ui/PopupYesNoView.h"

namespace Platform::UI
{
    class Label;
}

namespace DazudodarUvevoro
{
    class AccountClashData;

    // The choose-account popup of an account clash: each side's name and
    // info above its button. Cancel keeps the account known on this device,
    // confirm takes the other one. The back key does nothing: the player
    // has to choose.
    class PopupAccountClashView : public CoreFramework::PopupYesNoView
    {
    public:
        PLATFORM_TYPE(PopupAccountClashView, "DazudodarUvevoro.PopupAccountClashView")

        // The framework's template ("Prefabs/Popups/PopupAccountClash"): the
        // current side with its button "CancelButton" on the left, the other
        // side with "ConfirmButton" on the right.
        static void RegisterTemplate();

        using CoreFramework::PopupView::Initialise;
        void Initialise(const AccountClashData& current, const AccountClashData& other);

        // The template's parts.
        void SetSideLabels(Platform::UI::Label* currentHeader, Platform::UI::Label* currentBody, Platform::UI::Label* otherHeader,
                           Platform::UI::Label* otherBody);
        Platform::UI::Label* CurrentAccountHeader() const { return m_currentAccountHeader.Get(); }
        Platform::UI::Label* CurrentAccountBody() const { return m_currentAccountBody.Get(); }
        Platform::UI::Label* OtherAccountHeader() const { return m_otherAccountHeader.Get(); }
        Platform::UI::Label* OtherAccountBody() const { return m_otherAccountBody.Get(); }

    protected:
        void OnBackPressed() override {}

    private:
        Platform::Handle<Platform::UI::Label> m_currentAccountHeader;
        Platform::Handle<Platform::UI::Label> m_currentAccountBody;
        Platform::Handle<Platform::UI::Label> m_otherAccountHeader;
        Platform::Handle<Platform::UI::Label> m_otherAccountBody;
    };
}
