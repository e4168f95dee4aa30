// The field trips' animals on the test clock: wild animals that never rest
// and switch between fast and slow walks, and predators that advance only
// when stepped.
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/MoveModel.h"
#include "game/world/characters/WildController.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// Stepped predators report each line they walk into, with themselves and
// the line's object, once per line; a line off their lanes and one they
// have not reached yet are not reported.
TEST_F(WildTest, PredatorsReportTheLinesTheyWalkIntoWithThemselves)
{
    MoveData steady;
    steady.m_stepTime = 1.0f;
    steady.m_stepDistance = 1.0f;
    std::vector<std::shared_ptr<PredatorController>> predators;
    for (float x : {0.0f, 2.0f})
    {
        predators.push_back(Factory<AnimalFactory>()->CreatePredatorController(AnimalFactory::k_animalTemplatePath, "Snowleopard", nullptr, {x, 5, 0}));
        ASSERT_NE(predators.back(), nullptr);
        predators.back()->SetMoveRangeData(steady, steady);
    }
    // Lines across both lanes, one beside them, one beyond the walk.
    auto line = [](const std::string& name, Platform::Vector2 at, float width) {
        Platform::GameObject* object = Platform::GameObject::Create(name);
        object->GetTransform().SetPosition({at.x, at.y, 0});
        auto* collider = object->AddComponent<Platform::BoxCollider2D>();
        collider->SetSize({width, 0.2f});
        collider->SetTrigger(true);
        return object;
    };
    Platform::GameObject* starting = line("StartingLine", {1, 4.2f}, 6);
    Platform::GameObject* finish = line("FinishLine", {1, 3.2f}, 6);
    line("Aside", {6, 4.0f}, 1);
    line("Beyond", {1, -4.0f}, 6);

    std::vector<std::pair<PredatorController*, Platform::GameObject*>> reports;
    for (const auto& predator : predators)
        predator->OnCollided.Add([&reports](PredatorController* who, Platform::GameObject* what) { reports.emplace_back(who, what); });
    Step(4);
    EXPECT_TRUE(reports.empty()) << "not stepped, no predator reaches a line";
    for (int frame = 0; frame < 200; ++frame)
    {
        for (const auto& predator : predators) predator->UpdateMovement();
        Step();
    }
    ASSERT_LT(At(*predators[0]).y, 3.0f) << "both lines crossed";
    ASSERT_EQ(reports.size(), 4u);
    for (const auto& predator : predators)
    {
        SCOPED_TRACE(At(*predator).x);
        std::vector<Platform::GameObject*> lines;
        for (const auto& [who, what] : reports)
            if (who == predator.get()) lines.push_back(what);
        EXPECT_EQ(lines, (std::vector<Platform::GameObject*>{starting, finish}));
    }
}
