// The field trips' animals on the test clock: wild animals that never rest
// and switch between fast and slow walks, and predators that advance only
// when stepped.
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/MoveModel.h"
#include "game/world/characters/WildController.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Murro;

namespace
{
    class WildTest : public Testing::WorldFixture
    {
    protected:
        void SetUp() override
        {
            WorldFixture::SetUp();
            StartWorld();
        }

        static MoveData Data(float stepTime)
        {
            MoveData data;
            data.m_stepTime = stepTime;
            data.m_stepAmount = CoreFramework::RangeInteger(2, 3);
            return data;
        }

        static Platform::Vector3 At(CharacterController& animal) { return animal.GetCharacterView()->GetGameObject().GetTransform().Position(); }
    };
}

// Fast walks and slow walks take turns, fast first; the herd's first hops
// start at different points; love brings an animal to rest for good.
TEST_F(WildTest, WildAnimalsAlternateTheirSpeedsAndRestOnlyAfterLove)
{
    auto wild = Factory<AnimalFactory>()->CreateWildController("Giraffe", nullptr, {0, 0, 0});
    auto other = Factory<AnimalFactory>()->CreateWildController("Giraffe", nullptr, {3, 0, 0});
    ASSERT_TRUE(wild && other);
    for (auto* animal : {wild.get(), other.get()}) animal->SetMoveRangeData(Data(4.0f), Data(2.0f));
    Step(4);
    EXPECT_EQ(wild->Range().m_moveCurrent, &wild->Range().m_moveHigh) << "fast first";
    EXPECT_FLOAT_EQ(wild->GetMoveModel().m_moveData.m_stepTime, 2.0f);
    EXPECT_NE(wild->GetMoveModel().m_moveTimer, other->GetMoveModel().m_moveTimer) << "the herd does not hop in step";
    std::vector<float> stepTimes;
    for (int second = 0; second < 40; ++second)
    {
        Seconds(1.0f);
        const float stepTime = wild->GetMoveModel().m_moveData.m_stepTime;
        if (stepTimes.empty() || stepTimes.back() != stepTime) stepTimes.push_back(stepTime);
        EXPECT_EQ(wild->CurrentStateName(), CharacterController::k_stateMove) << "never rests";
    }
    ASSERT_GE(stepTimes.size(), 3u);
    for (size_t i = 0; i < stepTimes.size(); ++i) EXPECT_FLOAT_EQ(stepTimes[i], i % 2 ? 4.0f : 2.0f) << i;

    wild->TriggerLove(3.0f);
    Seconds(3.5f);
    EXPECT_EQ(wild->CurrentStateName(), CharacterController::k_stateIdle);
    Seconds(5.0f);
    EXPECT_EQ(wild->CurrentStateName(), CharacterController::k_stateIdle) << "stays at rest";
}

// A predator that is not stepped keeps its place; stepped once a frame it
// walks straight down by its step distance per step time.
TEST_F(WildTest, PredatorsAdvanceDownTheirLaneOnlyWhenStepped)
{
    auto predator = Factory<AnimalFactory>()->CreatePredatorController(AnimalFactory::k_animalTemplatePath, "Snowleopard", nullptr, {0, 5, 0});
    ASSERT_NE(predator, nullptr);
    EXPECT_EQ(predator->GetCharacterView()->GetGameObject().GetName(), "Predator");
    MoveData steady;
    steady.m_stepTime = 1.0f;
    steady.m_stepDistance = 1.0f;
    predator->SetMoveRangeData(steady, steady);
    Step(4);
    const Platform::Vector3 start = At(*predator);
    Seconds(2.0f);
    EXPECT_EQ(At(*predator).y, start.y) << "not stepped";
    for (int frame = 0; frame < 180; ++frame)
    {
        predator->UpdateMovement();
        Step();
    }
    EXPECT_NEAR(At(*predator).x, start.x, 1e-3f);
    EXPECT_LT(At(*predator).y, start.y - 2.0f);
    EXPECT_GT(At(*predator).y, start.y - 3.6f);
}
