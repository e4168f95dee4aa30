#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ease.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <vector>

namespace CoreFramework
{
    class RangeComponent;

    // An endless loop of tweens that a subclass builds (a turn, a pulse),
    // with an optional pause before the first loop and at the start of
    // every loop. It plays when it starts unless the template stops it;
    // disabling pauses the loop and enabling resumes it.
    class SequenceComponent : public Platform::Component
    {
    public:
        PLATFORM_TYPE(SequenceComponent, "CoreFramework.SequenceComponent")

        // The subclass's initialisation, then Play when playing; for a
        // component that started stopped.
        void Initialise();
        // Plays from a new loop, after the start delay when there is one.
        void Play();
        // Only while playing: stops the start delay and the loop, completing
        // the loop's current pass first when asked.
        void Stop(bool complete = false);
        void TogglePlay();
        // Pauses the loop; still counted as playing.
        void Pause();

        bool IsPlaying() const { return m_playing; }
        const Platform::Sequence& Loop() const { return m_sequence; }

        // What the template sets, before the component starts.
        Platform::Ease m_ease = Platform::Ease::Linear;
        bool m_playing = true;
        Platform::LoopType m_loopType = Platform::LoopType::Yoyo;
        Platform::Handle<RangeComponent> m_loopDelay;
        Platform::Handle<RangeComponent> m_startDelay;

    protected:
        void Start() override;
        void OnEnable() override;
        void OnDisable() override;
        void OnDestroy() override;

        // Overridable operations, in this order.
        virtual void InitialiseInternal() {}
        // Adds the tweens of one loop to m_tweeners.
        virtual void InitialiseTweeners() {}

        // Builds the loop anew and plays it.
        void ResetSequence();

        std::vector<Platform::Tween> m_tweeners;
        Platform::Sequence m_sequence;
        Platform::Sequence m_delaySequence;
    };
}
