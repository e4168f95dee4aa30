/*
 * Checks easing curves against known points, then drives tweens and sequences through simulated
 * frames. A test builds a tween from a getter and setter or from fixed ends, advances the
 * fixture's clock, and compares the value, the callback counts and the handle's state. Most
 * expectations are plain proportions, because the shared helper makes linear tweens on one member
 * value. Tweens live in a static registry, so handles, targets and registry-wide calls all act on
 * the same set.
 */
#include "platform/core/Time.h"
#include "platform/engine/Ease.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Platform;

namespace
{
    // Pass multiples of 0.1 to Seconds: it rounds to whole frames, so 0.25 would run lround(2.5) =
    // 3 frames, or 0.3 s.
    class TweenTest : public Testing::EngineFixture
    {
    protected:
        // Frames of 0.1 s keep the arithmetic in the expectations plain.
        void Seconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 10)), 0.1f); }

        float m_value = 0;
        // Builds a linear tween of m_value, so a run from 0 to 10 over 1 s reads 3 after 0.3 s.
        // The start comes from the getter rather than an argument, so set m_value before the tween
        // begins. The returned handle takes further settings by chaining.
        Tween FloatTo(float end, float duration)
        {
            return Tweens::To<float>([this] { return m_value; }, [this](float v) { m_value = v; }, end, duration)
                .SetEase(Ease::Linear);
        }
    };
}

