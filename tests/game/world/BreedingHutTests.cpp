/*
 * Takes a breeding hut and its panel from the request through the countdown to the delivery. One
 * controller serves both views, so their states are expected to agree. The breeding itself is
 * recorded in the categories service under k_enclosure, which lets a test start or end one without
 * the hut and lets the record outlast it. Tests that need the species' own breeding time complete
 * the tutorial before they request a breeding.
 */
#include "game/support/PanelFixture.h"

#include "game/model/BreedingModel.h"
#include "game/world/enclosure/BreedingHutController.h"
#include "game/world/enclosure/BreedingHutView.h"
#include "platform/engine/Tween.h"

#include <gtest/gtest.h>

using namespace Murro;
using Platform::TimeSpan;

namespace
{
    class BreedingHutTest : public Testing::PanelFixture
    {
    protected:
        // A breeding that the hut should find on opening must be recorded before this call. The
        // frames at the end let both views reach their first state.
        std::shared_ptr<BreedingHutController> Hut()
        {
            // Kept in the fixture, so a second hut in the same test would share the camera that
            // the test taps.
            if (!m_camera) m_camera = Camera();
            Platform::GameObject* hutObject = Platform::GameObject::Create("BreedingHut");
            m_hutView = EnclosurePanelPrefabs::BuildBreedingHut(*hutObject);
            m_itemView = EnclosurePanelPrefabs::BuildBreedingPanel(*Holder("BreedingPanel"));
            auto hut = CoreFramework::Controller::Create<BreedingHutController>(m_director, m_hutView, m_itemView,
                                                                                m_categories->GetCategoryData(k_enclosure), m_camera);
            Step(3);
            return hut;
        }

        std::shared_ptr<CameraController> m_camera;
        BreedingHutView* m_hutView = nullptr;
        BreedingItemView* m_itemView = nullptr;
    };
}

// The tutorial's first breeding lasts a minute whatever the species, once;
// the next takes the species' own time (the Giraffe's 240 s).
TEST_F(BreedingHutTest, TheTutorialsFirstBreedingLastsAMinuteOnce)
{
    auto hut = Hut();
    ASSERT_EQ(State(m_hutView), "Idle");
    hut->RequestBreed("Giraffe", "Giraffe");
    Step(3);
    EXPECT_EQ(State(m_hutView), "Active");
    EXPECT_EQ(State(m_itemView), "Active") << "the panel follows the hut";
    EXPECT_TRUE(hut->IsPanelVisible());
    // The tolerance leaves room for the three frames stepped since the request.
    EXPECT_NEAR(hut->GetBreedingModel()->GetTimeLeft().TotalSeconds(), 60, 0.2);
    EXPECT_TRUE(m_progress->m_firstBreedingDone);

    // Ended in the service, behind the hut's back, so Refresh() has to bring the hut up to date
    // before the next request.
    m_categories->EndBreeding(k_enclosure);
    hut->Refresh();
    Step(3);
    hut->RequestBreed("Giraffe", "Giraffe+");
    EXPECT_NEAR(hut->GetBreedingModel()->GetTimeLeft().TotalSeconds(), 240, 0.2);
}

TEST_F(BreedingHutTest, AHutThatFinishedWhileAwayOpensReady)
{
    // Four minutes of breeding against five on the clock: it is a minute overdue before the hut
    // exists.
    m_categories->StartBreeding(k_enclosure, "Giraffe", "Giraffe", TimeSpan(0, 4, 0));
    Advance(TimeSpan(0, 5, 0));
    auto hut = Hut();
    EXPECT_EQ(State(m_hutView), "Ready");
    EXPECT_EQ(State(m_itemView), "Ready");
    EXPECT_TRUE(m_itemView->IsDeliverShown());
}

TEST_F(BreedingHutTest, TheCountdownRunsOutIntoReady)
{
    m_progress->SetTutorialCompleted();
    auto hut = Hut();
    hut->RequestBreed("Giraffe", "Giraffe");
    Step(2);
    Advance(TimeSpan(0, 1, 0));
    Step(2);
    // One of the four minutes has passed, which is a quarter of the bar and leaves three minutes
    // on the text.
    EXPECT_NEAR(m_itemView->BarProgress(), 0.25f, 0.01f);
    EXPECT_EQ(m_itemView->TimeLeftText(), CoreFramework::TextUtils::GetTimeString(TimeSpan(0, 3, 0)));
    // With the minute before, this makes up the full 240 seconds.
    Advance(TimeSpan(0, 3, 0));
    Step(3);
    EXPECT_EQ(State(m_hutView), "Ready");
}

// A paid skip of the whole time runs the bar to full over a second, then
// the hut is ready to deliver.
TEST_F(BreedingHutTest, AWholeSkipAnimatesToAFullBarThenReady)
{
    m_progress->SetTutorialCompleted();
    m_bank->SetBalance("premium", 100);
    auto hut = Hut();
    hut->RequestBreed("Giraffe", "Giraffe");
    Step(2);
    m_itemView->OnSkipPressed();
    EXPECT_TRUE(hut->IsTimerPaused());
    ASSERT_TRUE(m_answers->Choose("premium"));
    // Halfway through the bar's second. The 0.7 seconds that follow bring it to 1.2, past the end
    // of the animation.
    Seconds(0.5f);
    EXPECT_EQ(State(m_hutView), "Active") << "still animating";
    Seconds(0.7f);
    Step(3);
    EXPECT_FLOAT_EQ(m_itemView->BarProgress(), 1.0f);
    EXPECT_FALSE(hut->IsTimerPaused());
    EXPECT_EQ(State(m_hutView), "Ready");
}

