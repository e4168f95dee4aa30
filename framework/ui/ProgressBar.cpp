/*
 * Clamps a progress to 0..1 and draws it as an anchor or an image's fill amount, with one colour
 * for partial and one for complete. Tween steps go through SetProgress too, so the stored progress
 * follows the animation. One tween is held at a time: a new one replaces it, and destroying the
 * bar stops it.
 */
#include "framework/ui/ProgressBar.h"

#include "framework/util/TweenUtils.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace CoreFramework
{
    void ProgressBar::Awake()
    {
        // Settled before the first draw, since SetProgress picks between the two colours: a bar
        // preset to 1 needs its final colour here.
        if (m_completeColour == Platform::Color::White()) m_completeColour = m_fillerColour;
        SetProgress(m_progress);
    }

    void ProgressBar::OnDestroy() { StopTween(); }

    void ProgressBar::SetProgress(float progress)
    {
        m_progress = Platform::Mathf::Clamp01(progress);
        if (m_progressStyle == ProgressStyle::Rect)
        {
            if (Platform::UI::RectTransform* fill = m_fillRect.Get())
            {
                Platform::Vector2 max = fill->AnchorMax();
                if (m_fillStyle == FillStyle::Horizontal) max.x = m_progress;
                else max.y = m_progress;
                fill->SetAnchorMax(max);
            }
        }
        else if (Platform::UI::Image* image = m_fillImage.Get())
        {
            image->SetFillAmount(m_progress);
        }
        // Tests the clamped value, so an input of 1.2 counts as complete.
        if (m_overrideColour) SetFillColor(m_progress >= 1 ? m_completeColour : m_fillerColour);
    }

    void ProgressBar::SetFillColor(Platform::Color colour)
    {
        Platform::UI::Image* image = nullptr;
        if (m_progressStyle == ProgressStyle::Rect)
        {
            if (Platform::UI::RectTransform* fill = m_fillRect.Get()) image = fill->GetComponent<Platform::UI::Image>();
        }
        else
        {
            image = m_fillImage.Get();
        }
        if (image) image->SetColor(colour);
    }

    void ProgressBar::TweenToProgress(float start, float end, float seconds, float delay, Platform::Action callback)
    {
        // Two live tweens would both write the progress.
        StopTween();
        // The setter holds a handle, not the raw pointer, so a step arriving after the bar is gone
        // does nothing. Because each step is clamped, a tween from 0 to 2 shows a full bar before
        // its time is up.
        Platform::Handle<ProgressBar> self(this);
        m_tween = Platform::Tweens::FromTo<float>(start, end, seconds,
                                                  [self](float value) {
                                                      if (ProgressBar* bar = self.Get()) bar->SetProgress(Platform::Mathf::Clamp01(value));
                                                  })
                      .SetDelay(delay)
                      .SetEase(Platform::Ease::OutCubic)
                      .SetTarget(this)
                      .OnComplete(std::move(callback));
    }

    void ProgressBar::TweenToProgress(float end, float seconds, float delay, Platform::Action callback)
    {
        TweenToProgress(m_progress, end, seconds, delay, std::move(callback));
    }

    void ProgressBar::StopTween()
    {
        TweenUtils::Stop(m_tween, false);
        m_tween = {};
    }
}
