/*
 * Plays a black full-screen fade by copying the progress of an animator state into the layer's
 * opacity. Showing and Hiding share one coroutine, which sets a trigger and then reads the current
 * state by name once a frame until the finished state comes up. Awake caches the animator and the
 * layer that the coroutine uses, so it has to run before either of them.
 */
#include "framework/ui/FadeTransitionView.h"

#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

namespace CoreFramework
{
    void FadeTransitionView::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(k_templatePath, [](Platform::GameObject& root) {
            root.AddComponent<Platform::UILayer>()->SetOpacity(0);
            root.AddComponent<Platform::UI::CanvasScaler>();
            // What the layer's opacity fades: the whole screen in black. It
            // takes no pointer, so a tap during the fade reaches the new scene.
            Platform::GameObject* cover = root.CreateChild("Cover");
            cover->AddComponent<Platform::UI::RectTransform>()->Stretch();
            cover->AddComponent<Platform::UI::Image>()->SetColor(Platform::Color::Black());
            root.AddComponent<Platform::Animator>()->SetController(Platform::AnimatorController::Load(k_controllerPath));
            root.AddComponent<FadeTransitionView>();
        });
    }

    void FadeTransitionView::Awake()
    {
        m_animator = GetComponent<Platform::Animator>();
        m_layer = GetComponent<Platform::UILayer>();
    }

    Platform::Routine FadeTransitionView::Showing() { return Play("Show", "Showing", "Shown", true); }

    Platform::Routine FadeTransitionView::Hiding() { return Play("Hide", "Hiding", "Hidden", false); }

    Platform::Routine FadeTransitionView::Play(const char* trigger, const char* playing, const char* done, bool fadingIn)
    {
        Platform::Handle<FadeTransitionView> self(this);
        if (!m_animator || !m_animator->GetController())
        {
            // Without its graph the overlay simply switches.
            if (m_layer) m_layer->SetOpacity(fadingIn ? 1.0f : 0.0f);
            co_return;
        }
        m_animator->SetTrigger(trigger);
        for (;;)
        {
            // The wait comes before the first read, so the trigger has a frame to act. The view
            // may be destroyed meanwhile, so it is looked up again after each wait.
            co_await Platform::WaitForNextFrame{};
            FadeTransitionView* view = self.Get();
            if (!view) co_return;
            std::string state = view->m_animator->GetCurrentStateName();
            // Stays 0 in a state that is neither name, so a show holds opacity 0 and a hide holds
            // 1. At normalizedTime 0.25 a show gives 0.25 and a hide 0.75.
            float progress = 0;
            if (state == playing) progress = Platform::Mathf::Clamp01(view->m_animator->GetCurrentStateInfo().normalizedTime);
            else if (state == done) progress = 1;
            if (view->m_layer) view->m_layer->SetOpacity(fadingIn ? progress : 1.0f - progress);
            if (state == done) co_return;
        }
    }
}
