/*
 * Builds the privacy notice and ties its confirm button to the agree toggle. BuildTemplate lays
 * out the panel and passes the parts to the view's setters, which also subscribe to the terms
 * button and the toggle. On initialisation the view fills its captions, turns off the back button
 * and, if it has a toggle, starts disabled. Each toggle change then calls Enable or Disable, and
 * the two Internal methods swap the confirm button's colours.
 */
#include "framework/ui/PopupPrivacyNoticeView.h"

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/util/IBuildSettings.h"
#include "framework/util/TextExtension.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace CoreFramework
{
    void PopupPrivacyNoticeView::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(std::string(PopupService::k_popupTemplatesPath) + PopupIdentifiers::k_popupPrivacyNotice,
                                              [](Platform::GameObject& root) { BuildTemplate(root); });
    }

    // addView lets a caller put a view of its own making on the root and reuse the layout; when it
    // is empty, a plain PopupPrivacyNoticeView is added. What it returns must not be null, since
    // the setters are called on it at once.
    PopupPrivacyNoticeView* PopupPrivacyNoticeView::BuildTemplate(Platform::GameObject& root,
                                                                  const std::function<PopupPrivacyNoticeView*(Platform::GameObject&)>& addView)
    {
        // From the bottom up: the confirm button, the agree row, the terms
        // button, and above them the body, whose area leaves room for a text
        // about half again as long as the English one before it shrinks.
        constexpr Platform::Vector2 size{900, 1150};
        Frame frame = BuildFrame(root, size);
        // Heights count from the panel's centre, so the bottom edge lies at -575. The confirm
        // button, agree row and terms button, at 110, 265 and 420 above it, land at -465, -310 and
        // -155.
        const float bottom = -size.y / 2;
        if (auto* bodyRect = frame.body->GetRectTransform())
        {
            bodyRect->SetSizeDelta(k_bodyArea.size);
            bodyRect->SetAnchoredPosition(k_bodyArea.position);
        }
        frame.body->SetAutoSizing(true);
        // The frame's own font size is the upper limit, so sizing can shrink a long text down to
        // 28 but does not enlarge a short one.
        frame.body->SetFontSizeLimits(28, frame.body->FontSize());

        Platform::UI::Label* termsCaption = nullptr;
        Platform::UI::Button* terms =
            BuildButton(*frame.panel, "TermsButton", {0, bottom + 420}, {0.3f, 0.45f, 0.7f, 1}, &termsCaption);

        // The agree toggle: a box whose check mark shows while it is on, its caption to its right.
        const float rowY = bottom + 265;
        Platform::GameObject* box = frame.panel->CreateChild("AgreeToggle");
        auto* boxRect = box->AddComponent<Platform::UI::RectTransform>();
        boxRect->SetSizeDelta({100, 100});
        boxRect->SetAnchoredPosition({-340, rowY});
        box->AddComponent<Platform::UI::Image>()->SetColor({0.85f, 0.85f, 0.8f, 1});
        Platform::GameObject* check = box->CreateChild("Checkmark");
        auto* checkRect = check->AddComponent<Platform::UI::RectTransform>();
        checkRect->SetSizeDelta({64, 64});
        auto* checkImage = check->AddComponent<Platform::UI::Image>();
        checkImage->SetColor({0.27f, 0.63f, 0.31f, 1});
        // The mark lies over the box that carries the toggle; taking no pointer, it lets a tap
        // through to the box.
        checkImage->SetRaycastTarget(false);
        auto* toggle = box->AddComponent<Platform::UI::Toggle>();
        toggle->SetGraphic(checkImage);

        Platform::GameObject* agreeObject = frame.panel->CreateChild("AgreeLabel");
        auto* agreeRect = agreeObject->AddComponent<Platform::UI::RectTransform>();
        agreeRect->SetSizeDelta({620, 130});
        // Measured from the centres, the caption spans x from -240 to 380 and the box ends at
        // -290, which leaves a gap of 50.
        agreeRect->SetAnchoredPosition({70, rowY});
        auto* agreeCaption = agreeObject->AddComponent<Platform::UI::Label>();
        agreeCaption->SetFontSize(36);
        agreeCaption->SetAutoSizing(true);
        agreeCaption->SetFontSizeLimits(22, 36);
        agreeCaption->SetAlignment(Platform::UI::TextAlignment::Left);
        agreeCaption->SetColor(frame.body->GetColor());
        agreeCaption->SetRaycastTarget(false);

        Platform::UI::Label* confirmCaption = nullptr;
        Platform::UI::Button* confirm =
            BuildButton(*frame.panel, "ConfirmButton", {0, bottom + 110}, {0.27f, 0.63f, 0.31f, 1}, &confirmCaption);
        PopupPrivacyNoticeView* view = addView ? addView(root) : root.AddComponent<PopupPrivacyNoticeView>();
        view->SetPanel(frame.panel);
        view->SetHeaderLabel(frame.header);
        view->SetBodyLabel(frame.body);
        view->SetConfirmButton(confirm);
        view->SetConfirmButtonLabel(confirmCaption);
        view->SetTermsButton(terms);
        view->SetTermsButtonLabel(termsCaption);
        view->SetAgreeToggle(toggle);
        view->SetAgreeToggleLabel(agreeCaption);
        return view;
    }

    void PopupPrivacyNoticeView::SetTermsButton(Platform::UI::Button* button)
    {
        if (button) button->OnClick.Add(this, &PopupPrivacyNoticeView::OnTermsButtonPressed);
    }

    void PopupPrivacyNoticeView::SetTermsButtonLabel(Platform::UI::Label* label) { m_termsButtonText = label; }

    void PopupPrivacyNoticeView::SetAgreeToggleLabel(Platform::UI::Label* label) { m_agreeToggleText = label; }

    void PopupPrivacyNoticeView::SetAgreeToggle(Platform::UI::Toggle* toggle)
    {
        // The old toggle is unsubscribed first, so after a replacement it no longer enables or
        // disables the popup. Passing null just detaches.
        if (Platform::UI::Toggle* old = m_agreeToggle.Get()) old->OnValueChanged.Remove(this, &PopupPrivacyNoticeView::OnAgreed);
        m_agreeToggle = toggle;
        if (toggle) toggle->OnValueChanged.Add(this, &PopupPrivacyNoticeView::OnAgreed);
    }

    void PopupPrivacyNoticeView::InitialiseInternal()
    {
        TextExtension::SafeText(m_termsButtonText.Get(), FrameworkText(k_keyTermsButton));
        TextExtension::SafeText(m_agreeToggleText.Get(), FrameworkText(k_keyAgreeToggle));
        DisableBackButton();
        // Without a toggle OnAgreed would not run to enable the popup again, so it is then left
        // enabled.
        if (m_agreeToggle) Disable();
    }

    void PopupPrivacyNoticeView::DisableInternal()
    {
        Platform::UI::Button* button = m_confirmButton.Get();
        auto* image = button ? button->GetComponent<Platform::UI::Image>() : nullptr;
        // A stored look means the button is already grey. Storing again would record the grey as
        // the normal look, and EnableInternal would then restore grey.
        if (!image || m_availableLook) return;
        Platform::UI::Label* caption = m_confirmButtonText.Get();
        // Taken before the colours are overwritten. Without a caption a default colour fills the
        // second place.
        m_availableLook = Look{image->GetColor(), caption ? caption->GetColor() : Platform::Color32{}};
        image->SetColor(k_unavailableColour);
        if (caption) caption->SetColor(k_unavailableCaptionColour);
    }

    void PopupPrivacyNoticeView::EnableInternal()
    {
        // Empty when the look was not changed or has already been put back, so there is nothing to
        // restore.
        if (!m_availableLook) return;
        Platform::UI::Button* button = m_confirmButton.Get();
        if (auto* image = button ? button->GetComponent<Platform::UI::Image>() : nullptr) image->SetColor(m_availableLook->image);
        if (Platform::UI::Label* caption = m_confirmButtonText.Get()) caption->SetColor(m_availableLook->caption);
        // Cleared so that the next disabling records the colours afresh.
        m_availableLook.reset();
    }

    void PopupPrivacyNoticeView::OnAgreed(bool isOn)
    {
        if (isOn) Enable();
        else Disable();
    }

    void PopupPrivacyNoticeView::OnTermsButtonPressed()
    {
        PlaySFX(s_sfxConfirmPressed);
        const IBuildSettings* settings = IBuildSettings::Current();
        // The pointer is tested before the address is read. If either is missing, the press has
        // still played its sound, but it ends in a warning and opens nothing.
        if (!settings || settings->PrivacyURL().empty())
        {
            Platform::Log::Warning("PopupPrivacyNoticeView: no privacy-policy address in the build settings");
            return;
        }
        Platform::Application::OpenURL(settings->PrivacyURL());
    }
}
