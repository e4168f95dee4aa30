/*
 * Plays the number-estimating trip from start to payout and checks its scoring, slider, shop and
 * camera. A test starts a trip, adjusts the category's settings where it needs to, opens a
 * MurroController and then drives it through its view as a player would, stepping the game until
 * the expected state is reached. The settings and the random seed have to be in place before the
 * estimate is opened. The scoring test needs no trip, since it calls the static score functions
 * directly.
 */
#include "game/support/TripFixture.h"

#include "game/activities/trip/MurroView.h"
#include "game/world/camera/CameraController.h"
#include "platform/core/Random.h"
#include "platform/engine/Input.h"
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Murro;

namespace
{
    class EstimateTest : public Testing::TripFixture
    {
    protected:
        // Submits the number and waits out the scan.
        void Submit(MurroController& estimate, int number)
        {
            estimate.GetView()->NumberSlider()->SetValue(static_cast<float>(number));
            estimate.GetView()->OnMurroPressed();
            // Returns as soon as k_stateMurroing is reached, so a caller still waits for idle or
            // finish itself.
            EXPECT_TRUE(WaitFor(estimate, MurroController::k_stateMurroing));
        }

        bool WaitFor(MurroController& estimate, const char* state) { return StepUntil([&estimate, state] { return estimate.InState(state); }, 4.0); }

        // Compares each placed animal with each target species; a species listed twice among the
        // targets would count its animals twice.
        int CountTargets(const MurroController& estimate) const
        {
            int targets = 0;
            for (const auto& animal : estimate.Animals())
                for (const std::string& species : estimate.Targets())
                    if (animal->AnimalID() == species) ++targets;
            return targets;
        }
    };
}

// An exact hit pays 300 on the first attempt and 200 later. Otherwise the 100 drops by 10 for each
// step past the first: distance 3 gives 100 - 2 * 10 = 80, distance 11 gives 0, and distance 12
// would give -10 but is held at 0.
TEST(EstimateScoreTest, FoodFallsWithTheDistanceOfTheBestEstimate)
{
    // distance, attempts, food, line
    for (auto [distance, attempts, food, key] : {std::tuple{0, 1, 300, "MurroedPerfect"}, std::tuple{0, 2, 200, "MurroedSuccess"},
                                                 std::tuple{1, 3, 100, "MurroedReward1"}, std::tuple{2, 3, 90, "MurroedReward2"},
                                                 std::tuple{3, 3, 80, "MurroedReward"}, std::tuple{11, 3, 0, "MurroedFail"},
                                                 std::tuple{12, 1, 0, "MurroedFail"}})
    {
        const int score = MurroController::Score(distance, attempts, 100, 10);
        EXPECT_EQ(score, food) << distance << " away";
        EXPECT_EQ(MurroController::ResultKey(distance, attempts, score), key) << distance << " away";
    }
    // The penalty product here is about 4e18, far beyond a 32-bit int, so the score must be held
    // at 0 without wrapping round to a positive sum.
    EXPECT_EQ(MurroController::Score(2000000000, 2, 100, 2000000000), 0) << "no overflow on downloaded penalties";
}

TEST_F(EstimateTest, ExactlyTheTrueNumberOfShownSpeciesIsPlacedOverSeeds)
{
    StartTrip();
    for (const char* species : {"Elephant", "Oryx"}) m_animals->SetAnimalDiscovered(species);
    bool mixed = false, alone = false;
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        // Seeded before the estimate opens, because target number and layout are drawn while it is
        // built; a failing seed can then be replayed.
        Platform::Random::InitState(seed);
        MurroController* estimate = Estimate("Savanna", "Giraffe");
        ASSERT_NE(estimate, nullptr);
        EXPECT_EQ(CountTargets(*estimate), estimate->TargetNumber()) << "seed " << seed;
        EXPECT_EQ(estimate->Targets().back(), "Giraffe");
        if (estimate->Others().empty()) alone = true;
        else
        {
            mixed = true;
            EXPECT_EQ(static_cast<int>(estimate->Animals().size()), 25) << "the range's upper bound when others mix in";
        }
    }
    // Eight seeds have to produce both layouts at least once. A change in how many random numbers
    // are drawn can call for other seeds here.
    EXPECT_TRUE(mixed && alone) << "both layouts over the seeds";
}

TEST_F(EstimateTest, WrongEstimatesNarrowTheSliderAndTheClosestOneIsPaid)
{
    StartTrip();
    MurroController* estimate = Estimate("Savanna", "Giraffe");
    ASSERT_NE(estimate, nullptr);
    const int truth = estimate->TargetNumber();
    Platform::UI::Slider* slider = estimate->GetView()->NumberSlider();
    // Widens the slider to 0..100 so that it can hold the wrong numbers below; a value outside its
    // range would not arrive as submitted.
    estimate->GetView()->SetMinFound(0);
    estimate->GetView()->SetMaxFound(100);
    Submit(*estimate, truth + 5);
    ASSERT_TRUE(WaitFor(*estimate, MurroController::k_stateIdle));
    EXPECT_FLOAT_EQ(slider->MaxValue(), static_cast<float>(truth + 5));
    Submit(*estimate, truth - 2);
    ASSERT_TRUE(WaitFor(*estimate, MurroController::k_stateIdle));
    EXPECT_FLOAT_EQ(slider->MinValue(), static_cast<float>(truth - 2));
    // Still inside the narrowed range of truth - 2 to truth + 5. The three distances are 5, 2 and
    // 3, so the second estimate is the best one and pays 100 - 10 = 90, although it was not the
    // last.
    Submit(*estimate, truth + 3);
    ASSERT_TRUE(WaitFor(*estimate, MurroController::k_stateFinish));
    EXPECT_EQ(estimate->BestMurro(), truth - 2);
    EXPECT_EQ(estimate->FoodReward(), 90);
    // Read right at the finish, before any further step, because the food is banked a little later
    // and the comparison needs the balance without it.
    const int food = m_bank->GetBalance("food");
    ASSERT_TRUE(StepUntil([this, food] { return m_bank->GetBalance("food") == food + 90; }, 5.0)) << "banked once the finish screen asks";
    ASSERT_TRUE(StepUntil([this, food] { return m_bank->GetVirtualBalance("food") == food + 90; }, 5.0)) << "landed on its counter";
    EXPECT_TRUE(estimate->FoodBanked());

    // Banked food ends the free replays; the paid retry and the way out stay.
    EXPECT_FALSE(estimate->GetView()->RestartButton()->IsActiveSelf());
    estimate->OnRestartRequested();
    Step(5);
    EXPECT_EQ(ActiveScene(), "Murro");
    EXPECT_EQ(EstimateNow(), estimate);
    EXPECT_TRUE(estimate->GetView()->FinishHolder()->IsActiveSelf());
}

