/*
 * Declares a bubble driven by two animator triggers and one pending timer. The animator and the
 * icon are set from outside before ShowBubble is of use; either may be missing, and its step is
 * then skipped.
 */
#pragma once

#include "platform/anim/Animator.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <memory>

namespace Platform
{
    class Animator;
    class Sprite;
    class SpriteRenderer;
}

namespace Murro
{
    // The bubble over a visitor: a smiley for 3 s; a new one within that
    // time starts the 3 s again.
    class SpeechBubbleView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(SpeechBubbleView, "Murro.SpeechBubbleView")

        static constexpr const char* k_triggerPresent = "Present";
        static constexpr const char* k_triggerDismiss = "Dismiss";
        static constexpr float k_bubbleTimer = 3.0f;

        void ShowBubble(std::shared_ptr<Platform::Sprite> sprite);
        // Turns false when the dismiss trigger is fired, so a closing animation may still be
        // playing at that moment.
        bool Showing() const { return m_showing; }

        void SetAnimator(Platform::Animator* animator) { m_animator = animator; }
        void SetSpeechIcon(Platform::SpriteRenderer* icon) { m_speechIcon = icon; }
        Platform::SpriteRenderer* SpeechIcon() const { return m_speechIcon.Get(); }

    protected:
        void OnDestroy() override;

    private:
        Platform::Handle<Platform::Animator> m_animator;
        Platform::Handle<Platform::SpriteRenderer> m_speechIcon;
        // The one pending dismissal; replaced at each ShowBubble and stopped on destruction.
        Platform::RoutineHandle m_dismiss;
        bool m_showing = false;
    };
}
