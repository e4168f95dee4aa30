/*
 * Keeps a chain of scale pulses going on its object. Awake notes the resting scale and schedules
 * the first pulse; each sequence then waits, raises OnPulseStart, plays its steps, and on
 * completion raises OnPulseEnd and schedules the next. StopPulse breaks the chain until
 * SchedulePulse is called again.
 */
#include "game/world/park/AttractView.h"

#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/TweenShortcuts.h"

namespace Murro
{
    void AttractView::Awake()
    {
        const float x = GetGameObject().GetTransform().LocalScale().x;
        // A zero scale is not taken as the base, since every step is multiplied by it and the
        // object would stay invisible.
        if (x != 0.0f) m_baseScale = x;
        SchedulePulse();
    }

    void AttractView::OnDestroy() { StopPulse(); }

    void AttractView::SchedulePulse()
    {
        StopPulse();
        Platform::Transform& transform = GetGameObject().GetTransform();
        Platform::Handle<AttractView> self(this);
        m_pulseSequence = Platform::Tweens::CreateSequence();
        m_pulseSequence.AppendInterval(Platform::Random::Range(k_pulseMin, k_pulseMax));
        m_pulseSequence.AppendCallback([self] {
            if (AttractView* live = self.Get()) live->OnPulseStart.Invoke();
        });
        for (const ScaleStep& step : k_scaleSequence)
            m_pulseSequence.Append(Platform::TweenShortcuts::Scale(transform, step.scale * m_baseScale, step.duration));
        m_pulseSequence.OnComplete([self] {
            AttractView* live = self.Get();
            if (!live) return;
            live->OnPulseEnd.Invoke();
            // The handle is asked again because a listener of OnPulseEnd may have destroyed this
            // view.
            if (self.Get()) self.Get()->SchedulePulse();
        });
        m_pulseSequence.SetTarget(&GetGameObject());
    }

    void AttractView::StopPulse()
    {
        if (m_pulseSequence) m_pulseSequence.Kill(false);
        m_pulseSequence = {};
    }
}
