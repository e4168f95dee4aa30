#pragma once

#include "framework/util/TweenUtils.h"
#include "game/model/GameTransactionService.h"
#include "platform/core/DateTime.h"
#include "platform/engine/Tween.h"

#include <memory>

namespace Murro
{
    // The bar animation of a paid skip, shared by the breeding hut and the
    // incubator: from the progress shown when the skip is answered to the
    // share of the whole wait done once the skipped time is off what was
    // left. The animation holds its owner weakly: an owner disposed
    // meanwhile is left alone.
    struct SkipAnimation
    {
        float m_start = 0.0f;
        double m_totalSeconds = 0.0;
        float m_target = 1.0f;

        // Read from the wait's model before the skipped time comes off its record.
        template <class Model>
        static SkipAnimation Of(const Model& model, Platform::TimeSpan timeLeft, Platform::TimeSpan skipped)
        {
            const double total = (model.m_endDate - model.m_startDate).TotalSeconds();
            return SkipAnimation{model.GetProgress(), total, Target(total, timeLeft, skipped)};
        }

        // Between 0 and 1; a wait of no length is done.
        static float Target(double totalSeconds, Platform::TimeSpan timeLeft, Platform::TimeSpan skipped);

        // Stops the tween running and plays this one over the seconds given:
        // each step calls show(owner, progress, time left at that progress),
        // the end calls done(owner).
        template <class Owner, class Show, class Done>
        void Play(Platform::Tween& tween, float seconds, std::weak_ptr<Owner> weak, Show show, Done done) const
        {
            CoreFramework::TweenUtils::Stop(tween, false);
            const double total = m_totalSeconds;
            tween = Platform::Tweens::FromTo<float>(m_start, m_target, seconds, [weak, total, show](float value) {
                        std::shared_ptr<Owner> self = weak.lock();
                        if (!self || self->IsDisposed()) return;
                        show(*self, value, Platform::TimeSpan::FromSeconds(total - total * value));
                    })
                        .OnComplete([weak, done] {
                            std::shared_ptr<Owner> self = weak.lock();
                            if (!self || self->IsDisposed()) return;
                            done(*self);
                        });
        }
    };

    // The paid skip of a wait, shared by the breeding hut, the incubator and
    // the enclosure card: the owner's timer pauses while the question is open
    // (a second tap meanwhile asks nothing), the answer goes to the owner
    // while it lives, and without it kept(skipped) puts what was paid for on
    // the saved record.
    template <class Owner, class Answered, class Kept>
    void AskToSkipTime(GameTransactionService& transactions, bool& timerPaused, Platform::TimeSpan timeLeft, std::weak_ptr<Owner> weak,
                       Answered answered, Kept kept)
    {
        if (timerPaused) return;
        timerPaused = true;
        transactions.TrySkipTime(timeLeft, [weak, timeLeft, answered, kept](Platform::TimeSpan skipped) {
            if (std::shared_ptr<Owner> self = weak.lock(); self && !self->IsDisposed()) return answered(*self, timeLeft, skipped);
            if (skipped > Platform::TimeSpan::Zero()) kept(skipped);
        });
    }
}
