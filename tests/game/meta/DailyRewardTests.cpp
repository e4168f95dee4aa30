// Whether tomorrow's daily reward pays premium currency, read from the
// progress record's ladder state on the device's calendar.
#include "game/support/ParkFixture.h"

#include "game/core/GameProgressService.h"
#include "game/meta/DailyRewardService.h"
#include "game/meta/DailyRewardView.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/ui/TopPanelView.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UILayer.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"
#include "game/meta/ui/ToastHint.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Label.h"
#include "game/meta/TutorialService.h"
#include "platform/engine/Engine.h"
#include "platform/core/Time.h"
#include "support/DirectorFixture.h"

using namespace Murro;
using CoreFramework::GlobalDirector;

namespace
{
    // Starts no services of its own: the test below starts them itself, once with the tutorial
    // service and once without.
    class DailyRewardTest : public Testing::DirectorFixture
    {
    };

    // Days of play on a park past its tutorial: each day opens the popup,
    // closes it and lets the reward land.
    class DailyRewardDaysTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            CoreFramework::PopupService::ResetStatics();
            DailyRewardView::RegisterTemplate();
            StartRules<DailyRewardService>();
            // The empty record means never claimed, with the ladder at 0. The tutorial is marked
            // completed after the read, since no reward is due while it runs.
            Read("{}");
            m_progress->SetTutorialCompleted();
            m_daily = GlobalDirector::Service<DailyRewardService>();
        }

        // What one call of Play() saw. The lists hold one entry for each of the seven slots, read
        // while the popup was open; they stay empty and current stays -1 when no popup came.
        struct Day
        {
            int32_t current = -1;
            std::vector<std::string> amounts;
            std::vector<std::string> states;
            std::vector<bool> pictures;
            bool calledAtOnce = false;
        };

        // Opens the day's reward, notes the popup, closes it and waits for the landing.
        Day Play()
        {
            Day day;
            bool called = false;
            m_daily->ShowDailyReward([&called] { called = true; });
            // Noted before any frame is stepped, so it is true only when the callback ran inside
            // ShowDailyReward(), as it does when nothing is due.
            day.calledAtOnce = called;
            Step(2);
            const std::vector<CoreFramework::PopupView*> queue = m_popups->NormalQueue();
            auto* view = queue.empty() ? nullptr : dynamic_cast<DailyRewardView*>(queue.back());
            if (!view) return day;
            day.current = view->CurrentDay();
            for (const auto& slot : view->m_rewards)
            {
                day.amounts.push_back(slot.Get()->m_rewardText.Get()->GetText());
                Platform::UI::Image* picture = slot.Get()->m_rewardImage.Get();
                // A picture counts only when its object is active and has a sprite; either alone
                // would show nothing.
                day.pictures.push_back(picture->GetGameObject().IsActiveSelf() && picture->GetSprite());
                Platform::Animator* animator = slot.Get()->m_animator.Get();
                const std::string state = animator->GetCurrentStateName();
                // Only the two named states are passed on. Any other, such as that of a day still
                // to come, becomes an empty string.
                day.states.push_back(state == DailyRewardView::k_stateCurrent || state == DailyRewardView::k_stateDone ? state : "");
            }
            view->RequestDismiss();
            // The callback comes once the reward has landed, so balances read after Play() are
            // final. The wait also keeps the local flag alive for the callback that writes to it.
            EXPECT_TRUE(StepUntil([&called] { return called; }));
            return day;
        }

        // The next calendar day at that hour.
        static void NextDay(int days = 1, int hour = 9)
        {
            // Counted from midnight of the current date, not from the present hour: at 23:59, one
            // day on at hour 0 is a minute later.
            const Platform::DateTime next = Platform::Time::Now().Date().AddDays(days);
            Platform::Time::SetNow(Platform::DateTime(next.Year(), next.Month(), next.Day(), hour, 0, 0));
        }

        DailyRewardService* m_daily = nullptr;
    };
}

