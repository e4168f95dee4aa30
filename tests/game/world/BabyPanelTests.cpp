/*
 * Drives the baby panel through its view's buttons and checks what comes of it in the panel's
 * state, the baby's model, the bank and the animal service. A test first prepares its babies and
 * balances, then builds the panel with Panel() and hands it a baby with Show(), and only then
 * presses a button. The helpers and the test bodies share m_view, which points at the view of the
 * panel built last. Frames are stepped between most actions and the state read after them.
 */
#include "game/support/PanelFixture.h"

#include "game/model/BabyModel.h"
#include "game/world/enclosure/BabyItemController.h"
#include "game/world/enclosure/BabyItemView.h"
#include "game/world/enclosure/EnclosureSceneController.h"

#include <gtest/gtest.h>

using namespace Murro;
using Platform::DateTime;
using Platform::TimeSpan;

namespace
{
    class BabyPanelTest : public Testing::PanelFixture
    {
    protected:
        // Builds the view first, because the controller takes it on creation. The panel is shown
        // without a baby, so a test needs Show() before it can expect a stage.
        std::shared_ptr<BabyItemController> Panel()
        {
            m_view = EnclosurePanelPrefabs::BuildBabyPanel(*Holder("BabyPanel"));
            auto panel = CoreFramework::Controller::Create<BabyItemController>(m_director, m_view);
            panel->ShowPanel(true);
            Step(2);
            return panel;
        }

        // The baby goes in as a plain pointer, which carries no ownership, so the tests keep its
        // shared_ptr in a local for as long as the panel is in use.
        void Show(BabyItemController& panel, BabyController& baby)
        {
            panel.SetBaby(&baby);
            Step(3);
        }

        // Null until Panel() has run, and replaced by each further call.
        BabyItemView* m_view = nullptr;
    };
}

