/*
 * Runs tweens: moves values, delays and whole sequences through time and reports progress by
 * callbacks. A new tween is queued in the runner's pending list; Update moves it to the active
 * list, and Advance spends its delay and hands the new position to GoTo, which draws through
 * Render and Apply and then calls back. A sequence takes its tweens away from the runner and
 * drives them itself through Seek. Handles share the core with the runner, and the killed flag is
 * what stops it; the lists are tidied at the end of Update.
 */
#include "platform/engine/Tween.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Object.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <vector>

namespace Platform
{
    namespace Detail
    {
        namespace
        {
            // Read when a core is constructed, so a change affects tweens made afterwards and not
            // those already running.
            Ease s_defaultEase = Ease::OutQuad;

            // Runs a user callback so that an exception is logged and goes no further; the step
            // that called it carries on as if it had returned. An empty callback is skipped.
            void Guarded(const Action& callback, const char* what)
            {
                if (!callback) return;
                try
                {
                    callback();
                }
                catch (const std::exception& e)
                {
                    Log::Error(std::string("Tween ") + what + " callback failed: " + e.what());
                }
                catch (...)
                {
                    Log::Error(std::string("Tween ") + what + " callback failed");
                }
            }
        }

        // One tween's settings and progress. The runner owns the root tweens;
        // a sequence owns the tweens laid out on it.
        class TweenCore
        {
        public:
            virtual ~TweenCore() = default;

            // settings
            double duration = 0;
            double delay = 0;
            int loops = 1;
            LoopType loopType = LoopType::Restart;
            Ease ease = s_defaultEase;
            bool unscaled = false;
            // Needed beside the weak pointer, because an empty pointer alone can't tell a tween
            // that never had a target from one whose target is gone.
            bool hasTarget = false;
            std::weak_ptr<Object::Token> target;
            Action onStart, onUpdate, onStepComplete, onComplete, onKill;

            // progress
            bool killed = false;
            bool paused = false;
            // Set by the first step that gets past the delay, or by Complete; from then on a
            // sequence's timeline can't be edited.
            bool started = false;
            bool complete = false;
            // Set by SequenceCore::Add and not cleared again: the runner then skips and drops the
            // tween, and the sequence drives it.
            bool nested = false;
            double delayElapsed = 0;
            double position = 0; // seconds since the delay ended, over every loop

            double Full() const
            {
                // Infinity makes the p >= full test in GoTo fail for a finite position, so an
                // endless tween doesn't complete by itself.
                if (loops < 0) return std::numeric_limits<double>::infinity();
                return duration * loops;
            }
            // Delay included; a nested tween plays one loop of an endless setting.
            double NestedLength() const { return delay + (loops < 0 ? duration : Full()); }

            // The target counts as gone when nothing holds its token any more, or when the token
            // is still held but marked destroyed.
            bool TargetGone() const
            {
                if (!hasTarget) return false;
                auto token = target.lock();
                return !token || token->destroyed;
            }

            // Counts the loops finished at position p, capped at the loop count. With 3 loops of 1
            // second, p = 2.5 gives 2 and p = 3 gives 3.
            int LoopsDone(double p) const
            {
                // A zero-length tween has no duration to divide by, so it counts no loops before
                // its start and all of them after it.
                if (duration <= 0) return p >= 0 && started ? std::max(loops, 1) : 0;
                // The small addition absorbs rounding, so a quotient of 2.9999999999 counts as 3
                // finished loops rather than 2.
                double n = std::floor(p / duration + 1e-9);
                if (loops >= 0) n = std::min(n, static_cast<double>(loops));
                return static_cast<int>(n);
            }

            // Root tweens: one frame's seconds.
            void Advance(double dt)
            {
                if (killed || paused) return;
                if (TargetGone())
                {
                    Die();
                    return;
                }
                if (delayElapsed < delay)
                {
                    delayElapsed += dt;
                    if (delayElapsed < delay) return;
                    // The part of the frame left after the delay goes into the tween: with a delay
                    // of 0.5, 0.4 already waited and a frame of 0.25, it moves by 0.15.
                    dt = delayElapsed - delay;
                    delayElapsed = delay;
                }
                GoTo(position + dt);
            }

