#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

namespace Platform::UI
{
    class Image;
    class Label;
    class RectTransform;
}

namespace CoreFramework
{
    // A bar showing a progress from 0 to 1, by the right (or top) anchor of
    // its fill rectangle or by the fill amount of an image, coloured by
    // whether it is complete, and tweened from one progress to another.
    class ProgressBar : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ProgressBar, "CoreFramework.ProgressBar")

        enum class ProgressStyle { Rect = 0, FillImage = 1 };
        enum class FillStyle { Horizontal = 0, Vertical = 1 };

        // Stores the progress clamped to 0..1 and draws it.
        void SetProgress(float progress);
        float GetProgress() const { return m_progress; }
        // Colours the fill: the image on the fill rectangle, or the fill image.
        void SetFillColor(Platform::Color colour);
        // Stops the running tween, then tweens from start to end over the
        // seconds after the delay (easing out), the callback at the end.
        void TweenToProgress(float start, float end, float seconds, float delay = 0, Platform::Action callback = {});
        // From the current progress.
        void TweenToProgress(float end, float seconds, float delay = 0, Platform::Action callback = {});
        void StopTween();

        // The label callers fill.
        Platform::UI::Label* Text() const { return m_text.Get(); }

        // What the template sets, before the component wakes.
        ProgressStyle m_progressStyle = ProgressStyle::Rect;
        FillStyle m_fillStyle = FillStyle::Horizontal;
        Platform::Handle<Platform::UI::RectTransform> m_fillRect;
        Platform::Handle<Platform::UI::Image> m_fillImage;
        bool m_overrideColour = true;
        Platform::Color m_fillerColour = Platform::Color::White();
        // Left white, it takes the filler colour when the bar wakes.
        Platform::Color m_completeColour = Platform::Color::White();
        Platform::Handle<Platform::UI::Label> m_text;
        void PresetProgress(float progress) { m_progress = progress; }

    protected:
        void Awake() override;
        void OnDestroy() override;

    private:
        float m_progress = 0;
        Platform::Tween m_tween;
    };
}
