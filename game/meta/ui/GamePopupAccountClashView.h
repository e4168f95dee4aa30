#pragma once

#include "overlay/core/ui/PopupMultiChoiceView.h"

#include <string>

namespace Platform::UI
{
    class Label;
}

namespace Murro
{
    // The game's account-clash question: the back-end player ids of the
    // account on this device and of the one the platform sign-in leads to, a
    // choice button for each ("current", "other"), and a support button that
    // opens the support mail with the other account's id in it, the popup
    // staying open.
    class GamePopupAccountClashView : public DazudodarUvevoro::PopupMultiChoiceView
    {
    public:
        PLATFORM_TYPE(GamePopupAccountClashView, "Murro.GamePopupAccountClashView")

        static constexpr const char* k_choiceCurrent = "current";
        static constexpr const char* k_choiceOther = "other";
        static constexpr const char* k_supportButton = "SupportButton";
        static constexpr const char* k_extraInfoPrefix = " Extra info: ";

        // "Prefabs/Popups/GameAccountClash".
        static void RegisterTemplate();

        GamePopupAccountClashView();
        ~GamePopupAccountClashView() override;

        void SetCurrentID(const std::string& id);
        // Also kept for the support mail.
        void SetOtherID(const std::string& id);
        // Bound to the support button.
        void OnSupportPressed();
        const std::string& ExtraInfo() const { return m_extraInfo; }

        // The template's parts.
        void SetIDLabels(Platform::UI::Label* current, Platform::UI::Label* other);
        Platform::UI::Label* CurrentIDLabel() const { return m_currentID.Get(); }
        Platform::UI::Label* OtherIDLabel() const { return m_otherID.Get(); }

    protected:
        void InitialiseInternal() override;

    private:
        Platform::Handle<Platform::UI::Label> m_currentID;
        Platform::Handle<Platform::UI::Label> m_otherID;
        std::string m_extraInfo;
    };
}
