/*
 * Builds the toast popups in code and runs their short life. A registered template lays out the
 * panel, text, animator and view; Presenting then plays the opening clip and asks for dismissal
 * after its length, and Dismissing plays the closing one. The reward slot and the progress pip are
 * separate components that pass values on to the widgets in their public handles, skipping those
 * that are not there.
 */
#include "game/meta/ui/ToastHint.h"

#include "framework/core/AnimatorExtension.h"
#include "framework/ui/PopupService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/PopupParts.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

namespace Murro
{
    namespace
    {
        constexpr Platform::Color k_panelColour{0.12f, 0.22f, 0.16f, 0.92f};

        // The picture flag sets the text's place while the View type decides whether a picture is
        // made, so the two must agree: true goes with ToastHintImage, false with ToastHint.
        template <class View>
        void Build(Platform::GameObject& root, bool picture)
        {
            root.AddComponent<Platform::UI::RectTransform>()->Stretch();
            root.AddComponent<Platform::UILayer>();
            Platform::GameObject* panel = root.CreateChild("Panel");
            auto* rect = panel->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({860, 180});
            rect->SetAnchoredPosition({0, 560});
            auto* back = panel->AddComponent<Platform::UI::Image>();
            back->SetColor(k_panelColour);
            // The panel's image does not catch touches, so it does not block the controls beneath
            // it.
            back->SetRaycastTarget(false);
            // The panel is 860 wide. Without a picture the text takes 800 around the middle; with
            // one it moves 70 to the right and narrows to 680, leaving room for the picture placed
            // at -330.
            Platform::UI::Label* body = PopupParts::Text(*panel, "Body", {picture ? 70.0f : 0.0f, 0}, {picture ? 680.0f : 800.0f, 150}, 42);
            body->SetColor(Platform::Color32(255, 255, 255, 255));
            body->SetWordWrapping(false);
            // One line: a longer text takes a smaller size rather than run out of the panel.
            body->SetAutoSizing(true);
            // The upper limit is the size the label already has, so fitting can only shrink the
            // text, and not below 28.
            body->SetFontSizeLimits(28, body->FontSize());
            auto* animator = root.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(ToastHint::k_animationPath));
            auto* view = root.AddComponent<View>();
            view->SetPanel(panel);
            view->SetBodyLabel(body);
            view->SetAnimator(animator);
            // Nobody has to answer a toast.
            view->DisableBackButton();
            // This has to be if constexpr: ToastHint has no SetImageView, so an ordinary if would
            // not compile for the plain toast.
            if constexpr (std::is_same_v<View, ToastHintImage>)
                view->SetImageView(PopupParts::Picture(*panel, "Picture", {-330, 0}, {140, 140}));
        }
    }

    void ToastHint::RegisterTemplates()
    {
        const std::string folder = CoreFramework::PopupService::k_popupTemplatesPath;
        Platform::Resources::RegisterTemplate(folder + k_popupID, [](Platform::GameObject& root) { Build<ToastHint>(root, false); });
        Platform::Resources::RegisterTemplate(folder + k_imagePopupID, [](Platform::GameObject& root) { Build<ToastHintImage>(root, true); });
    }

    void ToastHint::RegisterTemplate(const std::string& popupID)
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID,
                                              [](Platform::GameObject& root) { Build<ToastHint>(root, false); });
    }

    void ToastHint::RegisterImageTemplate(const std::string& popupID)
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID,
                                              [](Platform::GameObject& root) { Build<ToastHintImage>(root, true); });
    }

    void ToastHint::SetAnimator(Platform::Animator* animator) { m_animator = animator; }
    void ToastHintImage::SetImageView(Platform::UI::Image* image) { m_image = image; }

    // Lifts the template's single-line rule for this one toast; the automatic sizing stays on.
    void ToastHint::EnableMultipleLines()
    {
        if (Platform::UI::Label* body = BodyLabel()) body->SetWordWrapping(true);
    }

    Platform::Routine ToastHint::Presenting()
    {
        // The toast can be gone by the time the wait ends, so the code after it goes through this
        // handle and touches no member directly.
        Platform::Handle<ToastHint> self(this);
        PlaySFX(m_sfxPresent);
        const float length = CoreFramework::AnimatorExtension::GetAnimationLength(m_animator.Get(), k_animationPresent);
        if (Platform::Animator* animator = m_animator.Get()) animator->Play(k_animationPresent);
        co_await Platform::WaitForSeconds(length);
        if (ToastHint* toast = self.Get()) toast->RequestDismiss();
    }

    // No handle to itself is needed here, because nothing touches the toast after the wait. The
    // wait keeps the routine running for the length of the clip.
    Platform::Routine ToastHint::Dismissing()
    {
        PlaySFX(m_sfxDismiss);
        const float length = CoreFramework::AnimatorExtension::GetAnimationLength(m_animator.Get(), k_animationDismiss);
        if (Platform::Animator* animator = m_animator.Get()) animator->Play(k_animationDismiss);
        co_await Platform::WaitForSeconds(length);
    }

    void ToastHintImage::SetImage(std::shared_ptr<Platform::Sprite> sprite)
    {
        Platform::UI::Image* image = m_image.Get();
        if (!image) return;
        // Passed as a copy, not moved, because the next line still tests the pointer: no sprite
        // hides the picture's object, and a later one shows it again.
        image->SetSprite(sprite);
        image->GetGameObject().SetActive(sprite != nullptr);
    }

    void RewardView::SetReward(const CoreFramework::CurrencyItem* currencyItem)
    {
        if (!currencyItem) return;
        if (Platform::UI::Label* text = m_rewardText.Get()) text->SetText(GameTextIdentifiers::LocaliseRewardAmount(*currencyItem));
        if (Platform::UI::Image* image = m_rewardImage.Get()) image->SetSprite(GameUtils::GetCurrencySprite(currencyItem->m_currencyID));
    }

    // Replaces the currency's picture, so call it after SetReward, which would otherwise overwrite
    // it.
    void RewardView::SetRewardImage(std::shared_ptr<Platform::Sprite> sprite)
    {
        if (Platform::UI::Image* image = m_rewardImage.Get()) image->SetSprite(std::move(sprite));
    }

    void RewardView::SetRewardDescription(const std::string& text)
    {
        if (Platform::UI::Label* label = m_descriptionText.Get()) label->SetText(text);
    }

    void RewardView::SetState(const std::string& trigger)
    {
        if (Platform::Animator* animator = m_animator.Get()) animator->SetTrigger(trigger);
    }

    void PipView::Appear()
    {
        if (Platform::Animator* animator = m_animator.Get()) animator->Play(k_appear);
    }

    // Only m_iconOn is switched, here and in SetComplete; the mythical mark keeps its state.
    void PipView::SetEmpty()
    {
        if (Platform::GameObject* on = m_iconOn.Get()) on->SetActive(false);
    }

    void PipView::SetComplete()
    {
        if (Platform::GameObject* on = m_iconOn.Get()) on->SetActive(true);
    }

    void PipView::SetMythical()
    {
        if (Platform::GameObject* mythical = m_mythical.Get()) mythical->SetActive(true);
    }
}
