#pragma once

#include "framework/ui/PopupView.h"

#include "platform/core/Math.h"

#include <functional>
#include <optional>

namespace Platform::UI
{
    class Toggle;
}

namespace CoreFramework
{
    // The terms popup: no back key, and with an agree toggle in the template
    // the confirm button works only while the toggle is ticked, and looks
    // unavailable (greyed) until then. Its terms button opens the
    // privacy-policy address of the build settings.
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

        // "Framework" texts of the terms button and of the agree toggle's caption.
        static constexpr const char* k_keyAgreeToggle = "TermsAgreeToggle";

        // Bound to the agree toggle.
        void OnAgreed(bool isOn);
        // Bound to the terms button.
        void OnTermsButtonPressed();

        // The template's parts.
        void SetTermsButton(Platform::UI::Button* button);
        void SetTermsButtonLabel(Platform::UI::Label* label);
        void SetAgreeToggle(Platform::UI::Toggle* toggle);
        void SetAgreeToggleLabel(Platform::UI::Label* label);
        Platform::UI::Label* TermsButtonLabel() const { return m_termsButtonText.Get(); }
        Platform::UI::Toggle* AgreeToggle() const { return m_agreeToggle.Get(); }
        Platform::UI::Label* AgreeToggleLabel() const { return m_agreeToggleText.Get(); }

        // The body's area in the template's panel of 900 by 1150 (its centre
        // from the panel's centre, and its size): below the header and above
        // the terms button.
        struct Area
        {
            Platform::Vector2 position;
            Platform::Vector2 size;
        };
        static constexpr Area k_bodyArea{{0, 165}, {800, 440}};

        // The confirm button's colours while it is unavailable.
        static constexpr Platform::Color k_unavailableColour{0.62f, 0.62f, 0.6f, 1};
        static constexpr Platform::Color32 k_unavailableCaptionColour{235, 235, 230, 255};

    protected:
        void InitialiseInternal() override;
        void EnableInternal() override;
        void DisableInternal() override;

        Platform::Handle<Platform::UI::Label> m_termsButtonText;
        Platform::Handle<Platform::UI::Toggle> m_agreeToggle;
        Platform::Handle<Platform::UI::Label> m_agreeToggleText;

    private:
        // The confirm button's own colours, kept while it shows unavailable.
        struct Look
        {
            Platform::Color image;
            Platform::Color32 caption;
        };
        std::optional<Look> m_availableLook;
    };
}
