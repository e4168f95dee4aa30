#pragma once

#include "framework/ui/PopupView.h"

#include <functional>

namespace Platform::UI
{
    class Toggle;
}

namespace CoreFramework
{
    // The terms popup: no back key, and with an agree toggle in the template
    // the confirm button works only while the toggle is ticked. Its terms
    // button opens the privacy-policy address of the build settings.
    class PopupPrivacyNoticeView : public PopupView
    {
    public:
        PLATFORM_TYPE(PopupPrivacyNoticeView, "CoreFramework.PopupPrivacyNoticeView")

        // The framework's terms popup ("Prefabs/Popups/PopupPrivacyNotice").
        static void RegisterTemplate();
        // The terms popup's layout on a template root; a game's own terms
        // popup adds its kind of the view with `addView`.
        static PopupPrivacyNoticeView* BuildTemplate(Platform::GameObject& root,
                                                     const std::function<PopupPrivacyNoticeView*(Platform::GameObject&)>& addView = {});

        // Bound to the agree toggle.
        void OnAgreed(bool isOn);
        // Bound to the terms button.
        void OnTermsButtonPressed();

        // The template's parts.
        void SetTermsButton(Platform::UI::Button* button);
        void SetTermsButtonLabel(Platform::UI::Label* label);
        void SetAgreeToggle(Platform::UI::Toggle* toggle);
        Platform::UI::Label* TermsButtonLabel() const { return m_termsButtonText.Get(); }
        Platform::UI::Toggle* AgreeToggle() const { return m_agreeToggle.Get(); }

    protected:
        void InitialiseInternal() override;

        Platform::Handle<Platform::UI::Label> m_termsButtonText;
        Platform::Handle<Platform::UI::Toggle> m_agreeToggle;
    };
}
