#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

namespace Platform
{
    class UILayer;
}

namespace DazudodarUvevoro
{
    // A full-screen cover that fades in and out through the opacity of its
    // UI layer (its own object's, unless one is set).
    class LoadingView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(LoadingView, "DazudodarUvevoro.LoadingView")

        // Activates the object at opacity 0 and fades it in; the callback runs when the fade completes.
        void Show(Platform::Action callback = nullptr);
        void ShowImmediate();
        // Fades out, then hides the object and runs the callback.
        void Hide(Platform::Action callback = nullptr);
        void HideImmediate();
        // A new fade replaces the one running, whose callback no longer runs.
        void Fade(float opacity, float duration, Platform::Action callback);

        void SetCanvasGroup(Platform::UILayer* group);
        Platform::UILayer* GetCanvasGroup() const { return m_canvasGroup.Get(); }
        void SetFadeDuration(float seconds) { m_fadeDuration = seconds; }
        float GetFadeDuration() const { return m_fadeDuration; }
        bool IsFading() const { return m_fadeTween.IsActive(); }

    protected:
        void Awake() override;
        void OnDestroy() override;

    private:
        void SetOpacity(float opacity);

        Platform::Handle<Platform::UILayer> m_canvasGroup;
        float m_fadeDuration = 1.0f;
        Platform::Tween m_fadeTween;
    };
}
