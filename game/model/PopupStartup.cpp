/*
 * Builds the start-up popup in code and moves its curtain by the animation's clock. The template
 * lays out the parts and hands the view its animator, animal picture and curtain. Playing a clip
 * only changes the animator's state; LateUpdate then asks CurtainLift where that state and its
 * time put the curtain, and shifts it there. The clip's events travel by name through the handlers
 * bound in the constructor to the two public events.
 */
#include "game/model/PopupStartup.h"

#include "framework/core/AnimatorExtension.h"
#include "framework/remote/ResourceUtils.h"
#include "framework/ui/PopupService.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Ease.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <algorithm>

namespace Murro
{
    namespace
    {
        constexpr Platform::Color k_ground{0.16f, 0.33f, 0.2f};
        constexpr Platform::Color k_fringe{0.85f, 0.68f, 0.27f};
        constexpr Platform::Color32 k_subtitle{217, 237, 204, 255};
        constexpr float k_fringeHeight = 36;
        // Medallion and animal share one centre, so the 540 frame leaves a rim of 70 units around
        // the 400 picture.
        constexpr float k_medallionSize = 540;
        constexpr float k_animalSize = 400;
        // The entrance animal stands below the middle of the screen, where the
        // connecting popup's panel leaves it in view.
        constexpr float k_animalHeight = -560;

        Platform::UI::RectTransform* Element(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size,
                                             Platform::Vector2 position)
        {
            auto* rect = parent.CreateChild(name)->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta(size);
            rect->SetAnchoredPosition(position);
            return rect;
        }

        Platform::UI::Image* Picture(Platform::GameObject& parent, const std::string& name, float size, const char* path)
        {
            auto* image = Element(parent, name, {size, size}, {0, k_animalHeight})->GetGameObject().AddComponent<Platform::UI::Image>();
            image->SetSprite(CoreFramework::ResourceUtils::Load<Platform::Sprite>(path));
            image->SetPreserveAspect(true);
            image->SetRaycastTarget(false);
            return image;
        }

        void Text(Platform::GameObject& parent, const std::string& name, const std::string& text, float y, float size, Platform::Color32 colour)
        {
            auto* label = Element(parent, name, {1000, 200}, {0, y})->GetGameObject().AddComponent<Platform::UI::Label>();
            label->SetFontSize(size);
            label->SetColor(colour);
            label->SetText(text);
            label->SetRaycastTarget(false);
        }

        // Holds a time past the clip's end at 1, so 1.3 reads as 1 and the curtain rests at its
        // end position.
        float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
    }

    void PopupStartup::RegisterTemplate(const std::string& popupID)
    {
        // The builder captures nothing, so it can run long after this call; popupID only decides
        // the path under which the layout is found.
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID, [](Platform::GameObject& root) {
            root.AddComponent<Platform::UI::RectTransform>()->Stretch();
            root.AddComponent<Platform::UILayer>();
            auto* animator = root.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(k_animationPath));

            // The curtain takes every press: nothing behind it may be touched.
            Platform::UI::RectTransform* curtain = Element(root, "Curtain", {}, {});
            curtain->Stretch();
            curtain->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_ground);
            Platform::UI::RectTransform* fringe = Element(curtain->GetGameObject(), "Fringe", {0, k_fringeHeight}, {});
            // Anchored to both lower corners, the strip takes its width from the curtain, hence
            // the 0 in its size. The pivot on its bottom edge keeps all 36 units inside the
            // curtain, so a full lift carries the strip off the screen too.
            fringe->SetAnchors({0, 0}, {1, 0});
            fringe->SetPivot({0.5f, 0});
            auto* fringeImage = fringe->GetGameObject().AddComponent<Platform::UI::Image>();
            fringeImage->SetColor(k_fringe);
            fringeImage->SetRaycastTarget(false);
            Text(curtain->GetGameObject(), "CurtainTitle", "<b>Murro</b>", 560, 140, {255, 255, 255, 255});
            Text(curtain->GetGameObject(), "CurtainSubtitle", "a wildlife park", 420, 56, k_subtitle);
            Picture(curtain->GetGameObject(), "Medallion", k_medallionSize, k_framePath);
            Platform::UI::Image* animal = Picture(curtain->GetGameObject(), "Animal", k_animalSize, k_defaultAnimalPath);

