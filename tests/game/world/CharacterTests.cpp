#include "game/world/characters/CharacterController.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/MoveModel.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/park/GameEnergyView.h"
#include "support/WorldFixture.h"

#include <cmath>
#include <set>
#include <vector>

using namespace Murro;

namespace
{
    // A plain walker that counts its steps.
    class CountingWalker : public CharacterController
    {
    public:
        using CharacterController::CharacterController;
        int steps = 0;
        int walks = 0;

    protected:
        void OnStepped() override
        {
            ++steps;
            CharacterController::OnStepped();
        }
        void EnterStateIdle() override
        {
            if (steps > 0) ++walks;
            CharacterController::EnterStateIdle();
        }
    };

    class CharacterTest : public Testing::WorldFixture
    {
    protected:
        void SetUp() override
        {
            WorldFixture::SetUp();
            StartWorld();
        }

        std::shared_ptr<CountingWalker> Walker(Platform::Vector3 at)
        {
            CharacterView* view = Factory<CharacterFactory>()->CreateCharacterView("Prefabs/Characters/Visitor0", nullptr, "Walker");
            auto walker = CoreFramework::Controller::Create<CountingWalker>(m_director, view);
            walker->SetPosition(at);
            return walker;
        }

        // The next walk heads this way for this many steps.
        static void Aim(CharacterController& walker, Platform::Vector3 direction, int steps)
        {
            walker.GetMoveModel().m_direction = direction;
            walker.GetMoveModel().m_steps = steps;
        }

        static Platform::Vector3 At(CharacterController& walker) { return walker.GetCharacterView()->GetGameObject().GetTransform().Position(); }
    };
}

