/*
 * Checks how bodies move against box colliders, what collisions and triggers report, what overlap
 * queries find, and how pointer hits on the world are ordered. A typical test places boxes, asks a
 * body to move and calls Step, since the move takes effect in a physics step; then it reads the
 * body's position and what its Listener wrote down. Positions and sizes are in world units, and a
 * box reaches half its size to each side of its centre.
 */
#include "platform/core/Screen.h"
#include "platform/engine/Camera.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Physics2DRaycaster.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Platform;

namespace
{
    // Every collision and trigger its object hears, and each physics step.
    class Listener : public Component, public ICollisionHandler2D, public IPhysicsStepHandler
    {
    public:
        PLATFORM_TYPE(Listener, "Tests.PhysicsListener")

        void OnCollisionEnter2D(const Collision2D& collision) override
        {
            // The prefixes tell solid hits from trigger entries in one list, so a test can check
            // the kind, the other object and the order at once.
            heard.push_back("hit " + collision.GetGameObject()->GetName());
            // Takes the first contact, so a collision reported without contacts would break this
            // handler.
            normals.push_back(collision.contacts.front().normal);
            points.push_back(collision.contacts.front().point);
        }
        void OnTriggerEnter2D(BoxCollider2D& other) override { heard.push_back("enter " + other.GetName()); }
        void OnPhysicsStep() override { ++steps; }

        std::vector<std::string> heard;
        std::vector<Vector2> normals;
        std::vector<Vector2> points;
        int steps = 0;

    protected:
        // Physics steps are heard through this registration, which follows the enabled state:
        // OnDisable has to undo it, or the step list would keep a pointer to a listener that is
        // switched off.
        void OnEnable() override { Physics2D::AddStepHandler(this); }
        void OnDisable() override { Physics2D::RemoveStepHandler(this); }
    };

    class PhysicsTest : public Testing::EngineFixture
    {
    protected:
        // Loads an empty scene for the objects to live in. Tests with a table call this again
        // after Engine::Reset to give each row a fresh world, so whatever is added here must bear
        // being run repeatedly.
        void SetUp() override
        {
            EngineFixture::SetUp();
            SceneManager::RegisterScene("World", [](Scene&) {});
            SceneManager::LoadSceneImmediate("World");
        }

        // Adds a collider without a body. The size is the full width and height: a wall at x 2
        // with width 1 spans 1.5 to 2.5.
        BoxCollider2D* Box(const std::string& name, Vector2 at, Vector2 size, bool trigger = false, int layer = 0)
        {
            GameObject* object = GameObject::Create(name);
            object->GetTransform().SetPosition({at.x, at.y, 0});
            auto* collider = object->AddComponent<BoxCollider2D>();
            collider->SetSize(size);
            collider->SetTrigger(trigger);
            collider->SetLayer(layer);
            return collider;
        }

        // A unit box with a kinematic body, listening.
        Rigidbody2D* Walker(const std::string& name, Vector2 at, int layer = 0)
        {
            BoxCollider2D* collider = Box(name, at, {1, 1}, false, layer);
            collider->GetGameObject().AddComponent<Listener>();
            return collider->GetGameObject().AddComponent<Rigidbody2D>();
        }

        static Vector2 At(Rigidbody2D* body) { return body->Position(); }
        // Needs a Listener on the same object, as the result is dereferenced unchecked; Walker
        // adds one, while Box does not.
        static Listener& Heard(Component* component) { return *component->GetComponent<Listener>(); }
    };
}