TEST_F(DailyRewardTest, TomorrowIsPremiumByTheLadderSlotAfterTheLastClaim)
{
    // Nine in the morning sets today's limits: eight hours back is 01:00 today, while 23:59 the
    // evening before is only about nine hours back and still counts as yesterday.
    const Platform::DateTime now(2025, 6, 2, 9, 0, 0);

    // The index is the step after the last one claimed and wraps over seven slots. Claimed today,
    // index 6 means slot 6 tomorrow and index 7 means slot 0, which is food. Claimed yesterday,
    // index 4 is paid today and tomorrow is slot 5. After a missed day, today is slot 0 and
    // tomorrow slot 1.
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
        // Each pass needs a director of its own, so the services of the pass before are dropped
        // first. The clock is set before the new ones start, so they begin at the moment the cases
        // are measured from.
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
            // The cases share one progress service, so the tutorial is set both ways; otherwise
            // the first case's running tutorial would hold for the later ones.
            if (c.tutorialDone) progress->SetTutorialCompleted();
            else progress->ResetTutorial();
            progress->m_dailyRewardIndex = c.index;
            progress->m_dailyRewardDate = c.lastClaim;
            EXPECT_EQ(daily->IsTomorrowPremium(), c.premium);
        }
    }
}

TEST_F(DailyRewardDaysTest, TheLadderStartsAtTheFifthSlotClimbsADayAtATimeAndStartsAgainAfterAMissedDay)
{
    const int32_t premium = m_bank->GetBalance("premium");
    const int32_t food = m_bank->GetBalance("food");
    Day first = Play();
    EXPECT_EQ(first.current, 5);
    // The slots before the fifth show as done though they were never paid, because the ladder of a
    // new player starts behind them.
    EXPECT_EQ(first.states, (std::vector<std::string>{"Done", "Done", "Done", "Done", "Done", "Current", ""}));
    EXPECT_EQ(first.amounts[5], "+5");
    EXPECT_EQ(m_bank->GetBalance("premium"), premium + 5);
    EXPECT_EQ(m_progress->m_dailyRewardIndex, 6);
    EXPECT_EQ(m_progress->m_dailyRewardDate, Platform::Time::Now());

    // Nothing twice a day, even just before midnight.
    Platform::Time::SetNow(Platform::Time::Now().Date().AddHours(23).AddMinutes(59));
    EXPECT_FALSE(m_daily->IsDailyRewardReady());
    EXPECT_TRUE(Play().calledAtOnce);
    EXPECT_TRUE(m_popups->NormalQueue().empty());

    // One minute after the last check, but on a new date, so slot 6 is due. Its 10 premium and the
    // 5 of the first day make 15.
    NextDay(1, 0);
    EXPECT_EQ(Play().current, 6);
    EXPECT_EQ(m_bank->GetBalance("premium"), premium + 15);
    NextDay();
    // The new park has one inhabited enclosure: the food is as it stands.
    Day wrapped = Play();
    EXPECT_EQ(wrapped.current, 0);
    EXPECT_EQ(wrapped.states[0], "Current");
    EXPECT_EQ(wrapped.states[1], "");
    EXPECT_EQ(m_bank->GetBalance("food"), food + 10);
    // The index goes on counting past the seventh slot: 7 is shown as slot 0 and then becomes 8,
    // not 1. Only a missed day sets it back.
    EXPECT_EQ(m_progress->m_dailyRewardIndex, 8);

    NextDay();
    EXPECT_EQ(Play().current, 1);
    // Skipping a date breaks the ladder: the index, by now 9, would have given slot 2, but slot 0
    // is paid and the index becomes 1.
    NextDay(2);
    EXPECT_EQ(Play().current, 0) << "a day missed";
    EXPECT_EQ(m_progress->m_dailyRewardIndex, 1);
    EXPECT_NE(Written().find(R"("LogAmount":1)"), std::string::npos) << Written();
}

TEST_F(DailyRewardDaysTest, TheLadderStepsInTheFrameTheRewardIsBankedBeforeItFlies)
{
    ParticleUtils::RegisterTemplates();
    Platform::GameObject* layer = Platform::GameObject::Create("Layer");
    layer->AddComponent<Platform::UILayer>();
    TopPanelView::Build(*layer, {"credits", "premium", "food"});
    ASSERT_TRUE(StepUntil([] { return TopPanelView::Current() != nullptr; }, 2.0));
    const int32_t premium = m_bank->GetBalance("premium");
    bool called = false;
    m_daily->ShowDailyReward([&called] { called = true; });
    Step(2);
    ASSERT_FALSE(m_popups->NormalQueue().empty());
    m_popups->NormalQueue().back()->RequestDismiss();
    // Stops in the first frame that shows the step from 5 to 6, so the checks below see the moment
    // of banking, with the particles still to land.
    ASSERT_TRUE(StepUntil([this] { return m_progress->m_dailyRewardIndex == 6; }));
    // A game closed now finds the step and the reward in one write.
    EXPECT_EQ(m_bank->GetBalance("premium"), premium + 5);
    EXPECT_TRUE(m_progress->IsSaveRequested());
    // The virtual balance is what the counter shows. It stays behind the real one during the
    // flight and catches up by the time the callback runs.
    EXPECT_EQ(m_bank->GetVirtualBalance("premium"), premium) << "the counter waits for the particles";
    EXPECT_FALSE(called);
    ASSERT_TRUE(StepUntil([&called] { return called; }));
    EXPECT_EQ(m_bank->GetVirtualBalance("premium"), premium + 5);
}

