#include "game/world/characters/TouchComponent.h"
#include "support/WorldFixture.h"

#include <string>
#include <vector>

using namespace Murro;

namespace
{
    // A tap target on a box of the world, recording what reaches it.
    struct Target
    {
        TouchComponent* touch = nullptr;
        std::vector<std::string> heard;
    };

    class CameraTest : public Testing::WorldFixture
    {
    protected:
        void SetUp() override
        {
            WorldFixture::SetUp();
            StartWorld();
        }

        std::shared_ptr<Target> MakeTarget(const std::string& name, Platform::Vector2 at, int priority)
        {
            auto target = std::make_shared<Target>();
            Platform::GameObject* object = Platform::GameObject::Create(name);
            object->GetTransform().SetPosition({at.x, at.y, 0});
            auto* collider = object->AddComponent<Platform::BoxCollider2D>();
            collider->SetTrigger(true);
            collider->SetLayer(WorldArt::k_layerTouch);
            target->touch = object->AddComponent<TouchComponent>();
            target->touch->SetTouchPriority(priority);
            std::weak_ptr<Target> weak = target;
            target->touch->OnTouchedDown.Add([weak](Platform::Vector2) { if (auto t = weak.lock()) t->heard.push_back("down"); });
            target->touch->OnTouchedUp.Add([weak](Platform::Vector2) { if (auto t = weak.lock()) t->heard.push_back("up"); });
            target->touch->m_tapEvent.Add([weak](Platform::Vector2) { if (auto t = weak.lock()) t->heard.push_back("tap"); });
            return target;
        }

        bool InState(CameraController& camera, const char* state) const
        {
            return camera.GetFSM().GetCurrentStateHash() == Platform::Animator::StringToHash(state);
        }

        Platform::Vector3 Position() const { return m_cameraView->CameraHolder()->Position(); }
    };
}

// A press and a release on the world go to the target of highest priority
// under the finger; a late release or one on empty ground reaches no target.
TEST_F(CameraTest, TapsReachTheTargetOfHighestPriorityWithinASecond)
{
    struct Case
    {
        const char* name;
        float holdSeconds;
        Platform::Vector2 at;
        bool disableHigh, dragEnabled;
        std::vector<std::string> high, low;
        bool cameraTapped;
    };
    const Case cases[] = {
        {"a tap", 0.0f, {0, 0}, false, true, {"down", "up", "tap"}, {}, false},
        {"held 0.9 s", 0.9f, {0, 0}, false, true, {"down", "up", "tap"}, {}, false},
        {"held 1.2 s", 1.2f, {0, 0}, false, true, {"down"}, {}, false},
        {"on empty ground", 0.0f, {2, -3}, false, true, {}, {}, true},
        {"the top target switched off", 0.0f, {0, 0}, true, true, {}, {"down", "up", "tap"}, false},
        {"with drag disabled", 0.0f, {0, 0}, false, false, {"down", "up", "tap"}, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Platform::Engine::Reset();
        SetUp();
        auto camera = Camera();
        camera->SetDragEnabled(c.dragEnabled);
        // The low one is found first, the high one wins all the same.
        auto low = MakeTarget("Low", {0, 0}, 1);
        auto high = MakeTarget("High", {0.1f, 0}, 5);
        if (c.disableHigh) high->touch->EnableTouch(false);
        std::vector<Platform::Vector3> tapped;
        camera->OnCameraTapped.Add([&tapped](Platform::Vector3 at) { tapped.push_back(at); });
        Step();
        const Platform::Vector2 screen = ScreenOf({c.at.x, c.at.y, 0});
        Press(screen);
        if (c.holdSeconds > 0) Seconds(c.holdSeconds);
        Release(screen);
        EXPECT_EQ(high->heard, c.high);
        EXPECT_EQ(low->heard, c.low);
        ASSERT_EQ(tapped.size(), c.cameraTapped ? 1u : 0u);
        if (c.cameraTapped)
        {
            EXPECT_NEAR(tapped.front().x, 2, 0.01f);
            EXPECT_NEAR(tapped.front().y, -3, 0.01f);
        }
    }
}

TEST_F(CameraTest, PrioritiesAtTheEndsOfTheRangeStillOrder)
{
    auto camera = Camera();
    auto lowest = MakeTarget("Lowest", {0, 0}, INT32_MIN);
    auto highest = MakeTarget("Highest", {0, 0}, INT32_MAX);
    Step();
    Tap(ScreenOf({0, 0, 0}));
    EXPECT_EQ(highest->heard, (std::vector<std::string>{"down", "up", "tap"}));
    EXPECT_TRUE(lowest->heard.empty());
}

// The world follows the finger, glides on after it lifts and stops once
// the glide is spent; a glide into a limit stops on its first still frame.
TEST_F(CameraTest, ADragMovesTheWorldWithTheFingerAndGlidesOn)
{
    auto camera = Camera();
    const Platform::Vector2 centre(540, 960);
    Drag(centre, {192, 0}, 6, false);
    // 192 pixels a unit: the finger went one unit right, the camera about as far left.
    const float dragged = Position().x;
    EXPECT_LT(dragged, -0.7f);
    Platform::Input::InjectPointerUp(centre + Platform::Vector2(192, 0));
    Step();
    int frames = 0;
    while (!InState(*camera, CameraController::k_stateIdle) && frames < 200)
    {
        Step();
        ++frames;
    }
    EXPECT_TRUE(InState(*camera, CameraController::k_stateIdle));
    EXPECT_LT(Position().x, dragged);
    EXPECT_LE(camera->LastMovement().SqrMagnitude(), CameraController::k_inertiaThreshold);
    // Each frame kept 0.85 of the last: 32 pixels a frame spend themselves in about 22 frames.
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 40);
}