// A move into a wall keeps the blocked axis at its exact value, moves the
// other one and reports one collision whose normal is the blocked axis.
TEST_F(PhysicsTest, MovesStopOnTheBlockedAxisAndKeepItsExactValue)
{
    struct Case
    {
        const char* name;
        Vector2 wall, wallSize, target, expected, normal;
    };
    // The wall's near face is at 1.5. A walker moved to x 1.2 would reach 1.7, so x stays at 0
    // instead of closing the gap, while a free y still moves. The floor's top is at -1.5 and a
    // walker at y -1.2 would reach -1.7, so there y is kept and x moves. The fence spans only
    // 1.475 to 1.525 and the target lies wholly beyond it, so checking the end position alone
    // would miss it.
    const Case cases[] = {
        {"right into a wall", {2, 0}, {1, 4}, {1.2f, 0}, {0, 0}, {-1, 0}},
        {"up-right into a wall", {2, 0}, {1, 4}, {1.2f, 0.4f}, {0, 0.4f}, {-1, 0}},
        {"down onto a floor", {0, -2}, {4, 1}, {0.1f, -1.2f}, {0.1f, 0}, {0, 1}},
        {"through a thin fence in one step", {1.5f, 0}, {0.05f, 4}, {3.0f, 0}, {0, 0}, {-1, 0}},
    };
    for (const Case& c : cases)
    {
        Engine::Reset();
        SetUp();
        Box("Wall", c.wall, c.wallSize);
        Rigidbody2D* body = Walker("Walker", {0, 0});
        body->MovePosition(c.target);
        Step();
        // Compared exactly on purpose: a blocked axis must not drift by even a rounding error.
        EXPECT_EQ(At(body).x, c.expected.x) << c.name;
        EXPECT_EQ(At(body).y, c.expected.y) << c.name;
        // Stops the test if nothing was heard, because the normal read next needs at least one
        // entry.
        ASSERT_EQ(Heard(body).heard, std::vector<std::string>{"hit Wall"}) << c.name;
        EXPECT_EQ(Heard(body).normals.front(), c.normal) << c.name;
        // Still pressing: the same contact, no new collision, not a hair further.
        body->MovePosition(c.target);
        Step();
        EXPECT_EQ(Heard(body).heard.size(), 1u) << c.name;
        EXPECT_EQ(At(body).x, c.expected.x) << c.name;
        EXPECT_EQ(At(body).y, c.expected.y) << c.name;
    }
}

TEST_F(PhysicsTest, TheContactPointLiesOnTheBlockersFace)
{
    Box("Wall", {2, 0}, {1, 4});
    Rigidbody2D* body = Walker("Walker", {0, 0});
    body->MovePosition({1.2f, 0});
    Step();
    ASSERT_EQ(Heard(body).points.size(), 1u);
    // Within the depth the tried move would have sunk into the wall.
    EXPECT_GE(Heard(body).points.front().x, 1.5f);
    // The walker's front edge would have come to 1.2 + 0.5 = 1.7, and the wall's face is at 1.5.
    EXPECT_LE(Heard(body).points.front().x, 1.7f);
    // Half the walker's height, 0.5, with a small margin.
    EXPECT_LE(std::fabs(Heard(body).points.front().y), 0.55f); // Box2D rounds its boxes by a hair
}

TEST_F(PhysicsTest, BothSidesHearACollisionAndANewTouchIsANewCollision)
{
    BoxCollider2D* wall = Box("Wall", {2, 0}, {1, 4});
    wall->GetGameObject().AddComponent<Listener>();
    Rigidbody2D* body = Walker("Walker", {0, 0});
    body->MovePosition({1.2f, 0});
    Step();
    EXPECT_EQ(Heard(wall).heard, std::vector<std::string>{"hit Walker"});
    // The normal points towards the one who hears it: the wall gets (1, 0) where the walker on its
    // left gets (-1, 0).
    EXPECT_EQ(Heard(wall).normals.front(), Vector2(1, 0));
    // Standing still keeps the touch; walking away and back touches again.
    Step();
    // Moving away ends the touch, so the next push into the wall counts as the second collision.
    // The step without a move before it added none.
    body->MovePosition({-0.5f, 0});
    Step();
    body->MovePosition({1.2f, 0});
    Step();
    EXPECT_EQ(Heard(body).heard.size(), 2u);
}