            // Nested tweens: the time since the tween's own place on the
            // parent's timeline (its delay included).
            void Seek(double time)
            {
                if (killed) return;
                if (TargetGone())
                {
                    Die();
                    return;
                }
                double p = time - delay;
                if (p < 0)
                {
                    // Not started means the delay is still running; a tween that had started and
                    // was moved back into its delay is held at position 0.
                    if (!started) return;
                    p = 0;
                }
                // An endless tween gets one loop as its full length here, so that it can complete
                // on the parent's timeline.
                double full = loops < 0 ? duration : Full();
                GoTo(std::min(p, full), full);
            }

            void GoTo(double p) { GoTo(p, Full()); }

            // Moves the tween to p, at most full, and calls back in a fixed order: start, update,
            // one step for each newly finished loop, completion. A callback may kill the tween,
            // hence the repeated checks of killed.
            void GoTo(double p, double full)
            {
                // Taken before started is set, because a zero-length tween counts its loops by
                // that flag; taken later, its step callbacks would be lost.
                int before = LoopsDone(position);
                if (!started)
                {
                    started = true;
                    Startup();
                    Guarded(onStart, "start");
                    if (killed) return;
                }
                if (p >= full) p = full;
                position = p;
                Render(p, full);
                Guarded(onUpdate, "update");
                if (killed) return;
                int after = LoopsDone(p);
                // A long frame can finish several loops: with 3 loops of 0.5 seconds, going from
                // 0.4 to 1.2 moves the count from 0 to 2 and calls twice. Moving backwards makes
                // after no larger than before, so nothing is called.
                for (int i = before; i < after && !killed; ++i) Guarded(onStepComplete, "step");
                if (killed) return;
                if (p >= full)
                {
                    if (!complete)
                    {
                        complete = true;
                        Guarded(onComplete, "completion");
                        // A nested tween stays alive after completing, since its sequence may
                        // rewind it and play it again.
                        if (!nested) Kill();
                    }
                }
                else
                {
                    // A sequence running backwards pulls a finished tween away from its end;
                    // clearing the flag lets it complete again.
                    complete = false;
                }
            }

            // Splits the position into a loop index and the time inside that loop. The exact end
            // is a case of its own: with 3 loops of 2 seconds, p = 6 would divide into loop 3 at
            // time 0 and show a start value, so it is taken as loop 2 at time 2.
            void Render(double p, double full)
            {
                int loopIndex = 0;
                double t = duration;
                if (duration > 0 && p < full)
                {
                    loopIndex = static_cast<int>(std::floor(p / duration));
                    t = p - loopIndex * duration;
                }
                else if (duration > 0)
                {
                    // An endless tween gets here when it is nested and full is one loop; p /
                    // duration is then 1 and the index 0.
                    loopIndex = loops < 0 ? static_cast<int>(std::floor(p / duration)) - 1 : loops - 1;
                    loopIndex = std::max(loopIndex, 0);
                }
                else
                {
                    loopIndex = std::max(loops, 1) - 1;
                }
                RenderLoop(loopIndex, t);
            }

            void RenderLoop(int loopIndex, double t)
            {
                // Odd loops run backwards, so two yoyo loops of 2 seconds end in loop 1 at time 2
                // - 2 = 0, back on the start value.
                bool backwards = loopType == LoopType::Yoyo && (loopIndex % 2) == 1;
                Apply(backwards ? duration - t : t, loopIndex);
            }

            void Complete()
            {
                // The position of a nested tween belongs to its sequence, so it can't be completed
                // on its own.
                if (killed || nested) return;
                if (loops < 0)
                {
                    // An endless tween ends the loop it is in.
                    if (!started)
                    {
                        started = true;
                        Startup();
                        Guarded(onStart, "start");
                        if (killed) return;
                    }
                    // The loop under way is drawn at its end: at position 5 with a duration of 2,
                    // that is loop 2 at time 2.
                    int loopIndex = duration > 0 ? static_cast<int>(std::floor(position / duration)) : 0;
                    RenderLoop(loopIndex, duration);
                    Guarded(onUpdate, "update");
                    if (killed) return;
                    Guarded(onStepComplete, "step");
                    if (killed) return;
                    complete = true;
                    Guarded(onComplete, "completion");
                    Kill();
                    return;
                }
                delayElapsed = delay;
                // GoTo reaches its completion branch from here, which also kills the tween, so no
                // Kill call follows.
                GoTo(Full());
            }