TEST_F(EstimateTest, AFinishThatPaidNothingKeepsItsFreeRestart)
{
    StartTrip();
    // The upper bound is exclusive, so the true number is 40. An estimate of 1 is 39 away, which
    // takes the whole reward, and on Hard a single wrong estimate already finishes the trip.
    m_categories->GetCategoryData("Savanna")->m_murroData->m_targetRange = CoreFramework::RangeInteger(40, 41);
    MurroController* estimate = Estimate("Savanna", "Giraffe", Difficulty::Hard);
    ASSERT_NE(estimate, nullptr);
    estimate->GetView()->SetMinFound(0);
    Submit(*estimate, 1);
    ASSERT_TRUE(WaitFor(*estimate, MurroController::k_stateFinish));
    EXPECT_EQ(estimate->FoodReward(), 0);
    Wait(1.5);
    EXPECT_EQ(EventCount("count_fail"), 1);
    EXPECT_TRUE(estimate->GetView()->RestartButton()->IsActiveSelf());
    estimate->OnRestartRequested();
    // The restart builds a new controller. From here on the old pointer is only compared, not
    // dereferenced.
    MurroController* again = OpenEstimate();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, estimate);
}

TEST_F(EstimateTest, TheFirstEstimateIsTheNumberTheSliderShows)
{
    StartTrip();
    // A range from 6: the slider cannot hold 1, and a slider already at its value raises nothing.
    m_categories->GetCategoryData("Savanna")->m_murroData->m_targetRange = CoreFramework::RangeInteger(6, 7);
    MurroController* estimate = Estimate("Savanna", "Giraffe");
    ASSERT_NE(estimate, nullptr);
    EXPECT_EQ(estimate->CurrentNumber(), 6);
    // Pressed without touching the slider: the controller must have taken the starting value of 6
    // by itself, as no change event has told it.
    estimate->GetView()->OnMurroPressed();
    ASSERT_TRUE(WaitFor(*estimate, MurroController::k_stateFinish));
    EXPECT_EQ(estimate->BestMurro(), 6);
    EXPECT_EQ(estimate->FoodReward(), 300);
    EXPECT_EQ(EventCount("count_perfect"), 1);
}

TEST_F(EstimateTest, ExtraAttemptsAndTheSlowBoosterAreBoughtAtTheirPrices)
{
    StartTrip();
    Premium(10);
    MurroController* estimate = Estimate("Savanna", "Giraffe", Difficulty::Hard);
    ASSERT_NE(estimate, nullptr);
    estimate->GetView()->OnExtraPressed();
    ASSERT_TRUE(m_answers->Confirm());
    ASSERT_TRUE(WaitFor(*estimate, MurroController::k_stateIdle));
    // Hard starts with one attempt and the purchase adds three.
    EXPECT_EQ(estimate->MaxAttempts(), 4);
    estimate->GetView()->OnSlowPressed();
    ASSERT_TRUE(m_answers->Confirm());
    Step(2);
    EXPECT_FALSE(estimate->GetView()->SlowButton()->IsActiveSelf());
    // Both purchases together cost 6 of the 10 premium.
    EXPECT_EQ(m_bank->GetBalance("premium"), 4);
    EXPECT_EQ(EventCount("count_slow"), 1);
}

TEST_F(EstimateTest, ADragMovesTheCameraFromTheStart)
{
    StartTrip();
    MurroController* estimate = Estimate("Savanna", "Giraffe");
    ASSERT_NE(estimate, nullptr);
    ASSERT_TRUE(WaitFor(*estimate, MurroController::k_stateIdle));
    CameraController* camera = estimate->GetCameraController();
    ASSERT_NE(camera, nullptr);
    const Platform::Vector3 before = camera->GetCameraPosition();
    // The pointer goes down at x 540 and moves 50 to the left per step, so the sixth move ends at
    // 240, where it is lifted. Each event gets its own step so that the camera sees a drag and not
    // one jump.
    Platform::Input::InjectPointerDown({540, 960});
    Step();
    for (int move = 1; move <= 6; ++move)
    {
        Platform::Input::InjectPointerMove({540.0f - 50 * move, 960});
        Step();
    }
    Platform::Input::InjectPointerUp({240, 960});
    Step(30);
    EXPECT_GT(camera->GetCameraPosition().x - before.x, 1.0f) << "a finger moved left looks further right";
}
