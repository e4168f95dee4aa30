/*
 * Runs an endless tween loop through two sequences: one waits out the start delay, the other is
 * the loop itself. Play stops what is running and either rebuilds the loop at once or leaves that
 * to the delay's callback. Both paths end in ResetSequence, which asks the subclass for fresh
 * tweens.
 */
#include "framework/ui/SequenceComponent.h"

#include "framework/ui/RangeComponent.h"
#include "framework/util/TweenUtils.h"

namespace CoreFramework
{
    void SequenceComponent::Start()
    {
        if (!m_playing) return;
        InitialiseInternal();
        // Checked again because the subclass's initialisation may have called Stop.
        if (m_playing) Play();
    }

    void SequenceComponent::Initialise()
    {
        InitialiseInternal();
        if (m_playing) Play();
    }

    void SequenceComponent::Play()
    {
        m_playing = true;
        TweenUtils::Stop(m_sequence, false);
        RangeComponent* startDelay = m_startDelay.Get();
        if (!startDelay)
        {
            ResetSequence();
            return;
        }
        TweenUtils::Stop(m_delaySequence, false);
        // The callback runs after the delay, so it holds a handle and does nothing if the
        // component is gone by then.
        Platform::Handle<SequenceComponent> self(this);
        m_delaySequence = Platform::Tweens::CreateSequence();
        m_delaySequence.AppendInterval(startDelay->GetValue())
            .AppendCallback([self] {
                if (SequenceComponent* component = self.Get()) component->ResetSequence();
            })
            .SetTarget(this);
    }

    void SequenceComponent::Stop(bool complete)
    {
        // A second Stop does nothing, even one that asks for completion.
        if (!m_playing) return;
        m_playing = false;
        TweenUtils::Stop(m_delaySequence, false);
        TweenUtils::Stop(m_sequence, complete);
    }

    void SequenceComponent::TogglePlay()
    {
        if (m_playing) Stop(false);
        else Play();
    }

    void SequenceComponent::Pause() { m_sequence.Pause(); }

    void SequenceComponent::OnEnable() { m_sequence.Play(); }

    void SequenceComponent::OnDisable() { m_sequence.Pause(); }

    void SequenceComponent::OnDestroy()
    {
        TweenUtils::Stop(m_delaySequence, false);
        TweenUtils::Stop(m_sequence, false);
    }

    void SequenceComponent::ResetSequence()
    {
        TweenUtils::Stop(m_sequence, false);
        m_sequence = Platform::Tweens::CreateSequence();
        m_sequence.SetLoops(-1, m_loopType).SetTarget(this);
        // The same pause every loop and every rebuild: the range keeps its first draw.
        if (RangeComponent* loopDelay = m_loopDelay.Get()) m_sequence.AppendInterval(loopDelay->GetValue());
        // The list outlives a rebuild, so without clearing it the previous loop's tweens would be
        // appended again.
        m_tweeners.clear();
        InitialiseTweeners();
        for (const Platform::Tween& tween : m_tweeners) m_sequence.Append(tween);
        m_sequence.Play();
    }
}
