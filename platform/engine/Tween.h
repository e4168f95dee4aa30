#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Ease.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace Platform
{
    class Object;

    // How a looping tween repeats: from the start again, back and forth, or
    // each loop going on from where the previous one ended (value tweens only;
    // a sequence treats it as a restart).
    enum class LoopType { Restart, Yoyo, Incremental };

    namespace Detail
    {
        class TweenCore;
        class SequenceCore;
    }

    // The part of a tween handle shared by tweens and sequences. A handle is a
    // cheap copy of a shared reference; a default handle is empty, and every
    // call on an empty or finished tween does nothing. The setters chain.
    template <class Self>
    class TweenHandle
    {
    public:
        Self& SetEase(Ease ease);
        Self& SetDelay(float seconds);
        // -1 loops endlessly; 0 is taken as 1.
        Self& SetLoops(int loops, LoopType type = LoopType::Restart);
        // Follows unscaled time instead of the time scale (pause menus, fades
        // that must run while the game is slowed or stopped).
        Self& SetUnscaled(bool unscaled = true);
        // Ties the tween to an object: once the object is destroyed the tween
        // dies without another step and without its callbacks.
        Self& SetTarget(const Object* target);
        Self& OnStart(Action callback);
        Self& OnUpdate(Action callback);
        // After each completed loop.
        Self& OnStepComplete(Action callback);
        Self& OnComplete(Action callback);
        Self& OnKill(Action callback);

        // Stops the tween for good. With `complete` it is first brought to its
        // end so that its completion callbacks run; an endless tween ends its
        // current loop.
        void Kill(bool complete = false);
        // Brings the tween to its end (completion callbacks run) and ends it.
        void Complete();
        void Pause();
        void Play();

        // Not yet killed or completed.
        bool IsActive() const;
        // Active and not paused (a tween waiting for its delay is playing).
        bool IsPlaying() const;
        bool IsComplete() const;
        // The length of one loop, or of all loops (endless: infinity); delays excluded.
        float Duration(bool includeLoops = true) const;
        // Seconds played since the delay ended, over all loops.
        float Elapsed() const;
        int CompletedLoops() const;

        explicit operator bool() const { return m_core != nullptr; }
        bool operator==(const TweenHandle& other) const { return m_core == other.m_core; }
        bool operator==(std::nullptr_t) const { return m_core == nullptr; }

        const std::shared_ptr<Detail::TweenCore>& Core() const { return m_core; }

    protected:
        TweenHandle() = default;
        explicit TweenHandle(std::shared_ptr<Detail::TweenCore> core) : m_core(std::move(core)) {}
        Self& Me() { return static_cast<Self&>(*this); }

        std::shared_ptr<Detail::TweenCore> m_core;
    };

    class Sequence;

    class Tween : public TweenHandle<Tween>
    {
    public:
        Tween() = default;
        Tween(std::nullptr_t) {}
        Tween(const Sequence& sequence);
        explicit Tween(std::shared_ptr<Detail::TweenCore> core) : TweenHandle(std::move(core)) {}
    };

    // Tweens laid out on one timeline and played as one tween. A tween given
    // to a sequence is played by it alone from then on; its own delay counts
    // on the sequence's timeline, and an endless tween plays one loop there.
    class Sequence : public TweenHandle<Sequence>
    {
    public:
        Sequence() = default;
        Sequence(std::nullptr_t) {}
        explicit Sequence(std::shared_ptr<Detail::TweenCore> core) : TweenHandle(std::move(core)) {}

        // At the current end of the timeline.
        Sequence& Append(const Tween& tween);
        // At the start of the tween appended or inserted last (with it).
        Sequence& Join(const Tween& tween);
        Sequence& Insert(float atSeconds, const Tween& tween);
        Sequence& AppendInterval(float seconds);
        // Moves everything on the timeline later by the given seconds.
        Sequence& PrependInterval(float seconds);
        Sequence& AppendCallback(Action callback);
        Sequence& InsertCallback(float atSeconds, Action callback);
    };

    // The tween runner. Tweens are stepped once per frame in the engine's tween
    // phase, after routines and timed callbacks and before the animation
    // update; one made during that phase starts stepping in the next frame.
    class Tweens
    {
    public:
        // Tweens a value from what the getter answers when the tween starts
        // (after its delay) to `end`, calling the setter at every step. The
        // value type is taken from `end`: float, int (rounded), Color,
        // Vector2 or Vector3.
        template <class T>
        static Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
                        T end, float duration);

        // Tweens from a fixed start value to an end value.
        template <class T>
        static Tween FromTo(T start, T end, float duration, std::type_identity_t<std::function<void(T)>> setter);

        // Calls back once the seconds have passed.
        static Tween DelayedCall(float seconds, Action callback);
        static Sequence CreateSequence();

        // Kills every running tween (not those inside sequences) aimed at the
        // object; answers how many.
        static int Kill(const Object* target, bool complete = false);
        static bool IsTweening(const Object* target);
        static size_t ActiveCount();

        static Ease DefaultEase();
        static void SetDefaultEase(Ease ease);

        // Room kept for this many running tweens and sequences, so that a
        // scene that starts many at once does not grow the runner's lists
        // frame after frame; more still run, the lists then grow.
        static constexpr size_t k_defaultTweenCapacity = 200;
        static constexpr size_t k_defaultSequenceCapacity = 50;
        static void SetCapacity(size_t tweens, size_t sequences);
        static size_t TweenCapacity();
        static size_t SequenceCapacity();

        // --- engine ---
        static void Update();
        // Drops every tween without calling anything (the world is going away)
        // and restores the default ease and capacity.
        static void Clear();
    };
}