TEST(EasingTest, CurvesMatchTheirTable)
{
    struct Case
    {
        Ease ease;
        float t;
        float expected;
    };
    // The numbers follow from the curve formulas. InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375,
    // InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and InBounce at 0.5 mirrors OutBounce: 1 -
    // 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f},  {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 1.0f / 3, 1 - std::cos(Mathf::k_pi / 6)},                  {Ease::OutSine, 1.0f / 3, 0.5f},
        {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InExpo, 0.5f, 1.0f / 32},    {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
        {Ease::InCirc, 0.6f, 0.2f},          {Ease::OutCirc, 0.4f, 0.8f},        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},   {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;

    // Walks the enum by number, so it relies on the curves lying without gaps between Linear and
    // InOutBounce. A curve added outside that range would not be covered here.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e)
    {
        EXPECT_NEAR(Easing::Evaluate(static_cast<Ease>(e), 0), 0, 1e-5f) << "ease " << e;
        EXPECT_NEAR(Easing::Evaluate(static_cast<Ease>(e), 1), 1, 1e-5f) << "ease " << e;
    }
    // The overshooting curves leave the unit range on the way.
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_GT(Easing::Evaluate(Ease::OutElastic, 0.2f), 1.0f);
}

TEST_F(TweenTest, FloatTweenFollowsTheVirtualClockAndCompletesOnce)
{
    int completions = 0;
    Tween tween = FloatTo(10, 1).OnComplete([&] { ++completions; });
    EXPECT_TRUE(tween.IsPlaying());
    Seconds(0.5f);
    EXPECT_NEAR(m_value, 5, 1e-4f);
    EXPECT_EQ(completions, 0);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(m_value, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(tween.IsComplete());
    // Another second after the end shows that the callback does not run again and that the
    // finished tween has left the registry.
    Seconds(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenTheDelayEnds)
{
    FloatTo(10, 1).SetDelay(0.5f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(m_value, 0);
    m_value = 6; // changed while the tween waits
    // One second has passed in all, 0.5 s of it delay, so the tween is halfway from the changed
    // start: 6 + (10 - 6) * 0.5 = 8.
    Seconds(0.7f);
    EXPECT_NEAR(m_value, 6 + 4 * 0.5f, 1e-4f);
    Seconds(1);
    EXPECT_FLOAT_EQ(m_value, 10);
}

TEST_F(TweenTest, IntAndColourTweensBlendTheirValues)
{
    int count = 0;
    Tweens::To<int>([&] { return count; }, [&](int v) { count = v; }, 7, 1).SetEase(Ease::Linear);
    Color colour = Color::Black();
    Tweens::FromTo(Color(0, 0, 0, 0), Color(1, 0.5f, 0, 1), 1, [&](Color c) { colour = c; }).SetEase(Ease::Linear);
    Seconds(0.5f);
    EXPECT_EQ(count, 4); // 3.5 rounds away from zero
    EXPECT_NEAR(colour.r, 0.5f, 1e-4f);
    EXPECT_NEAR(colour.g, 0.25f, 1e-4f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-4f);
    Seconds(0.5f);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(colour, Color(1, 0.5f, 0, 1));
}

TEST_F(TweenTest, DefaultEaseAppliesToNewTweens)
{
    // No ease is set here, so the halfway value must match whatever the default curve gives at
    // 0.5.
    Tweens::FromTo(0.0f, 1.0f, 1, [&](float v) { m_value = v; });
    Seconds(0.5f);
    EXPECT_NEAR(m_value, Easing::Evaluate(Tweens::DefaultEase(), 0.5f), 1e-4f);
}

TEST_F(TweenTest, ACapacityIsRoomKeptNotALimitAndTheWorldsEndRestoresTheDefault)
{
    Tweens::SetCapacity(500, 125);
    EXPECT_EQ(Tweens::TweenCapacity(), 500u);
    EXPECT_EQ(Tweens::SequenceCapacity(), 125u);
    // Room for two tweens and one sequence, then five delayed calls and two sequences: all 5 + 2 =
    // 7 callbacks must still run.
    Tweens::SetCapacity(2, 1);
    int completed = 0;
    for (int i = 0; i < 5; ++i) Tweens::DelayedCall(0.5f, [&] { ++completed; });
    Tweens::CreateSequence().AppendInterval(0.25f).AppendCallback([&] { ++completed; });
    Tweens::CreateSequence().AppendInterval(0.25f).AppendCallback([&] { ++completed; });
    Seconds(1);
    EXPECT_EQ(completed, 7) << "more than the room kept still run";
    // Capacity is static state, so clearing also keeps these small numbers from reaching later
    // tests.
    Tweens::Clear();
    EXPECT_EQ(Tweens::TweenCapacity(), Tweens::k_defaultTweenCapacity);
    EXPECT_EQ(Tweens::SequenceCapacity(), Tweens::k_defaultSequenceCapacity);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting)
{
    struct Case
    {
        bool complete;
        float value;
        int completions;
    };
    // Killed at 0.3 s, a plain kill leaves the value at 3 and skips OnComplete. A completing kill
    // jumps to 10 and runs it once. OnKill runs once in both cases.
    for (Case c : {Case{false, 3, 0}, Case{true, 10, 1}})
    {
        m_value = 0;
        int completions = 0, kills = 0;
        Tween tween = FloatTo(10, 1).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
        Seconds(0.3f);
        tween.Kill(c.complete);
        EXPECT_NEAR(m_value, c.value, 1e-4f) << "complete " << c.complete;
        EXPECT_EQ(completions, c.completions) << "complete " << c.complete;
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(tween.IsActive());
        Seconds(1);
        EXPECT_NEAR(m_value, c.value, 1e-4f);
        tween.Kill(true); // a second kill changes nothing
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(kills, 1);
    }
    Tween empty;
    empty.Kill(true); // an empty handle is harmless
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, KillingATweenThatHasNotStartedCompletesItFromItsCurrentValue)
{
    m_value = 4;
    int completions = 0;
    // The five second delay means no frame has run the tween yet. A completing kill must still
    // write the end value and report completion.
    Tween tween = FloatTo(10, 1).SetDelay(5).OnComplete([&] { ++completions; });
    tween.Kill(true);
    EXPECT_FLOAT_EQ(m_value, 10);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenAimedAtADestroyedObjectDoesNothing)
{
    GameObject* object = GameObject::Create("target");
    int completions = 0, kills = 0, updates = 0;
    // The setter counts its calls instead of storing a value, so two frames of 0.1 s give exactly
    // two updates.
    Tween tween = Tweens::To<float>([] { return 0.0f; }, [&](float) { ++updates; }, 1, 1)
                      .SetTarget(object)
                      .OnComplete([&] { ++completions; })
                      .OnKill([&] { ++kills; });
    Seconds(0.2f);
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(Tweens::IsTweening(object));
    // Once the target is gone the tween ends silently: the setter, OnComplete and OnKill all stay
    // uncalled, even when the handle is later killed with completing.
    Object::Destroy(object);
    Seconds(1);
    tween.Kill(true);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 0);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens)
{
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    float other = 0;
    FloatTo(10, 1).SetTarget(a);
    Tween kept = Tweens::FromTo(0.0f, 1.0f, 1, [&](float v) { other = v; }).SetTarget(b);
    Seconds(0.1f);
    // The result is the number of tweens killed. Completing is asked for, so m_value jumps to 10
    // while the tween aimed at b stays active.
    EXPECT_EQ(Tweens::Kill(a, true), 1);
    EXPECT_FLOAT_EQ(m_value, 10);
    EXPECT_TRUE(kept.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(a));
}

TEST_F(TweenTest, TimeScaleSlowsScaledTweensOnly)
{
    float real = 0;
    FloatTo(10, 1);
    Tweens::FromTo(0.0f, 10.0f, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUnscaled();
    Time::SetTimeScale(0.5f);
    // At half speed 0.6 s of real time is 0.3 s of scaled time, giving 3, while the unscaled tween
    // has run the full 0.6 s and reads 6.
    Seconds(0.6f);
    EXPECT_NEAR(m_value, 3, 1e-4f);
    EXPECT_NEAR(real, 6, 1e-4f);
    // A scale of zero freezes the scaled tween at 3; the unscaled one uses the remaining 0.4 s to
    // finish.
    Time::SetTimeScale(0);
    Seconds(0.4f);
    EXPECT_NEAR(m_value, 3, 1e-4f);
    EXPECT_FLOAT_EQ(real, 10);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement)
{
    struct Case
    {
        LoopType type;
        float at1_5; // value after 1.5 s of a 0 -> 10 tween of 1 s
        float atEnd; // after its 3 loops
    };
    // At 1.5 s the second loop is halfway. Restart climbs from 0 again to 5, Yoyo comes back from
    // 10 to 5, and Incremental goes on from 10 to 15. The third Yoyo loop runs forwards, so it
    // ends on 10, and three increments end on 30.
    for (Case c : {Case{LoopType::Restart, 5, 10}, Case{LoopType::Yoyo, 5, 10}, Case{LoopType::Incremental, 15, 30}})
    {
        Tweens::Clear();
        m_value = 0;
        int steps = 0, completions = 0;
        FloatTo(10, 1).SetLoops(3, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completions; });
        Seconds(1.2f);
        Seconds(0.3f);
        EXPECT_NEAR(m_value, c.at1_5, 1e-3f) << "loop type " << static_cast<int>(c.type);
        EXPECT_EQ(steps, 1);
        // This brings the total to 3.2 s, a little past the end at 3 s, so rounding in the summed
        // frame times cannot leave the last loop unfinished.
        Seconds(1.7f);
        EXPECT_NEAR(m_value, c.atEnd, 1e-3f) << "loop type " << static_cast<int>(c.type);
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, EndlessTweenKilledWithCompletingEndsItsLoop)
{
    int completions = 0;
    // A loop count of -1 repeats without end, which is why the total duration is infinite.
    Tween tween = FloatTo(10, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    EXPECT_TRUE(std::isinf(tween.Duration()));
    Seconds(5.5f); // the sixth pass runs backwards
    EXPECT_NEAR(m_value, 5, 1e-3f);
    EXPECT_TRUE(tween.IsActive());
    // An endless tween has no final loop, so completing finishes the pass in progress. That pass
    // runs backwards here and ends on 0, not 10.
    tween.Kill(true);
    EXPECT_NEAR(m_value, 0, 1e-3f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SequencePlaysItsTimelineWithIntervalsCallbacksAndLoops)
{
    std::vector<std::string> calls;
    float second = 0;
    m_value = 0;
    Sequence sequence = Tweens::CreateSequence();
    // One pass of the timeline: the first tween fills 0 to 1 s, the gap lasts to 1.5 s where
    // "mark" fires, and the second tween fills 1.5 to 2.5 s. Join starts its part together with
    // the part appended before it, so "joined" fires at 1.5 + 0.5 = 2 s.
    sequence.Append(FloatTo(10, 1).OnComplete([&] { calls.push_back("first"); }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.push_back("mark"); })
        .Append(Tweens::FromTo(0.0f, 4.0f, 1, [&](float v) { second = v; }).SetEase(Ease::Linear))
        .Join(Tweens::DelayedCall(0.5f, [&] { calls.push_back("joined"); }))
        .SetLoops(2, LoopType::Restart)
        .OnStepComplete([&] { calls.push_back("loop"); })
        .OnComplete([&] { calls.push_back("done"); });
    // The length of a single pass; passing false leaves out the two loops, which would make it 5
    // s.
    EXPECT_FLOAT_EQ(sequence.Duration(false), 2.5f);
    EXPECT_EQ(Tweens::ActiveCount(), 1u); // the parts play inside the sequence only

    Seconds(1.2f);
    EXPECT_FLOAT_EQ(m_value, 10);
    EXPECT_FLOAT_EQ(second, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // The total is now 2 s: the second tween is 0.5 s in, so it reads 2, and the joined call is
    // just due.
    Seconds(0.8f);
    EXPECT_NEAR(second, 2, 1e-3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "mark", "joined"}));
    Seconds(0.7f); // 0.2 s into the second loop: everything starts over
    EXPECT_NEAR(m_value, 2, 1e-3f);
    EXPECT_NEAR(second, 0, 1e-3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "mark", "joined", "loop"}));
    // The total reaches 5 s, the end of the second pass. The last "loop" comes before "done", so
    // step callbacks precede completion.
    Seconds(2.3f);
    EXPECT_FLOAT_EQ(second, 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "mark", "joined", "loop", "first", "mark", "joined", "loop", "done"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, YoyoSequenceReturnsToItsStart)
{
    Sequence sequence = Tweens::CreateSequence();
    // A yoyo loop plays the whole sequence backwards on its second pass: 5 at 1.5 s and 0 at 2 s.
    // The third pass runs forwards again, so the completing kill at 2.5 s ends on 10.
    sequence.Append(FloatTo(10, 1)).SetLoops(-1, LoopType::Yoyo);
    Seconds(1.5f);
    EXPECT_NEAR(m_value, 5, 1e-3f);
    Seconds(0.5f);
    EXPECT_NEAR(m_value, 0, 1e-3f);
    Seconds(0.5f);
    EXPECT_NEAR(m_value, 5, 1e-3f);
    sequence.Kill(true);
    EXPECT_FLOAT_EQ(m_value, 10);
}

TEST_F(TweenTest, SequencePartsAimedAtADestroyedObjectAreSkipped)
{
    GameObject* object = GameObject::Create("target");
    float other = 0;
    bool done = false;
    Sequence sequence = Tweens::CreateSequence();
    sequence.Append(FloatTo(10, 1).SetTarget(object))
        .Join(Tweens::FromTo(0.0f, 1.0f, 1, [&](float v) { other = v; }).SetEase(Ease::Linear))
        .OnComplete([&] { done = true; });
    Seconds(0.5f);
    Object::Destroy(object);
    // The part aimed at the destroyed object stops at its halfway value of 5, but the sequence
    // keeps its timing, moves the joined part to 1 and completes.
    Seconds(1);
    EXPECT_NEAR(m_value, 5, 1e-3f);
    EXPECT_FLOAT_EQ(other, 1);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, CallbacksMayKillTheirTweenOrStartNewOnes)
{
    Tween chained;
    // Declared before it is assigned because the update callback captures the handle by reference
    // and kills the tween through it.
    Tween self;
    self = FloatTo(10, 1).OnUpdate([&] {
        // The kill happens inside the tween's own update, so the registry has to cope with an
        // entry ending while it is being stepped. The value stays near 5.
        if (m_value >= 5) self.Kill();
    });
    // Starts a new tween from inside a callback, adding to the registry during its step. The null
    // callback makes the new call a bare timer.
    Tween first = Tweens::DelayedCall(0.2f, [&] { chained = Tweens::DelayedCall(0.1f, nullptr); });
    Seconds(0.2f);
    ASSERT_TRUE(chained);
    EXPECT_FLOAT_EQ(chained.Elapsed(), 0); // made in the tween phase: steps from the next frame on
    Seconds(0.5f);
    EXPECT_NEAR(m_value, 5, 1e-3f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(chained.IsActive());
}

TEST_F(TweenTest, FailingSetterStopsOnlyItsTween)
{
    FloatTo(10, 1);
    // The exception must be caught and logged by the tween step. If it escaped, it would end the
    // frame and the healthy tween next to it would not reach 5.
    Tween failing = Tweens::FromTo(0.0f, 1.0f, 1, [](float) { throw std::runtime_error("broken"); });
    Seconds(0.5f);
    EXPECT_FALSE(failing.IsActive());
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "broken"));
    EXPECT_NEAR(m_value, 5, 1e-3f);
}

TEST_F(TweenTest, PausedTweenHoldsItsValue)
{
    Tween tween = FloatTo(10, 1);
    Seconds(0.2f);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    // Paused time does not count: 0.2 s before the pause and 0.3 s after it add up to 5, whatever
    // passes in between.
    Seconds(1);
    EXPECT_NEAR(m_value, 2, 1e-3f);
    tween.Play();
    Seconds(0.3f);
    EXPECT_NEAR(m_value, 5, 1e-3f);
}
