#include "game/world/enclosure/SkipAnimation.h"

#include <gtest/gtest.h>

using namespace Murro;
using Platform::TimeSpan;

// Where a paid skip lands the bar: the share of the whole wait done once the
// skipped time is off what was left, kept between empty and full.
TEST(SkipAnimationTest, TargetIsTheShareOfTheWaitDoneAfterTheSkip)
{
    struct Case
    {
        const char* name;
        double total;
        double left;
        double skipped;
        float target;
    };
    const Case cases[] = {
        {"part of the time left", 100, 60, 30, 0.7f},
        {"the whole time left", 100, 60, 60, 1.0f},
        {"more than was left", 100, 60, 90, 1.0f},
        {"a wait of no length", 0, 0, 10, 1.0f},
        {"a clock set back past the start", 100, 150, 10, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(SkipAnimation::Target(c.total, TimeSpan::FromSeconds(c.left), TimeSpan::FromSeconds(c.skipped)), c.target, 1e-5f);
    }
}
