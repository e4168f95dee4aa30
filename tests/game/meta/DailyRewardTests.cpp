// Whether tomorrow's daily reward pays premium currency, read from the
// progress record's ladder state on the device's calendar.
#include "game/core/GameProgressService.h"
#include "game/meta/DailyRewardService.h"
#include "game/meta/TutorialService.h"
#include "platform/engine/Engine.h"
#include "platform/core/Time.h"
#include "support/DirectorFixture.h"

using namespace Murro;
using CoreFramework::GlobalDirector;

namespace
{
    class DailyRewardTest : public Testing::DirectorFixture
    {
    };
}

TEST_F(DailyRewardTest, TomorrowIsPremiumByTheLadderSlotAfterTheLastClaim)
{
    const Platform::DateTime now(2025, 6, 2, 9, 0, 0);

    struct Case
    {
        const char* name;
        bool tutorialDone;
        int32_t index;
        Platform::DateTime lastClaim;
        bool premium;
    } cases[] = {
        {"while the tutorial runs", false, 0, Platform::DateTime::MinValue(), false},
        {"never claimed: the first reward is slot 5", true, 0, Platform::DateTime::MinValue(), true},
        {"slot 4 claimed today: slot 5 next", true, 5, now.AddHours(-1), true},
        {"slot 5 claimed today: slot 6 next", true, 6, now.AddHours(-8), true},
        {"slot 6 claimed today: food next", true, 7, now.AddHours(-1), false},
        {"slot 3 claimed today: the surprise next", true, 4, now.AddHours(-1), false},
        {"slot 3 claimed yesterday: slot 4 is due, slot 5 next", true, 4, now.AddDays(-1), true},
        {"claimed late yesterday evening", true, 4, Platform::DateTime(2025, 6, 1, 23, 59, 0), true},
        {"a day missed: the ladder starts again", true, 4, now.AddDays(-2), false},
    };
    // The tutorial's end is asked of its service, or read from the record without one.
    for (bool withTutorial : {false, true})
    {
        SCOPED_TRACE(withTutorial ? "with the tutorial service" : "without the tutorial service");
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        Platform::Time::SetNow(now);
        if (withTutorial) StartGlobalDirector<GameProgressService, TutorialService, DailyRewardService>();
        else StartGlobalDirector<GameProgressService, DailyRewardService>();
        auto* progress = GlobalDirector::Service<GameProgressService>();
        auto* daily = GlobalDirector::Service<DailyRewardService>();
        ASSERT_TRUE(progress && daily);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            if (c.tutorialDone) progress->SetTutorialCompleted();
            else progress->ResetTutorial();
            progress->m_dailyRewardIndex = c.index;
            progress->m_dailyRewardDate = c.lastClaim;
            EXPECT_EQ(daily->IsTomorrowPremium(), c.premium);
        }
    }
}