            auto* view = root.AddComponent<PopupStartup>();
            view->SetAnimator(animator);
            view->SetAnimalImage(animal);
            view->SetCurtain(curtain);
        });
    }

    PopupStartup::PopupStartup()
    {
        // Both names must match the events in the "IntroEnd" clip. CurtainLift looks up the same
        // two for its timing, so what subscribers hear and what is drawn stay in step.
        AddAnimationOperation(k_eventCurtainLifting, this, &PopupStartup::OnCurtainLifting);
        AddAnimationOperation(k_eventCurtainLifted, this, &PopupStartup::OnCurtainLifted);
    }

    void PopupStartup::InitialiseInternal() { DisableBackButton(); }

    void PopupStartup::SetAnimator(Platform::Animator* animator) { m_animator = animator; }

    void PopupStartup::SetAnimalImage(Platform::UI::Image* image) { m_animal = image; }

    void PopupStartup::SetCurtain(Platform::UI::RectTransform* curtain) { m_curtain = curtain; }

    void PopupStartup::SetAnimal(std::shared_ptr<Platform::Sprite> animalSprite)
    {
        if (!animalSprite) return;
        if (Platform::UI::Image* image = m_animal.Get()) image->SetSprite(std::move(animalSprite));
    }

    void PopupStartup::PlayIntro(Platform::Action callback)
    {
        // Nothing is moved here: LateUpdate sees the state named "Intro" and lets the curtain fall
        // from there.
        CoreFramework::AnimatorExtension::PlayAnimation(m_animator.Get(), k_animationIntro, std::move(callback));
    }

    void PopupStartup::PlayIntroEnd(Platform::Action callbackLifting, Platform::Action callbackLifted, Platform::Action callbackEnd)
    {
        // Subscribed before the clip starts, so an event at its very beginning still finds them.
        // An empty callback is skipped; a second call adds to the first call's subscribers instead
        // of replacing them.
        if (callbackLifting) CurtainLifting.Add(std::move(callbackLifting));
        if (callbackLifted) CurtainLifted.Add(std::move(callbackLifted));
        CoreFramework::AnimatorExtension::PlayAnimation(m_animator.Get(), k_animationIntroEnd, std::move(callbackEnd));
    }

    void PopupStartup::OnCurtainLifting() { CurtainLifting.Invoke(); }

    void PopupStartup::OnCurtainLifted() { CurtainLifted.Invoke(); }

    float PopupStartup::CurtainLift() const
    {
        const Platform::Animator* animator = m_animator.Get();
        // Without an animator the curtain counts as down and stays over the screen.
        if (!animator) return 0;
        const Platform::AnimatorStateInfo state = animator->GetCurrentStateInfo();
        const float t = Clamp01(state.normalizedTime);
        // Before the first animation update, and while it waits for "Intro", the curtain is up.
        if (state.IsName(k_animationIntro)) return 1 - Platform::Easing::Evaluate(Platform::Ease::OutBounce, t);
        if (state.IsName(k_animationIntroEnd))
        {
            // The curtain moves between the clip's two events, wherever the asset puts them.
            const float length = CoreFramework::AnimatorExtension::GetAnimationLength(animator, k_animationIntroEnd);
            const float lifting = CoreFramework::AnimatorExtension::GetAnimationEventTime(animator, k_animationIntroEnd, k_eventCurtainLifting);
            const float lifted = CoreFramework::AnimatorExtension::GetAnimationEventTime(animator, k_animationIntroEnd, k_eventCurtainLifted);
            // A clip of 2 s with events at 0.5 s and 1.5 s, half played, gives 1 s here; that is
            // halfway between the events, and the quadratic ease turns 0.5 into a lift of 0.25.
            const float at = t * length;
            // Events at the same time or in reverse order would leave a zero or negative span to
            // divide by, so the curtain jumps from down to gone at the lifting event instead.
            if (lifted <= lifting) return at >= lifting ? 1.0f : 0.0f;
            return Platform::Easing::Evaluate(Platform::Ease::InQuad, Clamp01((at - lifting) / (lifted - lifting)));
        }
        if (state.IsName(k_stateClosed)) return 0;
        // Any other state, "Open" and "Lifted" among them, has the curtain up.
        return 1;
    }

    void PopupStartup::LateUpdate()
    {
        Platform::UI::RectTransform* curtain = m_curtain.Get();
        if (!curtain) return;
        // Read afresh each frame, so the shift follows a change of the curtain's size. At a height
        // of 1920 a lift of 0.25 puts it 480 units up; a lift of 1 moves it by its whole height.
        const float height = curtain->Size().y;
        curtain->SetAnchoredPosition({0, CurtainLift() * height});
    }
}
