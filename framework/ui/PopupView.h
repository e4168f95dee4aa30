#pragma once

#include "framework/ui/PopupIdentifiers.h"
#include "framework/util/StringFormat.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"

#include <string>
#include <string_view>

namespace Platform
{
    class Animator;
    class GameObject;
    class UILayer;
}

namespace Platform::UI
{
    class Button;
    class Label;
}

namespace CoreFramework
{
    class ILocalisedTexts;
    class ISoundEffects;
    class InputService;

    // The base of every popup, on the root of its template: a header, a body
    // and a confirm button, the present and dismiss sequences with their
    // sounds, the back key and the presented and dismissed callbacks.
    //
    // The popup service creates it, calls Initialise and presents it when the
    // queue rules allow. It dismisses itself (its buttons, the back key, a
    // caller's RequestDismiss) and at the end of its dismiss sequence asks
    // the service to take it out of its queue and destroys its object. The
    // present and dismiss routines run on the global director, so hiding the
    // popup does not stop them; Presenting and Dismissing run on the popup.
    //
    // When the template gives the popup an animator with the popup graph
    // ("Animations/Popup"), the base sequences also play its "Presenting"
    // and "Dismissing" states, tweening the panel's scale and the popup's
    // opacity over their lengths.
    class PopupView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(PopupView, "CoreFramework.PopupView")

        static constexpr const char* k_animationPath = "Animations/Popup";
        static constexpr const char* k_statePresenting = "Presenting";
        static constexpr const char* k_stateShown = "Shown";
        static constexpr const char* k_stateDismissing = "Dismissing";
        static constexpr const char* k_stateDismissed = "Dismissed";
        // The framework's text keys of the captions.
        static constexpr const char* k_keyConfirmButton = "ConfirmButton";
        static constexpr const char* k_keyCancelButton = "CancelButton";
        static constexpr const char* k_keyTermsButton = "TermsOfServiceButton";
        static constexpr const char* k_categoryFramework = "Framework";

        // Confirm and back presses play the value these hold at that moment;
        // the present and dismiss sounds are copied into each new popup.
        static inline std::string s_sfxConfirmPressed = "ButtonPressed";
        static inline std::string s_sfxBackPressed = "ButtonPressed";
        static inline std::string s_sfxPresent;
        static inline std::string s_sfxDismiss;
        // Restores the default sound ids (tests start a new run).
        static void ResetStatics();

        // The framework's information popup ("Prefabs/Popups/PopupInfo"), or
        // its layout under another popup id.
        static void RegisterTemplate(const std::string& popupID = PopupIdentifiers::k_popupInfo);

        PopupView();

        // At the end of the present sequence.
        Platform::Event<PopupView*> OnPopupPresented;
        // At the end of the dismiss sequence, before the object is hidden and destroyed.
        Platform::Event<PopupView*> OnPopupDismissed;

        // Written by the popup service when it queues the popup; a caller may
        // change the first two, which count from the next visibility update.
        bool m_layerable = false;
        bool m_coverable = true;
        bool m_priority = false;
        bool m_toast = false;

        // The service look-ups, the default confirm caption, then InitialiseInternal.
        void Initialise();
        void RequestPresent();
        // Releases the back key at once, then plays the dismiss sequence; a
        // second request while that sequence runs does nothing.
        void RequestDismiss();
        void OnConfirmButtonPressed();

        // The confirm button interactable or not, then EnableInternal / DisableInternal.
        void Enable();
        void Disable();
        void Show();
        void Hide();
        bool IsShown() const;
        bool IsDismissing() const { return m_dismissing; }

        void DisableBackButton();
        // Only the flag: the key is taken at the end of the next present sequence.
        void EnableBackButton() { m_backButtonEnabled = true; }
        bool IsBackButtonEnabled() const { return m_backButtonEnabled; }