// The panel opens on the baby's stage: hungry, asleep after a feed, grown.
TEST_F(BabyPanelTest, ThePanelOpensOnTheBabysStage)
{
    struct Case
    {
        const char* name;
        int feeds;
        double fedSecondsAgo;  // negative: never fed
        std::string state;
        bool discovered;
        std::vector<std::string> buttons;  // the stage's own, besides the information
    };
    // The Giraffe sleeps 120 s after a feed and grows after 4.
    const Case cases[] = {
        {"never fed", 0, -1, "Idle", false, {"FeedButton"}},
        {"fed a while ago, still growing", 2, 300, "Idle", false, {"FeedButton"}},
        {"fed for the last time, asleep", 4, 10, "Pending", false, {"WakeButton"}},
        {"grown and awake", 4, -1, "Ready", true, {"ReleaseButton", "TransferButton"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        // Ten seconds ago leaves 110 of the Giraffe's 120 seconds of sleep, so that baby is still
        // asleep; after 300 seconds the nap is long over.
        const DateTime lastFeed = c.fedSecondsAgo < 0 ? DateTime::MinValue() : Platform::Time::Now() - TimeSpan::FromSeconds(c.fedSecondsAgo);
        // Cleared before the baby and the panel exist, so a true value read below was set during
        // this case.
        m_animals->GetSpeciesModel("Giraffe")->m_discovered = false;
        auto baby = Baby("Giraffe", c.feeds, lastFeed);
        auto panel = Panel();
        Show(*panel, *baby);
        EXPECT_EQ(State(m_view), c.state);
        EXPECT_EQ(m_view->ProgressText(), std::to_string(c.feeds) + " / 4");
        EXPECT_EQ(m_animals->IsAnimalDiscovered("Giraffe"), c.discovered);
        // Whole vectors are compared, so an extra button or another order fails as well as a
        // missing one.
        EXPECT_EQ(m_view->ShownButtons(), c.buttons);
        panel->Dispose();
    }
}

// Fed for the last time the baby sleeps; when it wakes it is grown.
TEST_F(BabyPanelTest, TheLastFeedPutsTheBabyToSleepAndItWakesGrown)
{
    // Three feeds of the four needed, so a single press is the last one.
    auto baby = Baby("Giraffe", 3);
    m_bank->SetBalance("food", 10);
    auto panel = Panel();
    Show(*panel, *baby);
    ASSERT_EQ(State(m_view), "Idle");
    m_view->OnFeedPressed();
    Step(3);
    EXPECT_EQ(baby->GetBabyModel()->m_feedAmount, 4);
    // One feed costs two food: 10 goes down to 8.
    EXPECT_EQ(m_bank->GetBalance("food"), 8);
    EXPECT_EQ(State(m_view), "Pending");

    // One second more than the nap of 120 seconds.
    Advance(TimeSpan::FromSeconds(121));
    Seconds(3.0f);
    EXPECT_EQ(State(m_view), "Ready");
}

// The offer needs both conditions, and each of the two refused rows breaks just one of them.
TEST_F(BabyPanelTest, FeedAllIsOfferedForMoreThanOneHungryBabyOnceTheTutorialIsOver)
{
    struct Case
    {
        const char* name;
        int hungry;
        bool tutorialDone;
        bool shown;
    };
    const Case cases[] = {
        {"two hungry babies", 2, true, true},
        {"one hungry baby", 1, true, false},
        {"two hungry babies during the tutorial", 2, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without a restart the babies of the row before would count too, and the single hungry
        // baby would no longer be alone.
        Restart();
        if (c.tutorialDone) m_progress->SetTutorialCompleted();
        std::shared_ptr<BabyController> first;
        // The variable ends up with the baby made last, and the panel opens on that one.
        for (int i = 0; i < c.hungry; ++i) first = Baby("Giraffe");
        auto panel = Panel();
        Show(*panel, *first);
        EXPECT_EQ(m_view->IsFeedAllShown(), c.shown);
        // Two babies at two food each make four.
        if (c.shown) { EXPECT_EQ(m_view->FeedAllText(), "all for 4 food"); }
        panel->Dispose();
    }
}

TEST_F(BabyPanelTest, FeedingAllFeedsEveryHungryBabyOfTheEnclosure)
{
    m_progress->SetTutorialCompleted();
    auto first = Baby("Giraffe");
    // Another species with another feed count, to show that one press reaches beyond the baby on
    // the panel and adds one feed to each: 0 becomes 1, and 1 becomes 2.
    auto second = Baby("Elephant", 1);
    m_bank->SetBalance("food", 20);
    auto panel = Panel();
    Show(*panel, *first);
    ASSERT_TRUE(m_view->IsFeedAllShown());
    m_view->OnFeedAllPressed();
    Step(3);
    EXPECT_EQ(first->GetBabyModel()->m_feedAmount, 1);
    EXPECT_EQ(second->GetBabyModel()->m_feedAmount, 2);
    EXPECT_EQ(State(m_view), "Pending");
}

// Skipping the whole nap (the Elephant's five minutes) wakes the baby at
// once; the record keeps it.
TEST_F(BabyPanelTest, ASkippedNapWakesTheBaby)
{
    auto baby = Baby("Elephant", 2, Platform::Time::Now());
    m_bank->SetBalance("premium", 50);
    auto panel = Panel();
    Show(*panel, *baby);
    ASSERT_EQ(State(m_view), "Pending");
    m_view->OnWakePressed();
    // The countdown stands still while the question is open and must run again once it is
    // answered.
    EXPECT_TRUE(panel->IsTimerPaused());
    ASSERT_EQ(m_answers->FrontID(), "SkipTime");
    ASSERT_TRUE(m_answers->Choose("premium"));
    Step(4);
    EXPECT_FALSE(panel->IsTimerPaused());
    // The same value as for a baby never fed: no nap is left to wait for.
    EXPECT_EQ(baby->GetBabyModel()->m_lastFeed, DateTime::MinValue());
    EXPECT_EQ(State(m_view), "Idle");
}

// A full enclosure takes no more adults: the grown baby can only be released.
TEST_F(BabyPanelTest, AGrownBabyOfAFullEnclosureIsReleasedNotMovedIn)
{
    Adults("Giraffe", 10);
    auto baby = Baby("Giraffe", 4);
    auto panel = Panel();
    Show(*panel, *baby);
    ASSERT_EQ(State(m_view), "Ready");
    EXPECT_TRUE(m_view->IsTransferCovered());
    int transfers = 0;
    panel->OnTransferRequested.Add([&transfers](const std::shared_ptr<BabyModel>&) { ++transfers; });
    // The covered button still passes its press on, so the refusal has to come from the
    // controller, as a toast instead of the event.
    m_view->OnTransferPressed();
    Step(2);
    EXPECT_EQ(transfers, 0);
    EXPECT_EQ(Toast(), "HintEnclosureFull");

    m_view->OnReleasePressed();
    EXPECT_EQ(m_answers->FrontID(), "AnimalRelease");
    ASSERT_TRUE(m_answers->Confirm());
    Step(2);
    EXPECT_TRUE(m_animals->GetBabies("Giraffe").empty());
    EXPECT_EQ(m_animals->GetAnimalReleased("Giraffe"), 1);
    EXPECT_EQ(EnclosureSceneController::s_releasedAnimalID, "Giraffe");
    auto* rewards = CoreFramework::GlobalDirector::Service<RewardService>();
    EXPECT_EQ(rewards->PendingCount(), 1u);
}

TEST_F(BabyPanelTest, AGrownBabyWithRoomAsksTheSceneToMoveIn)
{
    auto baby = Baby("Giraffe", 4);
    auto panel = Panel();
    Show(*panel, *baby);
    std::shared_ptr<BabyModel> asked;
    panel->OnTransferRequested.Add([&asked](const std::shared_ptr<BabyModel>& model) { asked = model; });
    EXPECT_FALSE(m_view->IsTransferCovered());
    m_view->OnTransferPressed();
    // No frame is stepped after the press, so the event must fire within it. Pointers are
    // compared: the listener has to get the baby's own model, not a copy.
    EXPECT_EQ(asked, baby->GetBabyModel());
}
