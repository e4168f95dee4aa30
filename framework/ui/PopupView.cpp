/*
 * Takes a popup from its first showing to its destruction, and builds the plain frame that
 * templates fill. RequestPresent and RequestDismiss start an outer routine on the global director;
 * this starts an inner one that plays an animator state while tweens fade and scale the popup. A
 * dismissal ends with the view leaving the service's queue and its object being destroyed.
 * Callbacks and waits may outlast the view, so the routines keep a handle and test it afterwards.
 * Initialise must come before the first presentation, since it looks up the services.
 */
#include "framework/ui/PopupView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/util/ILocalisedTexts.h"
#include "framework/util/ISoundEffects.h"
#include "framework/util/SceneObjectExtension.h"
#include "framework/util/TextExtension.h"
#include "framework/util/TweenUtils.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UILayer.h"

namespace CoreFramework
{
    namespace
    {
        // The panel grows from this scale to full size when presented and shrinks back to it when
        // dismissed: a panel 900 wide starts at 765.
        constexpr float k_presentScale = 0.85f;
        // Dark enough to set the popup apart, light enough to keep the scene in view.
        constexpr Platform::Color k_dimColour{0, 0, 0, 0.4f};
        constexpr Platform::Color k_panelColour{0.99f, 0.97f, 0.9f, 1};
        constexpr Platform::Color32 k_headerColour{38, 77, 51, 255};
        constexpr Platform::Color32 k_bodyColour{51, 51, 51, 255};
        constexpr Platform::Color32 k_captionColour{255, 255, 255, 255};
        constexpr Platform::Vector2 k_buttonSize{380, 140};
        constexpr Platform::Color k_confirmColour{0.27f, 0.63f, 0.31f, 1};

        // Positions count from the parent's centre with y upwards, which is why BuildFrame works
        // from half the panel's height.
        Platform::UI::RectTransform* Element(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                             Platform::Vector2 position)
        {
            Platform::GameObject* object = parent.CreateChild(name);
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta(size);
            rect->SetAnchoredPosition(position);
            return rect;
        }

        Platform::UI::Label* TextElement(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                         Platform::Vector2 position, float fontSize, Platform::Color32 colour)
        {
            auto* label = Element(parent, name, size, position)->GetGameObject().AddComponent<Platform::UI::Label>();
            label->SetFontSize(fontSize);
            label->SetColor(colour);
            // The words are read, not pressed: the pointer goes to what lies below.
            label->SetRaycastTarget(false);
            return label;
        }
    }

    void PopupView::ResetStatics()
    {
        s_sfxConfirmPressed = "ButtonPressed";
        s_sfxBackPressed = "ButtonPressed";
        // An empty id means silence, as PlaySFX skips it.
        s_sfxPresent.clear();
        s_sfxDismiss.clear();
    }

    // A popup starts with the class-wide present and dismiss sounds as its own, whereas the press
    // sounds are read from the statics at each press.
    PopupView::PopupView() : m_sfxPresent(s_sfxPresent), m_sfxDismiss(s_sfxDismiss) {}

    PopupView::Frame PopupView::BuildFrame(Platform::GameObject& root, Platform::Vector2 panelSize)
    {
        root.AddComponent<Platform::UI::RectTransform>()->Stretch();
        // A group: the sequences fade the whole popup.
        root.AddComponent<Platform::UILayer>();
        root.AddComponent<Platform::Animator>()->SetController(Platform::AnimatorController::Load(k_animationPath));

        // The dimmed screen takes every press that misses the panel, so that
        // nothing below a popup is pressed while it shows.
        Platform::UI::RectTransform* dim = Element(root, "Dim", {}, {});
        dim->Stretch();
        dim->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_dimColour);