TEST_F(PhysicsTest, OnlyEnabledSolidCollidersOnMeetingLayersHoldABody)
{
    struct Case
    {
        const char* name;
        bool trigger, enabled;
        int layer;
        bool blocks;
    };
    // After the solid box, each row changes the one thing that should let the walker through.
    const Case cases[] = {
        {"solid", false, true, 0, true},
        {"trigger", true, true, 0, false},
        {"disabled", false, false, 0, false},
        {"on a layer the walker passes", false, true, 3, false},
    };
    for (const Case& c : cases)
    {
        Engine::Reset();
        SetUp();
        // Layer 3 no longer meets itself. It matters only to the last row, where both objects are
        // on that layer; in the others both are on layer 0.
        Physics2D::SetLayerCollision(3, 3, false);
        BoxCollider2D* other = Box("Other", {1.5f, 0}, {1, 1}, c.trigger, c.layer);
        other->SetEnabled(c.enabled);
        Rigidbody2D* body = Walker("Walker", {0, 0}, c.layer == 3 ? 3 : 0);
        body->MovePosition({1.5f, 0});
        Step();
        // The other box begins at x 1 and the walker would end on top of it, so a blocked walker
        // is one whose x is still exactly 0.
        EXPECT_EQ(At(body).x == 0.0f, c.blocks) << c.name;
    }
}

TEST_F(PhysicsTest, AColliderStartedInsideAnotherIsNotHeldByIt)
{
    // Spans -1.5 to 1.5 and so surrounds the walker at the start. The move to 2.5 brings it fully
    // out, and the overlap it started with must not stop it.
    Box("Rock", {0, 0}, {3, 3});
    Rigidbody2D* body = Walker("Walker", {0, 0});
    body->MovePosition({2.5f, 0});
    Step();
    EXPECT_EQ(At(body).x, 2.5f);
}

TEST_F(PhysicsTest, TriggersReportEachEntryOnceToBothSides)
{
    BoxCollider2D* pond = Box("Pond", {2, 0}, {1, 1}, true);
    pond->GetGameObject().AddComponent<Listener>();
    Rigidbody2D* body = Walker("Walker", {0, 0});
    // The pond begins at 1.5. At x 1 the walker's edge just reaches that line, and the two further
    // moves stay inside, which must not report another entry.
    for (float x : {1.0f, 1.5f, 2.0f}) // inside from the second move on
    {
        body->MovePosition({x, 0});
        Step();
    }
    EXPECT_EQ(Heard(pond).heard, std::vector<std::string>{"enter Walker"});
    // A trigger is heard as an entry and not as a hit, and it does not stop the walker.
    EXPECT_EQ(Heard(body).heard, std::vector<std::string>{"enter Pond"});
    // Leaving makes the next arrival a new entry, which brings the pond's count to two.
    body->MovePosition({-2, 0});
    Step();
    body->MovePosition({2, 0});
    Step();
    EXPECT_EQ(Heard(pond).heard.size(), 2u);
}

TEST_F(PhysicsTest, OneFixedStepRunsPerFrameAtSixtyFramesASecond)
{
    Listener* listener = Box("Sorter", {0, 0}, {1, 1})->GetGameObject().AddComponent<Listener>();
    Step(120);
    EXPECT_EQ(listener->steps, 120);
    // Frames twice as long hold two fixed steps each: 120 + 10 * 2 = 140.
    Step(10, 1.0f / 30.0f);
    EXPECT_EQ(listener->steps, 140);
}

TEST_F(PhysicsTest, OverlapQueriesFindWhatMeetsThePointOrTheCircle)
{
    Box("A", {0, 0}, {1, 1});
    // A trigger on layer 2: the queries are expected to find triggers as well as solid boxes, and
    // the layer is for the mask below.
    Box("B", {3, 0}, {1, 1}, true, 2);
    // Lies exactly on A, so it would turn up in the point query if disabled colliders were not
    // skipped.
    BoxCollider2D* off = Box("Off", {0, 0}, {1, 1});
    off->SetEnabled(false);
    auto names = [](const std::vector<BoxCollider2D*>& hits) {
        std::vector<std::string> out;
        for (BoxCollider2D* hit : hits) out.push_back(hit->GetName());
        return out;
    };
    EXPECT_EQ(names(Physics2D::OverlapPointAll({0.2f, 0.2f})), std::vector<std::string>{"A"});
    // The circle reaches from 0.4 to 2.6, past A's edge at 0.5 and B's at 2.5. With radius 0.9 it
    // covers 0.6 to 2.4 and meets neither.
    EXPECT_EQ(names(Physics2D::OverlapCircleAll({1.5f, 0}, 1.1f)), (std::vector<std::string>{"A", "B"}));
    // The mask has one bit per layer, so 1u << 2 keeps layer 2 and drops A on layer 0.
    EXPECT_EQ(names(Physics2D::OverlapCircleAll({1.5f, 0}, 1.1f, 1u << 2)), std::vector<std::string>{"B"});
    EXPECT_TRUE(Physics2D::OverlapCircleAll({1.5f, 0}, 0.9f).empty());
}