TEST_F(DailyRewardDaysTest, TheSurpriseSlotDrawsFromThePoolAndCreditsAndFoodScaleByTheInhabitedEnclosures)
{
    // Two more enclosures with animals beside the park's own give three inhabited ones, the factor
    // for credits and food in this run.
    Open("Himalaya");
    m_animals->AddAnimal("Wildyak", 2);
    Open("Reef");
    m_animals->AddAnimal("Hawksbill", 1);
    ASSERT_EQ(m_categories->GetInhabitedCategories().size(), 3u);
    // Index 2 with a claim yesterday makes slot 2 due today, without playing the days before it.
    // Its 600 credits are 200 for each of the three enclosures.
    m_progress->m_dailyRewardIndex = 2;
    m_progress->m_dailyRewardDate = Platform::Time::Now().AddDays(-1);
    const int32_t credits = m_bank->GetBalance("credits");
    Day day = Play();
    EXPECT_EQ(day.current, 2);
    EXPECT_EQ(m_bank->GetBalance("credits"), credits + 600);
    // Before its day the surprise is a wrapped gift and its word, as every day shows a picture and a text.
    EXPECT_EQ(day.pictures, std::vector<bool>(7, true));
    for (const std::string& amount : day.amounts) EXPECT_FALSE(amount.empty());
    EXPECT_EQ(day.amounts[4].find('+'), std::string::npos) << day.amounts[4];
    const std::vector<CoreFramework::CurrencyItem> pool{{"premium", 5}, {"food", 75}, {"credits", 1500}, {"shard", 20}};
    // Food and credits are scaled, 25 and 500 for each enclosure giving 75 and 1500, while premium
    // and shards stay as they are.
    EXPECT_EQ(m_daily->GatchaRewards(), pool);
    EXPECT_EQ(*m_daily->DailyRewards()[3], CoreFramework::CurrencyItem("shard", 10));
    EXPECT_EQ(*m_daily->DailyRewards()[6], CoreFramework::CurrencyItem("premium", 10));

    // Scaled once a run: a fourth enclosure changes nothing until the next start.
    Open("Meadow");
    m_animals->AddAnimal("Ladybird", 1);
    NextDay();
    day = Play();
    ASSERT_EQ(day.current, 3);
    NextDay();
    // The draw may be in any of four currencies, so their sum is compared; whichever is paid, the
    // difference is the amount drawn.
    const int32_t before = m_bank->GetBalance("credits") + m_bank->GetBalance("food") + m_bank->GetBalance("premium") + m_bank->GetBalance("shard");
    day = Play();
    ASSERT_EQ(day.current, 4);
    const std::vector<std::string> shown{"+5", "+75", "+1500", "+20"};
    // With the fourth enclosure counted, food would be 100 and credits 2000. Neither is accepted,
    // which shows the factor of three still holds.
    EXPECT_NE(std::find(shown.begin(), shown.end(), day.amounts[4]), shown.end()) << day.amounts[4];
    const int32_t after = m_bank->GetBalance("credits") + m_bank->GetBalance("food") + m_bank->GetBalance("premium") + m_bank->GetBalance("shard");
    // What was paid must be what the popup showed: a draw of 75 food raises the sum by 75 and
    // reads "+75".
    EXPECT_EQ("+" + std::to_string(after - before), day.amounts[4]);
}

TEST_F(DailyRewardDaysTest, NoRewardIsDueWhileTheTutorialRuns)
{
    // Takes back the completion set by SetUp(). The record is otherwise that of a new player, for
    // whom slot 5 would be due at once.
    m_progress->ResetTutorial();
    EXPECT_FALSE(m_daily->IsDailyRewardReady());
    EXPECT_TRUE(Play().calledAtOnce);
    // A refused day must not move the ladder, or the first reward after the tutorial would no
    // longer be the fifth slot.
    EXPECT_EQ(m_progress->m_dailyRewardIndex, 0);
}