        Frame frame;
        // Created after the dim, so it is the later sibling and lies over it.
        Platform::UI::RectTransform* panel = Element(root, "Panel", panelSize, {});
        frame.panel = &panel->GetGameObject();
        frame.panel->AddComponent<Platform::UI::Image>()->SetColor(k_panelColour);
        // For a panel of 900 by 760, top is 380. The header is centred at 270 and spans 200 to
        // 340; the body is 340 high around 20 and spans -150 to 190. The gap of 10 between them
        // holds for other heights too, but the panel must be higher than 420 for the body to have
        // any height.
        const float top = panelSize.y / 2;
        frame.header = TextElement(*frame.panel, "Header", {panelSize.x - 80, 140}, {0, top - 110}, 64, k_headerColour);
        frame.body = TextElement(*frame.panel, "Body", {panelSize.x - 100, panelSize.y - 420}, {0, 20}, 44, k_bodyColour);
        return frame;
    }

    Platform::UI::Button* PopupView::BuildButton(Platform::GameObject& panel, const std::string& name, Platform::Vector2 position,
                                                 Platform::Color colour, Platform::UI::Label** caption)
    {
        Platform::UI::RectTransform* rect = Element(panel, name, k_buttonSize, position);
        rect->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(colour);
        auto* button = rect->GetGameObject().AddComponent<Platform::UI::Button>();
        // The caption covers the whole button, yet it does not take the pointer, so presses on the
        // words still reach the button.
        Platform::UI::Label* label = TextElement(rect->GetGameObject(), "Label", k_buttonSize, {}, 48, k_captionColour);
        if (caption) *caption = label;
        return button;
    }

    void PopupView::RegisterTemplate(const std::string& popupID)
    {
        // This is the path PopupService::CreatePopup puts together, so the bare id is enough to
        // queue the popup.
        Platform::Resources::RegisterTemplate(std::string(PopupService::k_popupTemplatesPath) + popupID,
                                              [](Platform::GameObject& root) {
                                                  // The confirm button's centre lies at -380 + 120 =
                                                  // -260. With a height of 140 it spans -330 to -190,
                                                  // which leaves 40 below the body.
                                                  constexpr Platform::Vector2 size{900, 760};
                                                  Frame frame = BuildFrame(root, size);
                                                  Platform::UI::Label* caption = nullptr;
                                                  Platform::UI::Button* confirm =
                                                      BuildButton(*frame.panel, "ConfirmButton", {0, -size.y / 2 + 120}, k_confirmColour, &caption);
                                                  // Added after BuildFrame, so the animator and the
                                                  // layer are already on the object when Awake looks
                                                  // for them.
                                                  auto* view = root.AddComponent<PopupView>();
                                                  view->SetPanel(frame.panel);
                                                  view->SetHeaderLabel(frame.header);
                                                  view->SetBodyLabel(frame.body);
                                                  view->SetConfirmButton(confirm);
                                                  // The caption stays without words here; Initialise
                                                  // fills it in.
                                                  view->SetConfirmButtonLabel(caption);
                                              });
    }

    void PopupView::Awake()
    {
        // Either part may be absent: without an animator PlayGraph returns at once, and without a
        // layer it only leaves out the fade.
        m_animator = GetComponent<Platform::Animator>();
        m_group = GetComponent<Platform::UILayer>();
    }

    void PopupView::OnDestroy()
    {
        // The tweens work on the layer and the panel, which are going away with the popup.
        KillTweens();
        // A popup destroyed without its dismissal (its scene went, or code
        // destroyed it) must not leave the back key pointing at it. After the
        // global director's disposal the services are gone, and so is the key.
        if (!GlobalDirector::HasInstance()) return;
        ServiceSupplier* services = GlobalDirector::GetInstance()->GetServiceSupplier();
        if (services && services->HasService<InputService>())
            services->GetService<InputService>()->RemoveBackButtonListener(Platform::Action::Bind(this, &PopupView::OnBackPressed));
    }

    void PopupView::OnDestoy() { GlobalDirector::CancelRoutine(m_routine); }

    void PopupView::SetConfirmButton(Platform::UI::Button* button)
    {
        // Unbinding first means a replaced button no longer dismisses the popup, and setting the
        // same button twice still gives one dismissal per press. Null just unbinds.
        if (Platform::UI::Button* old = m_confirmButton.Get()) old->OnClick.Remove(this, &PopupView::OnConfirmButtonPressed);
        m_confirmButton = button;
        if (button) button->OnClick.Add(this, &PopupView::OnConfirmButtonPressed);
    }

    void PopupView::SetHeaderLabel(Platform::UI::Label* label) { m_headerText = label; }

    void PopupView::SetBodyLabel(Platform::UI::Label* label) { m_bodyText = label; }

    void PopupView::SetConfirmButtonLabel(Platform::UI::Label* label) { m_confirmButtonText = label; }

    void PopupView::SetPanel(Platform::GameObject* panel) { m_panel = panel; }

    void PopupView::Initialise()
    {
        // Any of these lookups may find nothing; the code that uses the services checks for null.
        m_audioService = ISoundEffects::Find();
        m_inputService = GlobalDirector::Service<InputService>();
        m_localisationService = ILocalisedTexts::Find();
        // The default caption is set before InitialiseInternal, so a derived popup can put its own
        // words in its place.
        SetConfirmButtonText(std::string_view(FrameworkText(k_keyConfirmButton)));
        InitialiseInternal();
    }

    void PopupView::PlaySFX(const std::string& soundID) const
    {
        if (m_audioService && !soundID.empty()) m_audioService->PlaySFX(soundID);
    }

    std::string PopupView::LocalisedText(const std::string& key) const
    {
        // Without a localisation service the key itself is shown, so the label is not left blank.
        return m_localisationService ? m_localisationService->GetText(key) : key;
    }

    std::string PopupView::FrameworkText(const std::string& key) const
    {
        return m_localisationService ? m_localisationService->GetText(k_categoryFramework, key) : key;
    }

    // Only the popup's own active flag counts, not whether its parents are active.
    bool PopupView::IsShown() const { return GetGameObject().IsActiveSelf(); }

    void PopupView::Show() { SceneObjectExtension::SafeSetActive(&GetGameObject(), true); }

    void PopupView::Hide() { SceneObjectExtension::SafeSetActive(&GetGameObject(), false); }

    void PopupView::RequestPresent()
    {
        if (!IsShown())
        {
            // A present sequence cut short by hiding must not report later
            // over the one that starts now.
            GlobalDirector::CancelRoutine(m_routine);
            StopRoutine(m_sequence);
        }
        m_routine = GlobalDirector::ExecuteRoutine(Present(Platform::Action::Bind(this, &PopupView::OnPresented)));
    }

    void PopupView::RequestDismiss()
    {
        // Nothing here clears the flag again, so a dismissal cannot be taken back. A second press,
        // or the service dismissing a popup that is already closing, changes nothing.
        if (m_dismissing) return;
        m_dismissing = true;
        // The key is given up before the closing animation, so a back press during it no longer
        // comes to this popup.
        DisableBackButton();
        // A present sequence still running would take the back key again, and
        // report a presentation, after the dismissal.
        GlobalDirector::CancelRoutine(m_routine);
        // The inner sequence was started as a routine of its own, so it is stopped separately from
        // the outer one.
        StopRoutine(m_sequence);
        m_routine = GlobalDirector::ExecuteRoutine(Dismiss());
    }

    void PopupView::OnConfirmButtonPressed()
    {
        PlaySFX(s_sfxConfirmPressed);
        RequestDismiss();
    }

    void PopupView::OnBackPressed()
    {
        PlaySFX(s_sfxBackPressed);
        RequestDismiss();
    }

    void PopupView::Enable()
    {
        if (Platform::UI::Button* button = m_confirmButton.Get()) button->SetInteractable(true);
        EnableInternal();
    }

    void PopupView::Disable()
    {
        // Dismiss calls this before the closing animation, so the confirm button takes no presses
        // while the popup fades out. Derived popups switch off their own controls in
        // DisableInternal.
        if (Platform::UI::Button* button = m_confirmButton.Get()) button->SetInteractable(false);
        DisableInternal();
    }

    void PopupView::DisableBackButton()
    {
        // The flag matters beyond the removal below: OnPresented reads it, so a popup whose back
        // key was disabled before it showed does not register one afterwards.
        m_backButtonEnabled = false;
        // The action is bound anew here, so the removal depends on actions with the same object
        // and method being treated as equal.
        if (m_inputService) m_inputService->RemoveBackButtonListener(Platform::Action::Bind(this, &PopupView::OnBackPressed));
    }

    void PopupView::OnPresented()
    {
        if (!m_backButtonEnabled || !m_inputService) return;
        // The key lists removes one registration at a time: a popup hidden
        // and shown again is registered once, not once per presentation.
        Platform::Action back = Platform::Action::Bind(this, &PopupView::OnBackPressed);
        m_inputService->RemoveBackButtonListener(back);
        m_inputService->AddBackButtonListener(back);
    }

    void PopupView::SetHeaderText(std::string_view text) { TextExtension::SafeText(m_headerText.Get(), text); }

    void PopupView::SetLocalisedHeaderText(const std::string& key) { SetHeaderText(LocalisedText(key)); }

    void PopupView::SetBodyText(std::string_view text) { TextExtension::SafeText(m_bodyText.Get(), text); }

    void PopupView::SetBodyLabelText(const std::string& text) { TextExtension::SafeText(m_bodyText.Get(), text); }

    void PopupView::SetLocalisedBodyText(const std::string& key) { SetBodyText(LocalisedText(key)); }

    void PopupView::SetConfirmButtonText(std::string_view text) { TextExtension::SafeText(m_confirmButtonText.Get(), text); }

    // The view points into a temporary string that lives until the end of this statement, so it
    // must not be kept beyond the call.
    void PopupView::SetLocalisedConfirmButtonText(const std::string& key) { SetConfirmButtonText(std::string_view(LocalisedText(key))); }

    Platform::Routine PopupView::Present(Platform::Action completion)
    {
        // The service asks again on every visibility pass, also for popups already on screen;
        // these must neither restart nor report twice.
        if (IsShown()) co_return;
        Platform::Handle<PopupView> self(this);
        Show();
        m_sequence = StartRoutine(Presenting());
        // A local copy keeps the wait on this sequence even when m_sequence is later given another
        // one.
        Platform::RoutineHandle presenting = m_sequence;
        co_await Platform::WaitForRoutine(presenting);
        PopupView* view = self.Get();
        // Hidden meanwhile: the next presentation reports instead.
        if (!view || !view->IsShown()) co_return;
        // From RequestPresent this is OnPresented, which registers the back key. It runs before
        // the event, so a listener that dismisses the popup straight away also gets the key
        // removed again.
        if (completion) completion();
        if (!self) co_return;
        view->OnPopupPresented.Invoke(view);
    }

    Platform::Routine PopupView::Dismiss()
    {
        Platform::Handle<PopupView> self(this);
        // A popup that is hidden, for instance still waiting in its queue, skips this block: no
        // animation, no OnDismissedInternal and no OnPopupDismissed. It only leaves its queue and
        // is destroyed.
        if (IsShown())
        {
            Disable();
            m_sequence = StartRoutine(Dismissing());
            Platform::RoutineHandle dismissing = m_sequence;
            co_await Platform::WaitForRoutine(dismissing);
            PopupView* view = self.Get();
            if (!view) co_return;
            // The derived class is told before outside listeners. Both run while the popup is
            // still active, and either may destroy it, hence the test after each.
            view->OnDismissedInternal();
            if (!self) co_return;
            view->OnPopupDismissed.Invoke(view);
            if (!self) co_return;
            // Hidden before it leaves the queue, as RemovePopup may present the next popup at
            // once.
            view->Hide();
        }
        PopupView* view = self.Get();
        if (!view) co_return;
        // Only while the global director lives: at its disposal the run is ending anyway.
        if (GlobalDirector::HasInstance())
        {
            ServiceSupplier* services = GlobalDirector::GetInstance()->GetServiceSupplier();
            // This must come before the destruction, because RemovePopup reads the view's flags to
            // find its queue. If the service has already taken the view out, nothing happens.
            if (services && services->HasService<PopupService>()) services->GetService<PopupService>()->RemovePopup(view);
        }
        Platform::Object::Destroy(&view->GetGameObject());
    }

    Platform::Routine PopupView::Presenting()
    {
        Platform::Handle<PopupView> self(this);
        // The frame's delay gives the code that queued the popup time to set its texts and sounds
        // before the opening plays.
        co_await Platform::WaitForNextFrame{};
        PopupView* view = self.Get();
        if (!view) co_return;
        view->PlaySFX(view->m_sfxPresent);
        co_await view->PlayGraph(k_statePresenting, k_stateShown, true);
    }

    Platform::Routine PopupView::Dismissing()
    {
        Platform::Handle<PopupView> self(this);
        PlaySFX(m_sfxDismiss);
        co_await Platform::WaitForNextFrame{};
        PopupView* view = self.Get();
        if (!view) co_return;
        co_await view->PlayGraph(k_stateDismissing, k_stateDismissed, false);
    }

    void PopupView::KillTweens()
    {
        // Passing false leaves opacity and scale where they are, so a following sequence can carry
        // on from there; the end of PlayGraph passes true to land on the targets.
        TweenUtils::Stop(m_scaleTween, false);
        TweenUtils::Stop(m_fadeTween, false);
        m_scaleTween = {};
        m_fadeTween = {};
    }

    Platform::Routine PopupView::PlayGraph(const char* state, const char* done, bool presenting)
    {
        Platform::Animator* animator = m_animator.Get();
        const Platform::AnimatorController* graph = animator ? animator->GetController() : nullptr;
        const int index = graph ? graph->FindState(state) : -1;
        // Without an animator, a controller or the named state there is nothing to wait for.
        // Returning before the opacity is set to 0 keeps such a popup visible.
        if (index < 0) co_return;
        // The tweens take their length from the animator state, so a change to the graph's timing
        // carries over to the fade and the scaling.
        const float length = graph->StateLength(index);
        KillTweens();
        if (Platform::UILayer* group = m_group.Get())
        {
            // Only an opening sets the starting value. A dismissal goes on from the current one,
            // so a popup caught at opacity 0.6 fades from 0.6 to 0 without a jump.
            if (presenting) group->SetOpacity(0);
            m_fadeTween = Platform::TweenShortcuts::Fade(*group, presenting ? 1.0f : 0.0f, length)
                              .SetEase(presenting ? Platform::Ease::OutQuad : Platform::Ease::InQuad);
        }
        if (Platform::GameObject* panel = m_panel.Get())
        {
            Platform::Transform& transform = panel->GetTransform();
            if (presenting) transform.SetLocalScale({k_presentScale, k_presentScale, 1});
            // OutBack overshoots full size a little before settling; InBack swells slightly before
            // shrinking.
            m_scaleTween = Platform::TweenShortcuts::Scale(transform, presenting ? Platform::Vector3{1, 1, 1}
                                                                                 : Platform::Vector3{k_presentScale, k_presentScale, 1},
                                                           length)
                               .SetEase(presenting ? Platform::Ease::OutBack : Platform::Ease::InBack);
        }
        animator->Play(state);

        Platform::Handle<PopupView> self(this);
        Platform::Handle<Platform::Animator> playing(animator);
        const std::string target = done;
        // The state named by done is reached by the graph's own transition. The other conditions
        // end the wait when that can no longer happen: the view is gone or hidden, or the animator
        // is gone or inactive. Without them the routine waiting on this one would never continue.
        // Handles are captured because the test is repeated over many frames.
        std::function<bool()> finished = [self, playing, target] {
            PopupView* view = self.Get();
            Platform::Animator* graphAnimator = playing.Get();
            return !view || !view->IsShown() || !graphAnimator || !graphAnimator->IsActiveAndEnabled() ||
                   graphAnimator->GetCurrentStateName() == target;
        };
        Platform::WaitUntil untilFinished(finished);
        co_await untilFinished;
        // The graph decides the end; the tweens land exactly on it.
        if (PopupView* view = self.Get(); view && view->IsShown())
        {
            // A popup hidden in the meantime is passed over; its tweens are stopped by the next
            // PlayGraph or by OnDestroy.
            TweenUtils::Stop(view->m_scaleTween, true);
            TweenUtils::Stop(view->m_fadeTween, true);
        }
    }
}
