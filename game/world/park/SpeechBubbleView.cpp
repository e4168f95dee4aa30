/*
 * Runs the bubble from one entry point: ShowBubble swaps the picture, fires the present trigger
 * and leaves a delayed call that fires the dismiss trigger.
 */
#include "game/world/park/SpeechBubbleView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/SpriteRenderer.h"

namespace Murro
{
    void SpeechBubbleView::ShowBubble(std::shared_ptr<Platform::Sprite> sprite)
    {
        // Without this stop the earlier timer would cut the new picture short: shown at 0 s and
        // again at 2 s, the bubble would go at 3 s, not 5 s.
        CoreFramework::RoutineExtension::Stop(m_dismiss);
        if (Platform::SpriteRenderer* icon = m_speechIcon.Get()) icon->SetSprite(std::move(sprite));
        if (Platform::Animator* animator = m_animator.Get()) animator->SetTrigger(k_triggerPresent);
        m_showing = true;
        Platform::Handle<SpeechBubbleView> self(this);
        m_dismiss = CoreFramework::GlobalDirector::WaitFor(k_bubbleTimer, [self] {
            SpeechBubbleView* bubble = self.Get();
            if (!bubble) return;
            if (Platform::Animator* animator = bubble->m_animator.Get()) animator->SetTrigger(k_triggerDismiss);
            bubble->m_showing = false;
        });
    }

    void SpeechBubbleView::OnDestroy() { CoreFramework::RoutineExtension::Stop(m_dismiss); }
}