        void SetHeaderText(std::string_view text);
        void SetLocalisedHeaderText(const std::string& key);
        // Overridable; the formatting form below sets the label directly.
        virtual void SetBodyText(std::string_view text);
        template <class First, class... Args>
        void SetBodyText(std::string_view format, const First& first, const Args&... args)
        {
            SetBodyLabelText(StringFormat::Format(format, first, args...));
        }
        void SetLocalisedBodyText(const std::string& key);
        template <class First, class... Args>
        void SetLocalisedBodyText(const std::string& key, const First& first, const Args&... args)
        {
            SetBodyLabelText(StringFormat::Format(LocalisedText(key), first, args...));
        }
        void SetConfirmButtonText(std::string_view text);
        template <class First, class... Args>
        void SetConfirmButtonText(std::string_view format, const First& first, const Args&... args)
        {
            SetConfirmButtonText(std::string_view(StringFormat::Format(format, first, args...)));
        }
        void SetLocalisedConfirmButtonText(const std::string& key);
        template <class First, class... Args>
        void SetLocalisedConfirmButtonText(const std::string& key, const First& first, const Args&... args)
        {
            SetConfirmButtonText(std::string_view(StringFormat::Format(LocalisedText(key), first, args...)));
        }
        void SetPresentSFX(const std::string& soundID) { m_sfxPresent = soundID; }
        void SetDismissSFX(const std::string& soundID) { m_sfxDismiss = soundID; }
        const std::string& PresentSFX() const { return m_sfxPresent; }
        const std::string& DismissSFX() const { return m_sfxDismiss; }

        // The template's parts. The confirm button's clicks go to OnConfirmButtonPressed.
        void SetConfirmButton(Platform::UI::Button* button);
        void SetHeaderLabel(Platform::UI::Label* label);
        void SetBodyLabel(Platform::UI::Label* label);
        void SetConfirmButtonLabel(Platform::UI::Label* label);
        // The box the present and dismiss sequences scale.
        void SetPanel(Platform::GameObject* panel);
        Platform::UI::Button* ConfirmButton() const { return m_confirmButton.Get(); }
        Platform::UI::Label* HeaderLabel() const { return m_headerText.Get(); }
        Platform::UI::Label* BodyLabel() const { return m_bodyText.Get(); }
        Platform::UI::Label* ConfirmButtonLabel() const { return m_confirmButtonText.Get(); }

        // The parts of the framework's popup templates, laid out in the
        // 1080 by 1920 reference: a dimmed screen, a panel with a header and
        // a body, and buttons along the panel's bottom.
        struct Frame
        {
            Platform::GameObject* panel = nullptr;
            Platform::UI::Label* header = nullptr;
            Platform::UI::Label* body = nullptr;
        };
        static Frame BuildFrame(Platform::GameObject& root, Platform::Vector2 panelSize);
        // A button named `name` with a caption label, at a position from the
        // panel's bottom centre.
        static Platform::UI::Button* BuildButton(Platform::GameObject& panel, const std::string& name, Platform::Vector2 position,
                                                 Platform::Color colour, Platform::UI::Label** caption);

    protected:
        void Awake() override;
        void OnDestroy() override;

        // Overridable operations, in this order.
        virtual void OnDestoy();
        // (SetBodyText above.)
        virtual Platform::Routine Presenting();
        virtual Platform::Routine Dismissing();
        virtual void InitialiseInternal() {}
        virtual void EnableInternal() {}
        virtual void DisableInternal() {}
        virtual void OnDismissedInternal() {}
        virtual void OnBackPressed();

        // Plays a sound effect through the audio service, when there is one.
        void PlaySFX(const std::string& soundID) const;
        // The text of the key in any loaded category, or the key itself.
        std::string LocalisedText(const std::string& key) const;
        std::string FrameworkText(const std::string& key) const;

        Platform::Handle<Platform::UI::Button> m_confirmButton;
        Platform::Handle<Platform::UI::Label> m_headerText;
        Platform::Handle<Platform::UI::Label> m_bodyText;
        Platform::Handle<Platform::UI::Label> m_confirmButtonText;
        ISoundEffects* m_audioService = nullptr;
        InputService* m_inputService = nullptr;
        ILocalisedTexts* m_localisationService = nullptr;
        std::string m_sfxPresent;
        std::string m_sfxDismiss;
        Platform::RoutineHandle m_routine;
        bool m_backButtonEnabled = true;
        // The Presenting or Dismissing routine running on the popup.
        Platform::RoutineHandle m_sequence;

    private:
        Platform::Routine Present(Platform::Action completion);
        Platform::Routine Dismiss();
        // Plays one state of the popup graph with its tweens, until the graph
        // reaches `done` or the popup is hidden.
        Platform::Routine PlayGraph(const char* state, const char* done, bool presenting);
        void OnPresented();
        void SetBodyLabelText(const std::string& text);
        void KillTweens();

        Platform::Handle<Platform::Animator> m_animator;
        Platform::Handle<Platform::UILayer> m_group;
        Platform::Handle<Platform::GameObject> m_panel;
        Platform::Tween m_scaleTween;
        Platform::Tween m_fadeTween;
        bool m_dismissing = false;
    };
}