// Each kind of walk heads only its own ways and, on default data, lasts 4
// to 7 steps, never 8.
TEST_F(CharacterTest, MovementModelsChooseTheirDirectionsAndStepCounts)
{
    struct Case
    {
        const char* moveType;
        bool (*allowed)(Platform::Vector3);
    };
    const Case cases[] = {
        {"Random", [](Platform::Vector3 d) { return std::fabs(d.Magnitude() - 1) < 1e-4f && d.z == 0; }},
        {"Diagonal", [](Platform::Vector3 d) { return std::fabs(std::fabs(d.x) - 0.70710677f) < 1e-4f && std::fabs(d.x) == std::fabs(d.y); }},
        {"Linear", [](Platform::Vector3 d) { return (std::fabs(d.x) == 1 && d.y == 0) || (d.x == 0 && std::fabs(d.y) == 1); }},
        {"Horizontal", [](Platform::Vector3 d) { return std::fabs(d.x) == 1 && d.y == 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.moveType);
        std::unique_ptr<MoveModel> model = AnimalFactory::CreateMoveModel(c.moveType);
        std::set<int> counts;
        std::set<std::pair<int, int>> signs;
        model->Initialise(MoveData());
        for (int walk = 0; walk < 400; ++walk)
        {
            model->m_steps = 0;
            model->SetStepOrigin({1, 2, 0});
            EXPECT_TRUE(c.allowed(model->m_direction)) << model->m_direction.x << ", " << model->m_direction.y;
            EXPECT_EQ(model->m_destination, Platform::Vector3(1, 2, 0) + model->m_direction);
            counts.insert(model->m_steps);
            signs.insert({model->m_direction.x > 0 ? 1 : (model->m_direction.x < 0 ? -1 : 0), model->m_direction.y > 0 ? 1 : (model->m_direction.y < 0 ? -1 : 0)});
        }
        EXPECT_EQ(counts, (std::set<int>{4, 5, 6, 7}));
        EXPECT_GE(signs.size(), std::string(c.moveType) == "Horizontal" ? 2u : 4u);
    }
}

// A walk is a run of one-unit steps of a second each, drawn facing its way,
// then an idle pause of 2 to 5 s; a walk straight up keeps the facing.
TEST_F(CharacterTest, AWalkIsARunOfEqualStepsThenAPause)
{
    auto walker = Walker({0, 0, 0});
    Aim(*walker, {1, 0, 0}, 5);
    Step();
    Seconds(5.2f);
    EXPECT_EQ(walker->steps, 5);
    EXPECT_NEAR(At(*walker).x, 5, 0.02f);
    EXPECT_EQ(walker->GetCharacterView()->Direction(), -1);
    EXPECT_EQ(walker->CurrentStateName(), CharacterController::k_stateIdle);
    const float pause = walker->m_idleTimer;
    EXPECT_GE(pause, 1.5f);
    EXPECT_LE(pause, 5.0f);

    Aim(*walker, {0, 1, 0}, 2);
    Seconds(pause + 2.3f);
    EXPECT_EQ(walker->steps, 7);
    EXPECT_NEAR(At(*walker).y, 2, 0.02f);
    EXPECT_EQ(walker->GetCharacterView()->Direction(), -1);
}

// Hitting a wall halfway through a rightward step sends the character back
// left for the rest of it, to the mirrored point at the same moment.
TEST_F(CharacterTest, AWallMirrorsTheStepAboutWhereTheCharacterStands)
{
    Wall({1.0f, 0}, {0.2f, 4});
    auto walker = Walker({0, 0, 0});
    Aim(*walker, {1, 0, 0}, 1);
    float hit = 0;
    bool wasBlocked = false;
    walker->GetCharacterView()->OnCollision.Add([&](const std::string& name, const Platform::ContactPoint2D& contact) {
        EXPECT_EQ(name, "Fence");
        EXPECT_EQ(contact.normal, Platform::Vector2(-1, 0));
        hit = At(*walker).x;
        wasBlocked = true;
    });
    Step();
    Seconds(1.05f);
    ASSERT_TRUE(wasBlocked);
    // The body stops with its right side at the fence's left (0.75 for a 0.3 box... 0.9 - 0.15).
    EXPECT_LE(hit, 0.75f);
    EXPECT_GT(hit, 0.7f);
    EXPECT_EQ(walker->steps, 1);
    EXPECT_NEAR(At(*walker).x, 2 * hit - 1, 0.02f);
    EXPECT_EQ(walker->GetCharacterView()->Direction(), 1);
}

// Pressed against a wall on its walking axis, a character is turned and
// moved 0.05 away once it has stood still there for more than 0.5 s.
TEST_F(CharacterTest, AStuckCharacterIsNudgedAfterHalfASecondNotBefore)
{
    struct Case
    {
        const char* name;
        float freedAfter; // the wall goes after this long; 0: never
        bool nudged;
    };
    const Case cases[] = {{"stuck for good", 0, true}, {"freed after 0.4 s", 0.4f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Platform::Engine::Reset();
        SetUp();
        Platform::BoxCollider2D* wall = Wall({1.0f, 0}, {0.2f, 4});
        auto walker = Walker({0, 0, 0});
        walker->m_startMoving = false;
        walker->m_autoMove = false;
        // Walked slowly into the wall to a target: the touch began outside a
        // walk, so no collision turns the walk that follows, which presses on.
        walker->MoveToTarget({2, 0, 0}, 6.0f);
        Seconds(6.2f);
        const float pressed = At(*walker).x;
        ASSERT_LT(pressed, 0.76f);
        Aim(*walker, {1, 0, 0}, 3);
        walker->GetMoveModel().m_moveData.m_stepTime = 2;
        walker->m_autoMove = true;
        walker->m_idleTimer = 0;
        Step(3);
        if (c.freedAfter > 0)
        {
            Seconds(c.freedAfter);
            EXPECT_EQ(At(*walker).x, pressed);
            wall->SetEnabled(false);
        }
        Seconds(0.45f - c.freedAfter);
        EXPECT_EQ(At(*walker).x == pressed, c.freedAfter == 0);
        EXPECT_GT(walker->GetMoveModel().m_direction.x, 0);
        // Frame by frame to 0.6 s: the turn comes just past 0.5 s, and the
        // next physics step moves the body 0.05 back.
        int turnedAt = -1;
        for (int frame = 1; frame <= 9 && turnedAt < 0; ++frame)
        {
            Step();
            if (walker->GetMoveModel().m_direction.x < 0) turnedAt = frame;
        }
        EXPECT_EQ(turnedAt >= 0, c.nudged);
        if (!c.nudged) continue;
        // Within 0.1 s of the 0.45 s that passed unturned.
        EXPECT_LE(turnedAt, 6);
        Step();
        EXPECT_NEAR(At(*walker).x, pressed - CharacterController::k_nudge, 1e-5f);
    }
}

TEST_F(CharacterTest, ACharacterThatDoesNotWanderWalksOnceAndThenStaysIdle)
{
    auto walker = Walker({0, 0, 0});
    walker->m_autoMove = false;
    Aim(*walker, {-1, 0, 0}, 4);
    Seconds(20);
    EXPECT_EQ(walker->steps, 4);
    EXPECT_EQ(walker->walks, 1);
}

// Each seasonal item comes from its own template under the parent, named
// "xmas", and a tap on it in the world tells its moment it was found.
TEST_F(CharacterTest, ASeasonalItemLiesUnderItsParentAndATapFindsIt)
{
    auto camera = Camera();
    Platform::GameObject* park = Platform::GameObject::Create("Park");
    for (int index = 0; index < CharacterFactory::k_xmasAmount; ++index)
    {
        SCOPED_TRACE(index);
        HiddenItemView* item = Factory<CharacterFactory>()->CreateXmasItem(park, index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetGameObject().GetName(), HiddenItemView::k_objectName);
        EXPECT_EQ(item->GetGameObject().GetParent(), park);
        item->GetGameObject().GetTransform().SetPosition({1.5f * static_cast<float>(index) - 1.5f, 0, 0});
        int found = 0;
        item->OnItemFound.Add([&found] { ++found; });
        Tap(ScreenOf(item->GetGameObject().GetTransform().Position() + Platform::Vector3(0, 0.25f, 0)));
        EXPECT_EQ(found, 1);
    }
    EXPECT_EQ(Factory<CharacterFactory>()->CreateXmasItem(park, CharacterFactory::k_xmasAmount), nullptr) << "no such template";
    EXPECT_EQ(park->Children().size(), static_cast<size_t>(CharacterFactory::k_xmasAmount));
}
