/*
 * Builds and runs a dialogue that is tapped through page by page. A registered builder assembles
 * the tap area, portraits and speech box and hands them to the view; panels added later collect in
 * a list, with an index marking the current page. Showing a page fills in text and speakers,
 * starts the reveal and plays the state of the talking side. Taps and the back button share one
 * path, which finishes a running reveal before it turns the page. The reveal borrows the label's
 * colour, so it has to be stopped before the next one starts.
 */
#include "game/meta/TutorialPopup.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/util/TextExtension.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/PopupParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

namespace Murro
{
    namespace
    {
        constexpr Platform::Color k_dim{0, 0, 0, 0.35f};
        constexpr Platform::Color k_box{0.99f, 0.97f, 0.9f, 1};
        constexpr Platform::Color k_edge{0.36f, 0.25f, 0.15f, 1};

        Platform::UI::RectTransform* Element(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                             Platform::Vector2 position)
        {
            Platform::GameObject* object = parent.CreateChild(name);
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta(size);
            rect->SetAnchoredPosition(position);
            return rect;
        }

        // The portrait starts inactive and is switched on by the first non-empty speaker id, so a
        // dialogue with one speaker shows one picture. Raycasts are off so that the picture does
        // not take taps meant for the tap area.
        PopupSpeaker* Portrait(Platform::GameObject& panel, const std::string& name, Platform::Vector2 position)
        {
            Platform::UI::RectTransform* rect = Element(panel, name, {320, 320}, position);
            auto* image = rect->GetGameObject().AddComponent<Platform::UI::Image>();
            image->SetPreserveAspect(true);
            image->SetRaycastTarget(false);
            auto* animator = rect->GetGameObject().AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load("Animations/Speaker"));
            auto* speaker = rect->GetGameObject().AddComponent<PopupSpeaker>();
            speaker->SetParts(animator, image);
            rect->GetGameObject().SetActive(false);
            return speaker;
        }
    }

    // --- PopupSpeaker ---

    void PopupSpeaker::SetParts(Platform::Animator* animator, Platform::UI::Image* image)
    {
        m_animator = animator;
        m_image = image;
    }

    void PopupSpeaker::SetSpeaker(const std::string& speakerID)
    {
        Platform::UI::Image* image = m_image.Get();
        if (!image) return;
        if (speakerID.empty())
        {
            image->GetGameObject().SetActive(false);
            return;
        }
        image->GetGameObject().SetActive(true);
        // Hiding leaves m_speakerID in place, so the sequence "Keeper", empty, "Keeper" switches
        // the object back on without loading its sprite a second time.
        if (speakerID == m_speakerID) return;
        m_speakerID = speakerID;
        ++m_loads;
        image->SetSprite(GameUtils::GetSpeakerSprite(speakerID));
    }

    void PopupSpeaker::SetActive()
    {
        if (Platform::Animator* animator = m_animator.Get()) animator->SetTrigger(k_triggerActive);
    }

    void PopupSpeaker::SetQuiet()
    {
        if (Platform::Animator* animator = m_animator.Get()) animator->SetTrigger(k_triggerQuiet);
    }

    // --- TutorialPopup ---

    void TutorialPopup::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + k_popupID, [](Platform::GameObject& root) {
            root.AddComponent<Platform::UI::RectTransform>()->Stretch();
            root.AddComponent<Platform::UILayer>();
            root.AddComponent<Platform::Animator>()->SetController(Platform::AnimatorController::Load(PopupView::k_animationPath));
            // The whole screen turns the page.
            Platform::UI::RectTransform* tap = Element(root, k_tapArea, {}, {});
            tap->Stretch();
            tap->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_dim);
            auto* button = tap->GetGameObject().AddComponent<Platform::UI::Button>();

            Platform::UI::RectTransform* panelRect = Element(root, "Panel", {1000, 820}, {0, -470});
            Platform::GameObject& panel = panelRect->GetGameObject();
            PopupSpeaker* left = Portrait(panel, "SpeakerLeft", {-320, 250});
            PopupSpeaker* right = Portrait(panel, "SpeakerRight", {320, 250});
            Platform::UI::RectTransform* boxRect = Element(panel, "Box", {1000, 420}, {0, -180});
            Platform::GameObject& box = boxRect->GetGameObject();
            auto* edge = box.AddComponent<Platform::UI::Image>();
            edge->SetColor(k_edge);
            edge->SetRaycastTarget(false);
            // 16 units smaller than the box both ways: 984 by 404 inside 1000 by 420 leaves an
            // 8-unit border of the edge colour all round.
            Platform::UI::RectTransform* fill = Element(box, "Fill", {984, 404}, {});
            auto* fillImage = fill->GetGameObject().AddComponent<Platform::UI::Image>();
            fillImage->SetColor(k_box);
            fillImage->SetRaycastTarget(false);
            // Each tail is a 60-unit square turned by 45 degrees. Centred at y 215, close to the
            // box's top edge at 420 / 2 = 210, roughly half of it sticks out, at the same x as the
            // portrait it points to.
            for (auto [name, x] : {std::pair{"TailLeft", -320.0f}, std::pair{"TailRight", 320.0f}})
            {
                Platform::UI::RectTransform* tail = Element(box, name, {60, 60}, {x, 215});
                tail->GetGameObject().GetTransform().SetLocalRotation(45);
                auto* tailImage = tail->GetGameObject().AddComponent<Platform::UI::Image>();
                tailImage->SetColor(k_box);
                tailImage->SetRaycastTarget(false);
            }
            Platform::UI::Label* body = PopupParts::Text(box, "Body", {0, 10}, {920, 360}, 46);
            Platform::UI::Label* hint = PopupParts::Text(box, "Continue", {400, -180}, {160, 40}, 28);
            hint->SetText("\u25B6");
            auto* animator = panel.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(k_animationPath));
            auto* view = root.AddComponent<TutorialPopup>();
            view->SetPanel(&panel);
            view->SetBodyLabel(body);
            view->SetParts(animator, left, right);
            // The click handler keeps a handle instead of the raw pointer, so a click that comes
            // after the view is gone finds null and does nothing.
            Platform::Handle<TutorialPopup> target(view);
            button->OnClick.Add([target] {
                if (TutorialPopup* popup = target.Get()) popup->OnNextPanelPressed();
            });
        });
    }

    void TutorialPopup::SetParts(Platform::Animator* animator, PopupSpeaker* left, PopupSpeaker* right)
    {
        m_animator = animator;
        m_speakerLeft = left;
        m_speakerRight = right;
    }

    // Stores a copy, so the caller's panel may go away afterwards. Later panels only wait in the
    // list until ShowNextPanel reaches them.
    void TutorialPopup::AddPanel(const TutorialPanelData& panelData)
    {
        m_panels.push_back(panelData);
        if (m_panels.size() == 1) ShowPanel(m_index);
    }

    // Shows the first page if panels were added before initialisation. With none yet, the range
    // check in ShowPanel returns and the first AddPanel shows the page instead.
    void TutorialPopup::InitialiseInternal() { ShowPanel(m_index); }

    void TutorialPopup::ShowPanel(size_t index)
    {
        if (index >= m_panels.size()) return;
        TutorialPanelData& panel = m_panels[index];
        // A key wins over text set by code. The localised text is written back into the stored
        // panel, so Panels() also returns what was shown.
        if (!panel.m_bodyID.empty()) panel.m_bodyText = DazudodarUvevoro::LocalisationExtension::LocaliseGame(panel.m_bodyID);
        SetBodyText(panel.m_bodyText);
        if (PopupSpeaker* left = m_speakerLeft.Get()) left->SetSpeaker(panel.m_leftID);
        if (PopupSpeaker* right = m_speakerRight.Get()) right->SetSpeaker(panel.m_rightID);
        // Has to come before the colour is read below: a reveal still running from the previous
        // page would otherwise have its altered colour remembered as the label's own.
        StopReveal(true);
        if (m_animateText)
            if (Platform::UI::Label* label = BodyLabel())
            {
                m_textColour = label->GetColor();
                m_tweenReveal = CoreFramework::TextExtension::DORevealCharacters(label, k_revealSeconds);
            }
        // Any value other than "SpeakRight", an unknown one from a script included, counts as
        // left, so the box plays one of its two known states.
        const bool right = panel.m_speakState == TutorialPanelData::k_speakRight;
        m_speakState = right ? k_speakRight : k_speakLeft;
        if (Platform::Animator* animator = m_animator.Get()) animator->Play(m_speakState);
        PopupSpeaker* talking = right ? m_speakerRight.Get() : m_speakerLeft.Get();
        PopupSpeaker* quiet = right ? m_speakerLeft.Get() : m_speakerRight.Get();
        if (quiet) quiet->SetQuiet();
        if (talking) talking->SetActive();
    }

    bool TutorialPopup::IsRevealing() const { return m_tweenReveal.IsActive(); }

    // Passing true gives the label its colour back for further use; dismissal and destruction pass
    // false because the text is no longer needed. The tween is cleared here, so a second call
    // returns at the first check.
    void TutorialPopup::StopReveal(bool complete)
    {
        if (!IsRevealing()) return;
        // Killed without its end: its end would run the reveal's own restore.
        m_tweenReveal.Kill(false);
        m_tweenReveal = {};
        // The reveal hides the text and uncovers it: completing shows it all.
        if (complete)
            if (Platform::UI::Label* label = BodyLabel()) label->SetColor(m_textColour);
    }

    // With two panels and a tap during each reveal, four taps run the dialogue: finish page 0,
    // move to index 1, finish page 1, then index 2 equals the count and dismissal is requested.
    // With m_animateText off, each tap turns the page. A dialogue without panels asks to be
    // dismissed on its first tap.
    void TutorialPopup::ShowNextPanel()
    {
        if (m_animateText && IsRevealing())
        {
            StopReveal(true);
            return;
        }
        ++m_index;
        if (m_index < m_panels.size()) ShowPanel(m_index);
        else RequestDismiss();
    }

    void TutorialPopup::OnNextPanelPressed()
    {
        PlaySFX(s_sfxConfirmPressed);
        ShowNextPanel();
    }

    // Back counts as a tap, so it cannot close the dialogue while pages are left.
    void TutorialPopup::OnBackPressed() { OnNextPanelPressed(); }

    void TutorialPopup::OnDismissedInternal() { StopReveal(false); }

    // Covers a popup destroyed without being dismissed, whose tween would otherwise go on working
    // on a label that is going away.
    void TutorialPopup::OnDestoy()
    {
        PopupView::OnDestoy();
        StopReveal(false);
    }
}
