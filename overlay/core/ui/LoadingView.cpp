/*
 * Runs one fade at a time on the opacity of a UI layer and switches the object on or off around
 * it. Showing activates the object before the fade starts, hiding deactivates it only after the
 * fade has ended, and both immediate forms stop a running fade before they set the end state.
 */
#include "overlay/core/ui/LoadingView.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UILayer.h"

namespace DazudodarUvevoro
{
    void LoadingView::Awake()
    {
        if (!m_canvasGroup) m_canvasGroup = GetComponent<Platform::UILayer>();
    }

    void LoadingView::SetCanvasGroup(Platform::UILayer* group) { m_canvasGroup = group; }

    void LoadingView::OnDestroy() { m_fadeTween.Kill(false); }

    void LoadingView::SetOpacity(float opacity)
    {
        if (Platform::UILayer* group = m_canvasGroup.Get()) group->SetOpacity(opacity);
    }

    void LoadingView::Show(Platform::Action callback)
    {
        GetGameObject().SetActive(true);
        SetOpacity(0);
        Fade(1, m_fadeDuration, std::move(callback));
    }

    void LoadingView::ShowImmediate()
    {
        m_fadeTween.Kill(false);
        GetGameObject().SetActive(true);
        SetOpacity(1);
    }

    void LoadingView::Hide(Platform::Action callback)
    {
        // The lambda holds a handle instead of a plain this, and hides the view before the
        // caller's callback runs, so that callback finds the object already inactive.
        Platform::Handle<LoadingView> self(this);
        Fade(0, m_fadeDuration, [self, callback] {
            if (LoadingView* view = self.Get()) view->HideImmediate();
            if (callback) callback();
        });
    }

    void LoadingView::HideImmediate()
    {
        m_fadeTween.Kill(false);
        SetOpacity(0);
        GetGameObject().SetActive(false);
    }

    void LoadingView::Fade(float opacity, float duration, Platform::Action callback)
    {
        m_fadeTween.Kill(false);
        Platform::UILayer* group = m_canvasGroup.Get();
        // Hide relies on this path too: its callback deactivates the object even when there is no
        // layer.
        if (!group)
        {
            // Nothing to fade: the end is reached at once.
            if (callback) callback();
            return;
        }
        m_fadeTween = Platform::TweenShortcuts::Fade(*group, opacity, duration);
        if (callback) m_fadeTween.OnComplete(std::move(callback));
    }
}
