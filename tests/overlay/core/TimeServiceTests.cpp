/*
 * Checks that a chosen speed is kept apart from the pause: a change is announced once and at once,
 * while the engine takes it up only when it is not paused. The fixture records the announced
 * speeds for comparison with the calls made.
 */
#include "overlay/core/TimeService.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

using DazudodarUvevoro::TimeService;
using Platform::Time;

namespace
{
    class TimeServiceTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            m_time.OnTimeScaleChanged.Add([this](float speed) { m_changes.push_back(speed); });
        }

        TimeService m_time;
        std::vector<float> m_changes;
    };

    TEST_F(TimeServiceTest, EachSpeedSetsTheEngineScaleAndTheSameSpeedTwiceRaisesOnce)
    {
        m_time.FastMotion();
        m_time.FastMotion();
        EXPECT_FLOAT_EQ(Time::TimeScale(), TimeService::k_fastScale);
        m_time.SlowMotion();
        EXPECT_FLOAT_EQ(Time::TimeScale(), TimeService::k_slowScale);
        m_time.RegularMotion();
        m_time.RegularMotion();
        EXPECT_FLOAT_EQ(Time::TimeScale(), TimeService::k_regularScale);
        // Five calls leave three entries, because repeating the current speed announces nothing.
        EXPECT_EQ(m_changes, (std::vector<float>{2.0f, 0.1f, 1.0f}));
    }

    TEST_F(TimeServiceTest, ASpeedChosenWhilePausedWaitsForResumeButIsAnnouncedAtOnce)
    {
        m_time.Pause();
        EXPECT_TRUE(m_changes.empty());
        m_time.FastMotion();
        EXPECT_EQ(m_changes, (std::vector<float>{2.0f}));
        EXPECT_FLOAT_EQ(m_time.GetCurrentTimeScale(), TimeService::k_fastScale);

        Step(1, 0.5f);
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f) << "scaled time stays frozen while paused";

        m_time.Resume();
        EXPECT_EQ(m_changes.size(), 1u) << "resuming raises nothing";
        Step(1, 0.5f);
        // The remembered fast speed now applies: 0.5 s of real time at scale 2 gives 1.0 s.
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f);
    }
}