            void Kill()
            {
                if (killed) return;
                // The flag is set before the callback, so a Kill from inside onKill returns at
                // once instead of recursing.
                killed = true;
                Guarded(onKill, "kill");
                Killed();
            }

            // Killed by its target's destruction: nothing more is called.
            void Die()
            {
                killed = true;
                Killed();
            }

            // Breaks the reference cycles a callback holding its own handle makes.
            virtual void Release()
            {
                onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
            }

        protected:
            virtual void Startup() {}
            // `t` is the time within the loop after the back-and-forth mapping.
            virtual void Apply(double t, int loopIndex) = 0;
            virtual void Killed() {}
        };

        // k is not limited to 0..1 here: Offset passes whole loop numbers and so reaches past b.
        template <class T>
        T Blend(const T& a, const T& b, float k)
        {
            return a + (b - a) * k;
        }

        template <>
        int Blend<int>(const int& a, const int& b, float k)
        {
            // Doubles keep b - a from overflowing int when the ends are far apart, and lround goes
            // to the nearest whole number: 0 to 5 at k = 0.5 gives 2.5 and so 3.
            return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * k));
        }

        template <>
        Color Blend<Color>(const Color& a, const Color& b, float k)
        {
            return Color::Lerp(a, b, k);
        }

        // Repeats the step from start to end over a number of loops. For floats from 2 to 5, 2
        // loops give 2 + 3 * 2 = 8, so loop index 2 of an incremental tween runs from 8 to 11.
        template <class T>
        T Offset(const T& start, const T& end, int loops)
        {
            return Blend(start, end, static_cast<float>(loops));
        }

        template <class T>
        class ValueCore final : public TweenCore
        {
        public:
            std::function<T()> getter;
            std::function<void(T)> setter;
            T start{};
            T end{};
            bool fixedStart = false;

        protected:
            void Startup() override
            {
                // Read on the first step and not at creation, so a tween that waits for a delay or
                // its turn in a sequence starts from the value as it is then. FromTo sets
                // fixedStart to keep its own start.
                if (!fixedStart && getter) start = getter();
            }

            void Apply(double t, int loopIndex) override
            {
                if (!setter) return;
                // A zero-length tween has no fraction to ease, so it lands on the end value at
                // once.
                float k = duration > 0 ? Easing::Evaluate(ease, static_cast<float>(t / duration)) : 1.0f;
                if (loopType == LoopType::Incremental && loopIndex > 0)
                {
                    // Each loop starts where the previous one ended.
                    T from = Offset(start, end, loopIndex);
                    T to = Offset(start, end, loopIndex + 1);
                    setter(Blend(from, to, k));
                }
                else
                {
                    setter(Blend(start, end, k));
                }
            }
        };

        // Draws nothing: the base class's clock and callbacks do the work, and DelayedCall uses
        // them to fire onComplete after the duration.
        class DelayCore final : public TweenCore
        {
        protected:
            void Apply(double, int) override {}
        };

        // Plays other tweens and callbacks along one timeline. Apply turns a change of loop into
        // finishing and rewinding, Drive orders the callbacks against the tweens, and StepItems
        // places the tweens at their local times. They share m_last, which tells how far the
        // current pass has got and so which way it is moving.
        class SequenceCore final : public TweenCore
        {
        public:
            struct Item
            {
                double at;
                std::shared_ptr<TweenCore> tween;
            };
            struct Mark
            {
                double at;
                Action callback;
            };

            std::vector<Item> items;
            std::vector<Mark> marks;
            // Start of the tween added last, which Join reuses.
            double lastInsert = 0;

            // Takes the tween over from the runner and stretches the timeline to hold it. On an
            // empty sequence, appending 2 seconds starts at 0 and makes the duration 2; joining 3
            // seconds also starts at 0 and makes it 3, where the next Append begins.
            void Add(double at, const std::shared_ptr<TweenCore>& tween)
            {
                // A sequence holding itself would be a reference cycle and would drive itself
                // without end.
                if (!tween || tween.get() == this) return;
                if (tween->nested || tween->killed)
                {
                    Log::Warning("A tween already in a sequence or killed cannot be added to a sequence");
                    return;
                }
                if (tween->loops < 0) Log::Warning("An endless tween plays one loop inside a sequence");
                // The runner's lists may still hold the tween; this flag makes Update skip and
                // drop it, while items keeps it alive.
                tween->nested = true;
                tween->paused = false;
                at = std::max(at, 0.0);
                items.push_back({at, tween});
                lastInsert = at;
                // The length is measured now, so a delay changed later doesn't move the end of the
                // timeline. A delay of 0.5 and 3 loops of 2 seconds take 6.5.
                duration = std::max(duration, at + tween->NestedLength());
            }

            void AddMark(double at, Action callback)
            {
                // Keeps the marks in ascending time, because Drive walks them front to back and
                // moves m_last along with them.
                auto it = std::upper_bound(marks.begin(), marks.end(), at, [](double a, const Mark& m) { return a < m.at; });
                marks.insert(it, Mark{at, std::move(callback)});
            }

            void Release() override
            {
                TweenCore::Release();
                // The runner releases root tweens, so the nested ones have to be released through
                // their sequence.
                for (auto& item : items) item.tween->Release();
                for (auto& mark : marks) mark.callback = nullptr;
            }

        protected:
            void Apply(double t, int loopIndex) override
            {
                // A changed loop index means the last pass ended between two frames. Before the
                // first pass m_loop is -1 and there is nothing to finish.
                if (loopIndex != m_loop && m_loop >= 0)
                {
                    // Finish the pass that ended, then, when restarting, put
                    // everything back to its start before the new pass.
                    bool wasBackwards = loopType == LoopType::Yoyo && (m_loop % 2) == 1;
                    // If a forward pass of 2 seconds was last seen at 1.9, this plays the final
                    // 0.1, so tweens still reach their ends.
                    Drive(wasBackwards ? 0 : duration);
                    if (loopType != LoopType::Yoyo)
                    {
                        Drive(0, false);
                        // Below zero, so that a callback placed at 0 is due again in the new pass.
                        m_last = -1;
                    }
                }
                m_loop = loopIndex;
                Drive(t);
            }

            void Killed() override
            {
                // Die rather than Kill: the nested tweens end without their own onKill.
                for (auto& item : items) item.tween->Die();
            }

        private:
            // Moves the timeline to t. Going forward it stops at callbacks on the way: from 1.0 to
            // 1.6 with one at 1.5, the tweens go to 1.5, the callback runs, then they go on to
            // 1.6. Going backwards, no sequence callback runs.
            void Drive(double t, bool callbacks = true)
            {
                bool forward = t >= m_last;
                if (callbacks && forward)
                {
                    // Up to each callback's place first, so that what ends
                    // before a callback is reported before it, even in a long frame.
                    for (auto& mark : marks)
                    {
                        if (killed) return;
                        if (mark.at <= m_last || mark.at > t) continue;
                        StepItems(mark.at, true, true);
                        if (killed) return;
                        // Recorded before the call, so that a callback which completes its own
                        // sequence doesn't find this mark due again in the same pass.
                        m_last = mark.at;
                        Guarded(mark.callback, "sequence");
                    }
                }
                if (killed) return;
                StepItems(t, forward, callbacks);
                m_last = t;
            }

            void StepItems(double t, bool forward, bool callbacks)
            {
                auto step = [&](Item& item) {
                    TweenCore& tween = *item.tween;
                    if (tween.killed) return;
                    double local = t - item.at;
                    double length = tween.NestedLength();
                    // Not reached yet: starting it now would read a value tween's getter too
                    // early.
                    if (local < 0 && !tween.started) return;
                    // A long frame may jump past the tween's end; clamping puts it exactly there,
                    // so it still completes.
                    local = std::clamp(local, 0.0, length);
                    // Leave alone what already sits where it is asked to be.
                    if (forward && tween.complete && local >= length) return;
                    // Stepping a resting tween again would repeat its onUpdate and overwrite a
                    // value that another tween on the timeline may be driving by now.
                    if (!forward && tween.started && local <= 0 && tween.position <= 0) return;
                    if (!callbacks)
                    {
                        // A silent rewind: only the values go back.
                        if (!tween.started) return;
                        double p = std::max(local - tween.delay, 0.0);
                        tween.position = p;
                        tween.complete = false;
                        // Render instead of Seek, so this tween's own update, step and completion
                        // callbacks don't run.
                        tween.Render(p, tween.loops < 0 ? tween.duration : tween.Full());
                        // An inner sequence also forgets its progress, so that its next pass
                        // begins like a first one.
                        if (auto* inner = dynamic_cast<SequenceCore*>(&tween)) inner->Rewound();
                        return;
                    }
                    tween.Seek(local);
                };
                // Backwards the list is walked from its end, so where two tweens added one after
                // the other drive the same value, the first one's start is written last and stays.
                if (forward)
                    for (size_t i = 0; i < items.size() && !killed; ++i) step(items[i]);
                else
                    for (size_t i = items.size(); i-- > 0 && !killed;) step(items[i]);
            }

            void Rewound()
            {
                m_last = -1;
                m_loop = -1;
            }

            double m_last = -1; // the timeline position reached last in this loop
            int m_loop = -1;
        };

        namespace
        {
            struct Runner
            {
                std::vector<std::shared_ptr<TweenCore>> active;
                // New tweens wait here, so callbacks can create some without growing the active
                // list while Update steps it.
                std::vector<std::shared_ptr<TweenCore>> pending;
                size_t tweenCapacity = Tweens::k_defaultTweenCapacity;
                size_t sequenceCapacity = Tweens::k_defaultSequenceCapacity;
            };

            // Built on first use, so it is ready even if another static's initialiser makes a
            // tween.
            Runner& R()
            {
                static Runner runner;
                return runner;
            }

            void Enlist(const std::shared_ptr<TweenCore>& core) { R().pending.push_back(core); }
        }
    }

    using Detail::TweenCore;

    // --- handle ---

    template <class Self>
    Self& TweenHandle<Self>::SetEase(Ease ease)
    {
        if (m_core) m_core->ease = ease;
        return Me();
    }

    template <class Self>
    Self& TweenHandle<Self>::SetDelay(float seconds)
    {
        if (m_core) m_core->delay = std::max(0.0f, seconds);
        return Me();
    }

    template <class Self>
    Self& TweenHandle<Self>::SetLoops(int loops, LoopType type)
    {
        // Refused once nested, as the sequence has already laid out its timeline by the old
        // length.
        if (m_core && !m_core->nested)
        {
            // Any negative count becomes -1 and 0 becomes 1, so the stored count is never 0.
            m_core->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
            m_core->loopType = type;
        }
        return Me();
    }

    template <class Self>
    Self& TweenHandle<Self>::SetUnscaled(bool unscaled)
    {
        if (m_core) m_core->unscaled = unscaled;
        return Me();
    }

    template <class Self>
    Self& TweenHandle<Self>::SetTarget(const Object* target)
    {
        if (!m_core) return Me();
        m_core->hasTarget = target != nullptr;
        m_core->target = target ? std::weak_ptr<Object::Token>(target->GetToken()) : std::weak_ptr<Object::Token>();
        return Me();
    }

    template <class Self>
    Self& TweenHandle<Self>::OnStart(Action callback)
    {
        if (m_core) m_core->onStart = std::move(callback);
        return Me();
    }

    template <class Self>
    Self& TweenHandle<Self>::OnUpdate(Action callback)
    {
        if (m_core) m_core->onUpdate = std::move(callback);
        return Me();
    }

    template <class Self>
    Self& TweenHandle<Self>::OnStepComplete(Action callback)
    {
        if (m_core) m_core->onStepComplete = std::move(callback);
        return Me();
    }

    template <class Self>
    Self& TweenHandle<Self>::OnComplete(Action callback)
    {
        if (m_core) m_core->onComplete = std::move(callback);
        return Me();
    }

    template <class Self>
    Self& TweenHandle<Self>::OnKill(Action callback)
    {
        if (m_core) m_core->onKill = std::move(callback);
        return Me();
    }

    template <class Self>
    void TweenHandle<Self>::Kill(bool complete)
    {
        if (!m_core || m_core->killed) return;
        auto keep = m_core; // a callback may drop the last handle
        // For a nested tween the request to complete is ignored and it is just killed.
        if (complete && !keep->nested)
        {
            if (keep->TargetGone())
            {
                keep->Die();
                return;
            }
            keep->Complete();
        }
        // Does nothing when Complete has already killed the tween.
        keep->Kill();
    }

    template <class Self>
    void TweenHandle<Self>::Complete()
    {
        if (!m_core || m_core->killed) return;
        auto keep = m_core;
        if (keep->TargetGone())
        {
            keep->Die();
            return;
        }
        keep->Complete();
    }

    template <class Self>
    void TweenHandle<Self>::Pause()
    {
        // Advance returns early while this is set, so the delay and the position both stand still;
        // Complete and Kill still work.
        if (m_core) m_core->paused = true;
    }

    template <class Self>
    void TweenHandle<Self>::Play()
    {
        if (m_core) m_core->paused = false;
    }

    template <class Self>
    bool TweenHandle<Self>::IsActive() const
    {
        return m_core && !m_core->killed;
    }

    template <class Self>
    bool TweenHandle<Self>::IsPlaying() const
    {
        return IsActive() && !m_core->paused;
    }

    template <class Self>
    bool TweenHandle<Self>::IsComplete() const
    {
        return m_core && m_core->complete;
    }

    template <class Self>
    float TweenHandle<Self>::Duration(bool includeLoops) const
    {
        if (!m_core) return 0;
        return static_cast<float>(includeLoops ? m_core->Full() : m_core->duration);
    }

    template <class Self>
    float TweenHandle<Self>::Elapsed() const
    {
        return m_core ? static_cast<float>(m_core->position) : 0.0f;
    }

    template <class Self>
    int TweenHandle<Self>::CompletedLoops() const
    {
        return m_core ? m_core->LoopsDone(m_core->position) : 0;
    }

    // The member templates are defined in this source file, so other files link against these two
    // instantiations.
    template class TweenHandle<Tween>;
    template class TweenHandle<Sequence>;

    Tween::Tween(const Sequence& sequence) : TweenHandle(sequence.Core()) {}

    // --- sequence ---

    namespace
    {
        // Answers null for an empty, started or killed handle, which makes the timeline methods
        // below do nothing. Refusing a started sequence also keeps them from changing the items
        // and marks while Drive walks them.
        Detail::SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& core)
        {
            return core && !core->started && !core->killed ? dynamic_cast<Detail::SequenceCore*>(core.get()) : nullptr;
        }
    }

    Sequence& Sequence::Append(const Tween& tween)
    {
        if (auto* sequence = AsSequence(m_core)) sequence->Add(sequence->duration, tween.Core());
        return *this;
    }

    Sequence& Sequence::Join(const Tween& tween)
    {
        if (auto* sequence = AsSequence(m_core)) sequence->Add(sequence->lastInsert, tween.Core());
        return *this;
    }

    Sequence& Sequence::Insert(float atSeconds, const Tween& tween)
    {
        if (auto* sequence = AsSequence(m_core)) sequence->Add(atSeconds, tween.Core());
        return *this;
    }

    Sequence& Sequence::AppendInterval(float seconds)
    {
        // Empty time needs no item: the longer duration alone moves the next Append.
        if (auto* sequence = AsSequence(m_core)) sequence->duration += std::max(0.0f, seconds);
        return *this;
    }

    Sequence& Sequence::PrependInterval(float seconds)
    {
        auto* sequence = AsSequence(m_core);
        if (!sequence || seconds <= 0) return *this;
        for (auto& item : sequence->items) item.at += seconds;
        for (auto& mark : sequence->marks) mark.at += seconds;
        // Shifted with the items, so that a following Join still lines up with its tween.
        sequence->lastInsert += seconds;
        sequence->duration += seconds;
        return *this;
    }

    Sequence& Sequence::AppendCallback(Action callback)
    {
        // Placed at the current end without lengthening the timeline, so the next Append starts at
        // the same moment.
        if (auto* sequence = AsSequence(m_core)) sequence->AddMark(sequence->duration, std::move(callback));
        return *this;
    }

    Sequence& Sequence::InsertCallback(float atSeconds, Action callback)
    {
        if (auto* sequence = AsSequence(m_core))
        {
            double at = std::max(0.0f, atSeconds);
            sequence->AddMark(at, std::move(callback));
            // The timeline isn't driven past its duration, so it is stretched to reach a callback
            // placed later.
            sequence->duration = std::max(sequence->duration, at);
        }
        return *this;
    }

    // --- runner ---

    template <class T>
    Tween Tweens::To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
                     T end, float duration)
    {
        auto core = std::make_shared<Detail::ValueCore<T>>();
        core->getter = std::move(getter);
        core->setter = std::move(setter);
        core->end = end;
        core->duration = std::max(0.0f, duration);
        Detail::Enlist(core);
        return Tween(core);
    }

    template <class T>
    Tween Tweens::FromTo(T start, T end, float duration, std::type_identity_t<std::function<void(T)>> setter)
    {
        auto core = std::make_shared<Detail::ValueCore<T>>();
        core->setter = std::move(setter);
        core->start = start;
        core->end = end;
        core->fixedStart = true;
        core->duration = std::max(0.0f, duration);
        Detail::Enlist(core);
        return Tween(core);
    }