TEST_F(CameraTest, AGlideIntoALimitStopsOnItsFirstStillFrame)
{
    auto camera = Camera();
    camera->SetCameraBounds(Platform::Bounds({0, 0, 0}, {0.5f, 0.5f, 0}));
    Drag({540, 960}, {400, 0}, 4, true);
    EXPECT_FLOAT_EQ(Position().x, -0.25f);
    Step(3);
    EXPECT_TRUE(InState(*camera, CameraController::k_stateIdle));
    EXPECT_GT(camera->LastMovement().SqrMagnitude(), CameraController::k_inertiaThreshold);
}

TEST_F(CameraTest, ScreenLimitsFollowTheZoomAndPushTheCameraBackInside)
{
    auto camera = Camera({4, 0});
    // 20 by 20 units around the origin: the start stays reachable whatever the view.
    camera->SetScreenBounds(Platform::Bounds({0, 0, 0}, {20, 20, 0}));
    const float aspect = 1080.0f / 1920.0f;
    EXPECT_FLOAT_EQ(camera->MaxPosition().x, 10 - 5 * aspect);
    EXPECT_FLOAT_EQ(camera->MinPosition().y, -5);
    // Up against the right-hand limit first.
    camera->FocusOnTargetImmediate({9, 0, 0});
    Step(3);
    EXPECT_FLOAT_EQ(Position().x, 10 - 5 * aspect);
    Platform::Vector3 moved;
    int moves = 0;
    camera->OnCameraMoved.Add([&](Platform::Vector3 at) {
        moved = at;
        ++moves;
    });
    camera->SetCameraSize(9, 1.0f);
    for (int frame = 0; frame < 70; ++frame)
    {
        Step();
        const float half = camera->GetCameraSize() * aspect;
        EXPECT_LE(Position().x, std::max(10 - half, 4.0f) + 1e-4f) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(camera->GetCameraSize(), 9);
    // The overshooting zoom pushed it a little further in; limits only push.
    EXPECT_LE(Position().x, 10 - 9 * aspect + 1e-4f);
    EXPECT_LT(Position().x, 10 - 5 * aspect - 2);
    EXPECT_GT(moves, 0);
    EXPECT_EQ(moved.x, Position().x);

    // At once with no time, the callback included; at the size already, nothing.
    int called = 0;
    camera->SetCameraSize(6, 0, [&called] { ++called; });
    camera->SetCameraSize(6, 1, [&called] { called += 10; });
    Seconds(1.2f);
    EXPECT_EQ(called, 1);
}

TEST_F(CameraTest, ANewPanAbandonsTheOneUnderWay)
{
    auto camera = Camera();
    camera->m_panEase = Platform::Ease::Linear;
    camera->FocusOnTarget({6, 0, 0}, 1.0f);
    Seconds(0.5f);
    EXPECT_GT(Position().x, 1.0f);
    camera->FocusOnTarget({0, -4, 0}, 0.5f);
    Seconds(1.0f);
    EXPECT_TRUE(InState(*camera, CameraController::k_stateIdle));
    EXPECT_NEAR(Position().x, 0, 1e-4f);
    EXPECT_NEAR(Position().y, -4, 1e-4f);
    // A drag starts from where the pan left it.
    Drag({540, 960}, {0, 192}, 6, true);
    EXPECT_LT(Position().y, -4.5f);
}