// The pointer hits the colliders the camera sees after the UI: nearest the
// camera first, then the one drawn in front, then in order of appearance.
TEST_F(PhysicsTest, TheWorldRaycasterOrdersItsHitsStably)
{
    // The camera looks at the origin, so the screen point (540, 960) used below falls on world (0,
    // 0).
    Screen::SetSize(1080, 1920);
    GameObject* eye = GameObject::Create("Main Camera");
    eye->GetTransform().SetPosition({0, 0, -10});
    eye->AddComponent<Camera>()->SetOrthographicSize(5);
    eye->AddComponent<Physics2DRaycaster>();
    // Sits on the camera object at z -10, nearer than the boxes at z 0, and so comes first.
    auto* screenCollider = eye->AddComponent<BoxCollider2D>();
    screenCollider->SetSize({20, 20});
    // Created before Early despite its name. The two tie on depth and drawing order, so the
    // expected order shows that creation decides. Front is made between them but moves ahead
    // through its sorting order.
    Box("Late", {0, 0}, {2, 2});
    BoxCollider2D* front = Box("Front", {0, 0}, {2, 2});
    front->GetGameObject().AddComponent<SpriteRenderer>()->SetSortingOrder(5);
    Box("Early", {0, 0}, {2, 2});
    // Covers 3.5 to 4.5 on both axes and must be missing from the hits at the centre.
    Box("Elsewhere", {4, 4}, {1, 1});
    Step();
    std::vector<std::string> names;
    for (const RaycastResult& hit : EventSystem::RaycastAll({540, 960})) names.push_back(hit.gameObject->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Main Camera", "Front", "Late", "Early"}));

    // Adds a panel over the same point; its hit has to come before those of the world, even the
    // one on the camera.
    GameObject* layer = GameObject::Create("Canvas");
    layer->AddComponent<UILayer>();
    layer->AddComponent<UI::CanvasScaler>();
    layer->AddComponent<UI::Raycaster>();
    GameObject* panel = layer->CreateChild("Panel");
    panel->AddComponent<UI::RectTransform>()->SetSizeDelta({300, 300});
    panel->AddComponent<UI::Image>();
    Step();
    EXPECT_EQ(EventSystem::RaycastAll({540, 960}).front().gameObject->GetName(), "Panel");
}

TEST_F(PhysicsTest, AnObjectIsTappedWhereItsColliderIs)
{
    Screen::SetSize(1080, 1920);
    GameObject* eye = GameObject::Create("Main Camera");
    eye->GetTransform().SetPosition({0, 0, -10});
    eye->AddComponent<Camera>()->SetOrthographicSize(5);
    BoxCollider2D* bag = Box("Bag", {1, 1}, {0.5f, 0.5f});
    auto* renderer = bag->GetGameObject().AddComponent<SpriteRenderer>();
    // Deliberately larger than the collider: the picture would give 3 * 192 = 576 pixels, the
    // collider 0.5 * 192 = 96.
    renderer->SetSize({3, 3});
    auto rect = EventSystem::ScreenRectOf(bag->GetGameObject());
    ASSERT_TRUE(rect.has_value());
    // 192 pixels a unit: the half-unit box, not the three-unit picture.
    EXPECT_NEAR(rect->width, 96, 0.01f);
    // The bag's centre is one unit right of the screen's middle: 540 + 192 = 732.
    EXPECT_NEAR(rect->Center().x, 540 + 192, 0.01f);
}