// Instantiates To and FromTo for one value type. A type not listed below would fail to link,
// because the template bodies are in this source file.
#define PLATFORM_TWEEN_VALUE(T)                                                                                               \
    template Tween Tweens::To<T>(std::type_identity_t<std::function<T()>>, std::type_identity_t<std::function<void(T)>>, T, \
                                 float);                                                                                      \
    template Tween Tweens::FromTo<T>(T, T, float, std::type_identity_t<std::function<void(T)>>);

    PLATFORM_TWEEN_VALUE(float)
    PLATFORM_TWEEN_VALUE(int)
    PLATFORM_TWEEN_VALUE(Color)
    PLATFORM_TWEEN_VALUE(Vector2)
    PLATFORM_TWEEN_VALUE(Vector3)
#undef PLATFORM_TWEEN_VALUE

    Tween Tweens::DelayedCall(float seconds, Action callback)
    {
        auto core = std::make_shared<Detail::DelayCore>();
        core->duration = std::max(0.0f, seconds);
        // The callback takes the onComplete slot, so calling OnComplete on the returned handle
        // replaces it.
        core->onComplete = std::move(callback);
        core->ease = Ease::Linear;
        Detail::Enlist(core);
        return Tween(core);
    }

    Sequence Tweens::CreateSequence()
    {
        auto core = std::make_shared<Detail::SequenceCore>();
        core->ease = Ease::Linear;
        // Enlisted while still empty, so the timeline has to be laid out before the first step;
        // AsSequence refuses edits from then on.
        Detail::Enlist(core);
        return Sequence(core);
    }

    namespace
    {
        // Visits the live root tweens of both lists. It walks a copy because f may run callbacks
        // that create tweens and grow the lists, and it tests killed at each visit because such a
        // callback may kill a later one.
        template <class F>
        void ForEachRoot(F&& f)
        {
            auto& r = Detail::R();
            std::vector<std::shared_ptr<TweenCore>> snapshot = r.active;
            snapshot.insert(snapshot.end(), r.pending.begin(), r.pending.end());
            for (auto& core : snapshot)
                if (!core->killed && !core->nested) f(core);
        }

        // Compares tokens rather than object addresses; an expired token matches nothing, and
        // neither does a null target.
        bool AimsAt(const TweenCore& core, const Object* target)
        {
            if (!core.hasTarget || !target) return false;
            auto token = core.target.lock();
            return token && token == target->GetToken();
        }
    }

    int Tweens::Kill(const Object* target, bool complete)
    {
        int count = 0;
        ForEachRoot([&](const std::shared_ptr<TweenCore>& core) {
            if (!AimsAt(*core, target)) return;
            ++count;
            Tween(core).Kill(complete);
        });
        return count;
    }

    bool Tweens::IsTweening(const Object* target)
    {
        bool found = false;
        ForEachRoot([&](const std::shared_ptr<TweenCore>& core) { found = found || AimsAt(*core, target); });
        return found;
    }

    size_t Tweens::ActiveCount()
    {
        size_t count = 0;
        ForEachRoot([&](const std::shared_ptr<TweenCore>&) { ++count; });
        return count;
    }

    Ease Tweens::DefaultEase() { return Detail::s_defaultEase; }
    void Tweens::SetDefaultEase(Ease ease) { Detail::s_defaultEase = ease; }

    void Tweens::SetCapacity(size_t tweens, size_t sequences)
    {
        auto& r = Detail::R();
        r.tweenCapacity = tweens;
        r.sequenceCapacity = sequences;
        // Tweens made in one frame wait in `pending` until the next, so both lists may hold them all.
        r.active.reserve(tweens + sequences);
        // Reserving doesn't shrink a vector, so a smaller capacity set later gives no memory back.
        r.pending.reserve(tweens + sequences);
    }

    size_t Tweens::TweenCapacity() { return Detail::R().tweenCapacity; }
    size_t Tweens::SequenceCapacity() { return Detail::R().sequenceCapacity; }

    void Tweens::Update()
    {
        auto& r = Detail::R();
        // Done before stepping, so tweens made since the last Update get their first step in this
        // one.
        r.active.insert(r.active.end(), r.pending.begin(), r.pending.end());
        r.pending.clear();
        double scaled = Time::DeltaTime();
        double unscaled = Time::UnscaledDeltaTime();
        // Indexes, not iterators: tweens made by callbacks land in `pending`.
        size_t count = r.active.size();
        for (size_t i = 0; i < count; ++i)
        {
            std::shared_ptr<TweenCore> core = r.active[i];
            if (core->killed || core->nested) continue;
            try
            {
                // Errors in callbacks are caught in Guarded, but an exception from a getter or
                // setter arrives here; that tween is stopped and the loop goes on to the others.
                core->Advance(core->unscaled ? unscaled : scaled);
            }
            catch (const std::exception& e)
            {
                Log::Error(std::string("A tween failed and was stopped: ") + e.what());
                core->Die();
            }
            catch (...)
            {
                Log::Error("A tween failed and was stopped");
                core->Die();
            }
        }
        std::vector<std::shared_ptr<TweenCore>> dropped;
        std::erase_if(r.active, [&](const std::shared_ptr<TweenCore>& core) {
            if (!core->killed && !core->nested) return false;
            // Nested cores leave the list without Release, which would clear callbacks their
            // sequence still has to run.
            if (!core->nested) dropped.push_back(core);
            return true;
        });
        // Left until the list is settled, because clearing a callback destroys what it captured,
        // and such destructors can run other code.
        for (auto& core : dropped) core->Release();
    }

    void Tweens::Clear()
    {
        auto& r = Detail::R();
        std::vector<std::shared_ptr<TweenCore>> all = std::move(r.active);
        all.insert(all.end(), r.pending.begin(), r.pending.end());
        // A moved-from vector has no promised content, so it is emptied explicitly.
        r.active.clear();
        r.pending.clear();
        for (auto& core : all)
        {
            // Nested tweens are reached through their sequence, whose Die and Release pass on to
            // its items.
            if (core->nested) continue;
            core->Die();
            core->Release();
        }
        Detail::s_defaultEase = Ease::OutQuad;
        r.tweenCapacity = k_defaultTweenCapacity;
        r.sequenceCapacity = k_defaultSequenceCapacity;
    }
}