TEST_F(BreedingHutTest, ADeclinedSkipOnlyResumesTheCountdown)
{
    m_progress->SetTutorialCompleted();
    auto hut = Hut();
    hut->RequestBreed("Giraffe", "Giraffe");
    Step(2);
    m_itemView->OnSkipPressed();
    ASSERT_TRUE(m_answers->Back());
    Step(2);
    EXPECT_FALSE(hut->IsTimerPaused());
    EXPECT_EQ(State(m_hutView), "Active");
    // This is 230 of the 240 seconds. Only a few frames have passed, so less than that would mean
    // the declined skip had taken time off.
    EXPECT_GT(hut->GetBreedingModel()->GetTimeLeft(), TimeSpan(0, 3, 50));
}

// Delivering pays the regular species' reward once, gives a regular baby
// and leaves for the birth.
TEST_F(BreedingHutTest, DeliveringAMythicalPairPaysOnceForARegularBaby)
{
    m_categories->StartBreeding(k_enclosure, "Giraffe+", "Giraffe", TimeSpan(0, 1, 0));
    Advance(TimeSpan(0, 2, 0));
    // Starting from nothing makes the balance below the reward itself.
    m_bank->SetBalance("credits", 0);
    auto hut = Hut();
    ASSERT_EQ(State(m_hutView), "Ready");
    m_itemView->OnDeliverPressed();
    // Pressed again before a frame has passed. If it counted, the credits would be 120 and there
    // would be two babies.
    m_itemView->OnDeliverPressed();
    Step(2);
    EXPECT_EQ(m_bank->GetBalance("credits"), 60);
    EXPECT_EQ(m_animals->GetBabies("Giraffe").size(), 1u);
    EXPECT_TRUE(m_animals->GetBabies("Giraffe+").empty());
    EXPECT_FALSE(m_categories->IsBreedingHutOccupied(k_enclosure));
}

TEST_F(BreedingHutTest, AGroundTapClosesAnOpenPanelOnly)
{
    m_progress->SetTutorialCompleted();
    auto hut = Hut();
    hut->RequestBreed("Giraffe", "Giraffe");
    Step(2);
    ASSERT_TRUE(hut->IsPanelVisible());
    hut->StartTutorial();
    m_camera->OnCameraTapped.Invoke({0, 0, 0});
    // Time for the panel to finish shrinking, since its scale is compared with exactly zero.
    Seconds(0.5f);
    EXPECT_FALSE(hut->IsPanelVisible());
    EXPECT_FLOAT_EQ(m_itemView->PanelScale(), 0.0f);
    EXPECT_FALSE(m_hutView->IsTutorialArrowShown());
    // With the panel already closed, a ground tap must not act as a toggle and open it; only a tap
    // on the hut does that.
    m_camera->OnCameraTapped.Invoke({0, 0, 0});
    EXPECT_FALSE(hut->IsPanelVisible());
    m_hutView->OnTapped.Invoke();
    Seconds(0.5f);
    EXPECT_TRUE(hut->IsPanelVisible());
    EXPECT_FLOAT_EQ(m_itemView->PanelScale(), 1.0f);
}

TEST_F(BreedingHutTest, AFullNurseryRefusesTheBreeding)
{
    // Five babies fill the nursery, so the request must end in a message and leave no breeding in
    // the service.
    for (int i = 0; i < 5; ++i) m_animals->AddBaby("Giraffe");
    auto hut = Hut();
    hut->RequestBreed("Giraffe", "Giraffe");
    Step(2);
    EXPECT_FALSE(m_categories->IsBreedingHutOccupied(k_enclosure));
    EXPECT_EQ(m_answers->FrontID(), "GameInfo");
    EXPECT_EQ(State(m_hutView), "Idle");
}

// The skip answered after the hut is gone keeps the skipped time.
TEST_F(BreedingHutTest, ASkipAnsweredAfterTheHutIsGoneKeepsTheTime)
{
    m_progress->SetTutorialCompleted();
    m_bank->SetBalance("premium", 100);
    auto hut = Hut();
    hut->RequestBreed("Giraffe", "Giraffe");
    Step(2);
    m_itemView->OnSkipPressed();
    ASSERT_NE(m_answers->Front(), nullptr);
    // The controller is disposed and its view destroyed while the question is still open, so the
    // answer has to work without either.
    hut->Dispose();
    Platform::Object::Destroy(&m_hutView->GetGameObject());
    Step(2);
    ASSERT_TRUE(m_answers->Choose("premium"));
    // Longer than the second that the bar would have taken to fill.
    Seconds(1.5f);
    // Read from the service, the one place where the skipped time can still be found.
    EXPECT_TRUE(m_categories->GetBreedingInfo(k_enclosure)->IsBreedingDone());
}
