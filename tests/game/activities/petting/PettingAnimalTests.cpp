// A petting-zoo animal in the zoo as the game builds it: its rate-limited
// shout on a tap, its timed love, the flips of a happy animal by its facing
// and its hop while it walks.
#include "game/support/PettingFixture.h"

#include "game/world/characters/AnimalView.h"
#include "game/world/characters/CharacterView.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

using namespace Murro;

namespace
{
    class PettingAnimalTest : public Testing::PettingFixture
    {
    protected:
        // The goat of a zoo whose greeting is already over.
        PettingController* Goat()
        {
            StartZoo();
            // Set before Enter(), so that the zoo finds the greeting already given and no farmer's
            // popup comes up over the goat.
            PettingSceneController::s_shownGreetings = true;
            // A helper that returns a value cannot use a fatal assertion, so callers check for
            // null themselves.
            if (!Enter()) return nullptr;
            // Past its first walk's start.
            Step(30);
            return Animal("Goat");
        }

        // Taps the animal; true when it shouted.
        static bool TapShouts(PettingController& animal)
        {
            // Compares the sounds playing just before and just after the tap, so a shout still
            // sounding from earlier is not taken for a new one. The clip name is fixed, which
            // makes this helper fit for the goat only.
            const int before = Playing("Goat");
            animal.OnAnimalTapped({300, 300});
            return Playing("Goat") > before;
        }

        // Reads the animator's state, which names the clip being played. This is separate from the
        // controller's CurrentStateName(), and is empty when the view has no animator.
        static std::string StateOf(PettingController& animal)
        {
            auto* animator = animal.GetCharacterView()->GetGameObject().GetComponent<Platform::Animator>();
            return animator ? animator->GetCurrentStateName() : std::string();
        }
    };

    TEST_F(PettingAnimalTest, TapsShoutAtMostOnceInOneAndAHalfSecondsAndEveryTapSelects)
    {
        struct Case
        {
            double gap;
            bool secondShouts;
        };
        bool first = true;
        // The gaps lie on either side of the 1.5 second limit: after 1.0 second the second tap
        // stays silent, after 2.0 seconds it shouts again.
        for (const Case& c : {Case{1.0, false}, Case{2.0, true}})
        {
            SCOPED_TRACE(c.gap);
            if (!first) Restart();
            first = false;
            PettingController* goat = Goat();
            ASSERT_NE(goat, nullptr);
            int selected = 0;
            goat->OnAnimalSelected.Add([&selected](AnimalController*, Platform::Vector2) { ++selected; });
            EXPECT_TRUE(TapShouts(*goat));
            Wait(c.gap);
            EXPECT_EQ(TapShouts(*goat), c.secondShouts);
            // Both taps select, including the one that was too early to shout.
            EXPECT_EQ(selected, 2);
            EXPECT_EQ(Zoo()->SelectedAnimal(), goat);
        }
    }

    TEST_F(PettingAnimalTest, LoveLastsItsTimeWithOneShoutThenTheAnimalIdles)
    {
        PettingController* goat = Goat();
        ASSERT_NE(goat, nullptr);
        // Keeps the goat from setting off on a walk of its own, which would take it out of the
        // state under test.
        goat->m_autoMove = false;
        goat->TriggerLove(1.0f);
        Step(2);
        EXPECT_EQ(StateOf(*goat), "Love");
        // Counting also runs the game on past the one second of love, so the state read on the
        // next line is the one that follows it.
        EXPECT_EQ(CountPlays("Goat", 70), 1) << "the first shout comes within the love time";
        EXPECT_EQ(goat->CurrentStateName(), CharacterController::k_stateIdle);
    }

    TEST_F(PettingAnimalTest, AHappyAnimalSelectedAgainFlipsBackwardFacingLeftAndForwardFacingRight)
    {
        for (const auto& [direction, flip] : {std::pair{-1.0f, "Backflip"}, std::pair{1.0f, "Frontflip"}})
        {
            SCOPED_TRACE(flip);
            // The positive direction is the second pass, so this restarts between the two. It
            // depends on the order of the pairs above.
            if (direction > 0) Restart();
            PettingController* goat = Goat();
            ASSERT_NE(goat, nullptr);
            goat->m_autoMove = false;
            goat->TriggerIdle();
            Step(2);
            // The facing has to be in place before the second TriggerHappy() below, because it
            // decides which flip is played.
            goat->GetCharacterView()->SetDirection(direction);
            goat->TriggerHappy();
            ASSERT_TRUE(StepUntil([goat] { return StateOf(*goat) == "Happy"; }, 2.0));
            // The first call made the animal happy; only a call that finds it happy already leads
            // to a flip. That is why the wait above must succeed first.
            goat->TriggerHappy();
            // Lambdas cannot capture a structured binding before C++20, so the name is copied into
            // an ordinary variable.
            const std::string name = flip;
            ASSERT_TRUE(StepUntil([goat, name] { return StateOf(*goat) == name; }, 2.0)) << StateOf(*goat) << " " << goat->CurrentStateName();
        }
    }

    TEST_F(PettingAnimalTest, LeavingTheWalkMidStepPutsTheHopBackAtItsStart)
    {
        PettingController* goat = Goat();
        ASSERT_NE(goat, nullptr);
        Platform::Animator* hop = goat->GetAnimalView()->MoveAnimator();
        ASSERT_NE(hop, nullptr);
        // Waits until the hop is well under way, past a fifth of its clip. Stopping it nearer the
        // start would not show whether it was put back.
        ASSERT_TRUE(StepUntil([goat, hop] {
            return goat->CurrentStateName() == CharacterController::k_stateMove && hop->GetCurrentStateInfo().normalizedTime > 0.2f;
        }, 20.0));
        goat->TriggerIdle();
        Step(2);
        EXPECT_NE(goat->CurrentStateName(), CharacterController::k_stateMove);
        // The time is still about zero two steps later, so the hop is held at its start and does
        // not run on while the animal stands.
        EXPECT_LT(hop->GetCurrentStateInfo().normalizedTime, 1e-4f);
    }
}
