// The hive's daily rules as scripted days on the device clock.
#include "support/DirectorFixture.h"
#include "support/PopupAnswers.h"

#include "framework/core/InputService.h"
#include "framework/data/BankService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/ui/GamePopups.h"
#include "game/model/GameTransactionService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/BeekeepingService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Murro;
using namespace CoreFramework;
using Platform::DateTime;

namespace
{
    // Each test plants a hive state and a clock time, runs a visit or a collection on the real
    // BeekeepingService, and answers the popups it raises through m_answers. Days pass by moving
    // the device clock with SetNow, so no test waits for real time.
    class HiveRulesTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            // The popup classes keep static state that outlives a test, so it is reset here and
            // again in TearDown; otherwise one test's popups could reach the next.
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            // The default loaders are registered before the director starts, so that
            // MetadataService already has them when the services come up.
            MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
            MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
            // Noon on 1 May 2024 is the base time; dates planted by the tests are read against it
            // unless they move the clock themselves.
            Platform::Time::SetNow(DateTime(2024, 5, 1, 12, 0, 0));
            GamePopups::RegisterTemplates();
            StartGlobalDirector<MetadataService, SceneService, InputService, PopupService, BankService, DazudodarUvevoro::MetricsService,
                                GameSettingsService, GameTransactionService, GameProgressService, BeekeepingService>();
            m_progress = GlobalDirector::Service<GameProgressService>();
            m_hive = GlobalDirector::Service<BeekeepingService>();
            m_bank = GlobalDirector::Service<BankService>();
            m_popups = GlobalDirector::Service<PopupService>();
            // Built last because it needs the running popup service. The two lambdas lend it the
            // fixture's own stepping, so that frames pass while it waits for a popup.
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
            // Without this each visit would do nothing, as NothingHappensBeforeTheTutorialIsDone
            // shows.
            m_progress->SetTutorialCompleted();
        }

        void TearDown() override
        {
            // The answers hold on to the popup service and the fixture's stepping, so they are
            // dropped before the base fixture is torn down.
            m_answers.reset();
            DirectorFixture::TearDown();
            MetadataService::ClearDefaultLoaders();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
        }

        // Returns the service's live model by reference, so a test's writes are what the next
        // visit reads.
        BeekeepingModel& Hive() { return m_hive->GetBeekeepingModel(); }

        // Writes the fields directly, so no daily rule runs and no limit applies. The date is the
        // day the hive was last dealt with, which the service compares with the clock.
        void SetHive(int bees, int honey, DateTime date)
        {
            Hive().m_bees = bees;
            Hive().m_honey = honey;
            Hive().m_date = date;
        }

        // The day's visit of the park map, answering its popup (if any) with its confirm.
        std::string Visit()
        {
            // A visit with no popup calls back before ShowHiveProgress returns, so done is already
            // true and the result is an empty string. With a popup open, the callback waits for
            // the answer.
            bool done = false;
            m_hive->ShowHiveProgress([&] { done = true; });
            std::string shown;
            if (!done)
            {
                // Clearing first makes front() this visit's popup and not one left from an earlier
                // visit.
                m_answers->ClearSeen();
                if (m_answers->Confirm()) shown = m_answers->Seen().front();
            }
            EXPECT_TRUE(done) << "the visit calls back";
            return shown;
        }

        GameProgressService* m_progress = nullptr;
        BeekeepingService* m_hive = nullptr;
        BankService* m_bank = nullptr;
        PopupService* m_popups = nullptr;
        std::optional<Testing::PopupAnswers> m_answers;
    };

    TEST_F(HiveRulesTest, TheFirstBeeThenADailyBeeAfterTheHoneyAndNothingMoreThatDay)
    {
        // A new hive has no bees to make honey, so the first visit brings one bee and leaves the
        // honey at 0.
        EXPECT_EQ(Visit(), "HiveNewBee: HiveFirstBeeBody");
        EXPECT_EQ(Hive().m_bees, 1);
        EXPECT_EQ(Hive().m_honey, 0);
        EXPECT_TRUE(m_progress->IsSaveRequested());

        // A minute before midnight, then a minute after it: a new day.
        SetHive(5, 30, DateTime(2024, 5, 1, 23, 59, 0));
        // Two minutes pass, yet the visit counts as a new day: the calendar date decides, not 24
        // hours gone by.
        Platform::Time::SetNow(DateTime(2024, 5, 2, 0, 1, 0));
        EXPECT_TRUE(m_hive->IsReady());
        EXPECT_EQ(Visit(), "HiveNewBee: HiveNewBeeBody");
        // Honey is added before the new bee: 30 + 5 = 35, then 5 + 1 = 6 bees. The other order
        // would give 36.
        EXPECT_EQ(Hive().m_honey, 35) << "the five bees' honey first";
        EXPECT_EQ(Hive().m_bees, 6);
        Platform::Time::SetNow(DateTime(2024, 5, 2, 22, 0, 0));
        EXPECT_EQ(Visit(), "") << "nothing again that day";
        EXPECT_EQ(Hive().m_honey, 35);
        EXPECT_EQ(Hive().m_bees, 6);
    }

    TEST_F(HiveRulesTest, NothingHappensBeforeTheTutorialIsDone)
    {
        m_progress->ResetTutorial();
        EXPECT_EQ(Visit(), "");
        EXPECT_EQ(Hive().m_bees, 0);
        // The date is left unset too, so a visit during the tutorial does not use up the first
        // day's bee.
        EXPECT_EQ(Hive().m_date, DateTime::MinValue());
    }

    TEST_F(HiveRulesTest, BeesLeftForTwoDaysAreSavedForAPremiumEachOrLost)
    {
        struct Case
        {
            const char* name;
            std::vector<std::string> answers;
            int premium;
            int bees, honey, premiumAfter;
        };
        // Saving costs one premium a bee, 12 - 5 = 7, and also brings the day's honey, 30 + 5 =
        // 35. Losing the bees leaves honey and balance as they were. In the last case 4 premium
        // cannot pay for 5 bees, so nothing is taken, and its three answers stand for three
        // popups.
        const Case cases[] = {
            {"saved", {"confirm"}, 12, 5, 35, 7},
            {"lost", {"decline"}, 12, 0, 30, 12},
            {"agreed, but too poor: asked again, then lost", {"confirm", "decline", "decline"}, 4, 0, 30, 4},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The cases share one running service, so balance, hive and clock are all set again; a
            // lost case has moved the clock on to 4 May.
            m_bank->SetBalance("premium", c.premium);
            SetHive(5, 30, DateTime(2024, 5, 1, 9, 0, 0));
            Platform::Time::SetNow(DateTime(2024, 5, 3, 9, 0, 0));
            ASSERT_TRUE(m_hive->IsExpired());
            bool done = false;
            // Called directly because Visit() confirms a single popup, while a case here may need
            // several answers.
            m_hive->ShowHiveProgress([&] { done = true; });
            m_answers->ClearSeen();
            EXPECT_TRUE(m_answers->Answer(c.answers));
            EXPECT_TRUE(done) << "the visit calls back";
            EXPECT_EQ(m_answers->Seen().front(), "HiveSaveBees: HiveSaveBeesBody");
            EXPECT_EQ(m_answers->Seen().size(), c.answers.size());
            EXPECT_EQ(Hive().m_bees, c.bees);
            EXPECT_EQ(Hive().m_honey, c.honey);
            EXPECT_EQ(m_bank->GetBalance("premium"), c.premiumAfter);
            if (c.bees == 0)
            {
                // The next day a bee arrives again.
                Platform::Time::SetNow(DateTime(2024, 5, 4, 9, 0, 0));
                // The body is the daily one, not HiveFirstBeeBody: a hive that lost its bees is
                // not treated as a brand-new one.
                EXPECT_EQ(Visit(), "HiveNewBee: HiveNewBeeBody");
                EXPECT_EQ(Hive().m_bees, 1);
            }
        }
    }

    TEST_F(HiveRulesTest, AFullHiveKeepsTwentyBeesAndTheHoneyStopsAtAHundred)
    {
        // The evening of 30 April against noon on 1 May is one day on. Twenty bees would take the
        // honey to 90 + 20 = 110, which is cut to 100, and a twenty-first bee is not added.
        SetHive(20, 90, DateTime(2024, 4, 30, 18, 0, 0));
        // A visit must also work without a callback.
        m_hive->ShowHiveProgress(nullptr);
        PopupView* popup = m_answers->Front();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->HeaderLabel()->GetText(), "");
        ASSERT_TRUE(m_answers->Confirm());
        EXPECT_EQ(m_answers->Seen().back(), "HiveNewBee: HiveMaxBeesBody");
        EXPECT_EQ(Hive().m_bees, BeekeepingService::k_maxBees);
        EXPECT_EQ(Hive().m_honey, BeekeepingService::k_maxHoney);
    }

    TEST_F(HiveRulesTest, AFullPotPaysTheHiveRewardAndEmptiesAndLessIsIgnored)
    {
        m_bank->SetBalance("premium", 0);
        SetHive(10, 99, DateTime(2024, 5, 1, 9, 0, 0));
        m_hive->CollectHoney();
        // A few frames go by so that a popup queued late would still show up in the check below.
        Step(5);
        EXPECT_TRUE(m_popups->NormalQueue().empty());
        Hive().m_honey = 100;
        int collected = 0;
        m_hive->OnCollected.Add([&] { ++collected; });
        m_hive->CollectHoney();
        // The event fires within CollectHoney, before the popup is answered; the balance and the
        // emptied pot are checked after the confirm.
        EXPECT_EQ(collected, 1);
        ASSERT_TRUE(m_answers->Confirm());
        EXPECT_EQ(m_answers->SeenIDs().back(), PopupIdentifiers::k_hiveCollect);
        EXPECT_EQ(m_bank->GetBalance("premium"), 20);
        EXPECT_EQ(Hive().m_honey, 0);
        EXPECT_EQ(GlobalDirector::Service<DazudodarUvevoro::MetricsService>()->LoggedEvents().back(), "bees_claimed");
    }
}
