/*
 * Exercises scene helpers against a small running engine: objects are built in code, a helper is
 * called, and positions, counts or names are compared. The fixture loads a scene first and
 * supplies builders for a UI layer and for image rectangles inside it. Changes that take effect
 * over a frame, such as destruction, following and scrolling, are checked only after a Step. The
 * UI numbers assume a screen of 1080 by 1920, whose centre is (540, 960).
 */
#include "framework/util/RendererExtension.h"
#include "framework/util/SceneObjectExtension.h"
#include "framework/util/ScrollRectNested.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/TransformFollower.h"
#include "framework/util/TweenUtils.h"
#include "framework/util/VectorExtension.h"
#include "platform/core/Random.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace CoreFramework;
using Platform::GameObject;
using Platform::Vector2;
using Platform::Vector3;
using Platform::UI::RectTransform;

namespace
{
    class SceneHelperTest : public Testing::EngineFixture
    {
    protected:
        // The base set-up has to come first because it starts the engine state that the scene
        // calls use. "Main" is registered with an empty builder before it is loaded by name, so
        // each test starts with a scene that holds nothing of its own.
        void SetUp() override
        {
            EngineFixture::SetUp();
            Platform::SceneManager::RegisterScene("Main", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Main");
        }

        // Builds the root that UI elements hang from. The Raycaster matters to the drag test,
        // which injects pointer events instead of calling the scroll views directly.
        GameObject* Layer(const std::string& name)
        {
            GameObject* root = GameObject::Create(name);
            root->AddComponent<Platform::UILayer>();
            root->AddComponent<Platform::UI::CanvasScaler>();
            root->AddComponent<Platform::UI::Raycaster>();
            return root;
        }

        // Creates an image rectangle under the parent. The position is that of the element's
        // centre, measured from the parent's centre: size 200 at x = -540 on a layer spans -640 to
        // -440, half of it left of the screen.
        RectTransform* Element(GameObject* parent, const std::string& name, Vector2 size, Vector2 position = {})
        {
            GameObject* object = parent->CreateChild(name);
            auto* rect = object->AddComponent<RectTransform>();
            rect->SetSizeDelta(size);
            rect->SetAnchoredPosition(position);
            object->AddComponent<Platform::UI::Image>();
            return rect;
        }

        // Renders each transform as "name<parent", so that two objects both called "Target" can be
        // told apart and their order compared. Each transform passed in needs a parent, because
        // the parent's name is read without a check.
        static std::vector<std::string> Names(const std::vector<Platform::Transform*>& transforms)
        {
            std::vector<std::string> names;
            for (auto* t : transforms) names.push_back(t->Owner().GetName() + "<" + t->Owner().GetParent()->GetName());
            return names;
        }
    };
}

TEST_F(SceneHelperTest, FindsDescendantsDepthFirstAndCountsActiveChildren)
{
    GameObject* root = GameObject::Create("Root");
    // Two targets at different depths separate the search orders: depth first meets the one under
    // "Deep" before the one under "Second", while a breadth-first search would meet the shallower
    // one first.
    root->CreateChild("First")->CreateChild("Deep")->CreateChild("Target");
    root->CreateChild("Second")->CreateChild("Target");
    GameObject* hidden = root->CreateChild("Hidden");
    hidden->SetActive(false);
    hidden->CreateChild("Inside");

    EXPECT_EQ(TransformExtension::FindFirst(&root->GetTransform(), "Root"), &root->GetTransform()) << "the transform itself first";
    EXPECT_EQ(Names(TransformExtension::FindAll(&root->GetTransform(), "Target")), (std::vector<std::string>{"Target<Deep", "Target<Second"}));
    EXPECT_EQ(TransformExtension::FindFirst(&root->GetTransform(), "Target")->Owner().GetParent()->GetName(), "Deep")
        << "the whole first subtree before the second child";
    EXPECT_EQ(TransformExtension::FindFirst(nullptr, "Target"), nullptr);

    // Only direct children count, and "Hidden" is inactive, which leaves "First" and "Second".
    EXPECT_EQ(TransformExtension::ActiveChildrenCount(&root->GetTransform()), 2);
    // A hidden parent's own active children still count.
    EXPECT_EQ(TransformExtension::ActiveChildrenCount(&hidden->GetTransform()), 1);

    TransformExtension::DestroyChildren(&root->GetTransform());
    // Destroyed children leave the hierarchy during the frame, so the count below needs this Step.
    Step();
    ASSERT_EQ(root->ChildCount(), 1u);
    EXPECT_EQ(root->GetChild(0)->GetName(), "Hidden") << "the inactive template stays";

    // Two toggles take the object from inactive to active and back, so the check below fails if
    // either one does nothing.
    SceneObjectExtension::SafeToggleActive(hidden);
    SceneObjectExtension::SafeToggleActive(hidden);
    EXPECT_FALSE(hidden->IsActiveSelf());
    SceneObjectExtension::SafeToggleActive(nullptr);
    // A bare nullptr would not say which kind of argument is meant; the cast picks the overload
    // that takes a list of objects. A null list is accepted and nothing happens.
    SceneObjectExtension::SetActive(static_cast<const std::vector<GameObject*>*>(nullptr), true);
}

TEST_F(SceneHelperTest, VisibilityOfUiRectangles)
{
    GameObject* layer = Layer("Canvas");
    struct Case
    {
        const char* name;
        float left;    // of the element's rectangle, in element widths from the screen's left edge
        bool visible;
    };
    // The limits are not symmetric. At 1.5 widths off the left the rectangle spans -840 to -640,
    // 100 short of the screen's edge at -540, and counts as hidden. The first right-hand case
    // spans 640 to 840, 100 beyond the edge at 540, and still counts as visible; one width
    // further, at 840 to 1040, it does not.
    const Case cases[] = {
        {"half a width off the left edge", -0.5f, true},
        {"one and a half widths off", -1.5f, false},
        {"on the screen", 2, true},
        {"just past the right edge", 1080.0f / 200 + 0.5f, true},
        {"well past the right edge", 1080.0f / 200 + 1.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The layer's origin is the screen's centre.
        RectTransform* rect = Element(layer, c.name, {200, 200}, {c.left * 200 + 100 - 540, 0});
        EXPECT_EQ(TransformExtension::IsVisibleHorizontally(rect), c.visible);
        // Every case has y = 0, the middle of the screen, so the vertical test holds throughout
        // and the combined result depends on the horizontal one alone.
        EXPECT_TRUE(TransformExtension::IsVisibleVertically(rect));
        EXPECT_EQ(TransformExtension::IsVisibleOnScreen(rect), c.visible);
    }
    // A spans -50 to 50. "Touching" starts at exactly 50 and shares only an edge, while
    // "Overlapping" starts at 49 and shares a strip one unit wide.
    RectTransform* a = Element(layer, "A", {100, 100}, {0, 0});
    RectTransform* touching = Element(layer, "Touching", {100, 100}, {100, 0});
    RectTransform* overlapping = Element(layer, "Overlapping", {100, 100}, {99, 0});
    EXPECT_FALSE(TransformExtension::IsVisibleWithin(a, touching)) << "an edge is no overlap";
    EXPECT_TRUE(TransformExtension::IsVisibleFrom(a, overlapping));
    EXPECT_FALSE(TransformExtension::IsVisibleWithin(a, static_cast<RectTransform*>(nullptr)));
}

TEST_F(SceneHelperTest, PointsOnASpriteArea)
{
    GameObject* object = GameObject::Create("Sprite");
    object->GetTransform().SetLocalPosition({10, 20, 5});
    object->GetTransform().SetLocalScale({2, 1, 1});
    auto* renderer = object->AddComponent<Platform::SpriteRenderer>();
    renderer->SetSize({1, 2}); // 2 x 2 world units around (10, 20)

    // Two divisions of a side of 2 give steps of 1 from the lower left corner, (9, 19). The points
    // run up each column before moving right, and the right and top edges, x = 11 and y = 21, are
    // left out. Position and scale both count, and z comes from the transform.
    EXPECT_EQ(RendererExtension::GetGridPoints(renderer, 2),
              (std::vector<Vector3>{{9, 19, 5}, {9, 20, 5}, {10, 19, 5}, {10, 20, 5}}));
    // A fixed seed makes the draws the same on every run, so the loop below cannot pass one time
    // and fail the next.
    Platform::Random::InitState(7);
    bool corner = false;
    // Unlike GetGridPoints, the random grid draw also covers the far edges. The loop ends as soon
    // as the corner turns up.
    for (int i = 0; i < 300 && !corner; ++i) corner = RendererExtension::GetRandomPoint(renderer, 2) == Vector3{11, 21, 5};
    EXPECT_TRUE(corner) << "grid draws include the top-right corner";
    for (int i = 0; i < 100; ++i)
    {
        Vector3 p = RendererExtension::GetRandomPoint(renderer);
        ASSERT_TRUE(p.x >= 9 && p.x <= 11 && p.y >= 19 && p.y <= 21 && p.z == 5);
    }
    std::vector<Vector3> distinct = RendererExtension::GetDistinctRandomPoints(renderer, 1, 4);
    // The points are drawn in random order, so they are sorted by x and then y before the
    // comparison. With one division the grid has just the four corners, and asking for four must
    // return each of them once.
    std::sort(distinct.begin(), distinct.end(), [](Vector3 a, Vector3 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    EXPECT_EQ(distinct, (std::vector<Vector3>{{9, 19, 5}, {9, 21, 5}, {11, 19, 5}, {11, 21, 5}}));
    EXPECT_EQ(RendererExtension::GetDistinctRandomPoints(renderer, 1, 9).size(), 4u) << "no more than the grid holds";
    EXPECT_EQ(RendererExtension::GetRandomPoints(nullptr, 2, 3).size(), 0u);
    RendererExtension::SafeSprite(static_cast<Platform::SpriteRenderer*>(nullptr), nullptr);

    // The pair is a range whose ends may come in either order: {5, 1} means 1 to 5, with both ends
    // included.
    EXPECT_TRUE(VectorExtension::Contains({5, 1}, 3));
    EXPECT_TRUE(VectorExtension::Contains({5, 1}, 5));
    EXPECT_FALSE(VectorExtension::Contains({5, 1}, 0.5f));
    float value = VectorExtension::GetRandomValue({5, 1});
    EXPECT_TRUE(value >= 1 && value <= 5);

    bool completed = false;
    Platform::Tween tween = Platform::Tweens::DelayedCall(10, [&] { completed = true; });
    // The delay is 10 seconds and no Step runs, so the callback can only have come from stopping
    // with completion.
    TweenUtils::Stop(tween, true);
    EXPECT_TRUE(completed);
    TweenUtils::Stop(Platform::Tween(), true);
}

TEST_F(SceneHelperTest, FollowerKeepsItsElementOnTheWorldObject)
{
    GameObject* cameraObject = GameObject::Create("Camera");
    // An orthographic size of 10 is half the view's height, so 10 world units cover 960 pixels, or
    // 96 pixels a unit. Moving the target up by 5 therefore shifts the marker by 480.
    cameraObject->AddComponent<Platform::Camera>()->SetOrthographicSize(10);
    GameObject* target = GameObject::Create("Target");
    GameObject* layer = Layer("Canvas");
    RectTransform* marker = Element(layer, "Marker", {50, 50});
    auto* follower = marker->GetGameObject().AddComponent<TransformFollower>();
    follower->SetFollowing(&target->GetTransform());
    Step();
    EXPECT_NEAR(marker->GetGameObject().GetTransform().Position().x, 540, 0.01f);
    EXPECT_NEAR(marker->GetGameObject().GetTransform().Position().y, 960, 0.01f);
    target->GetTransform().SetLocalPosition({0, 5, 0}); // half way to the top of the view
    Step();
    EXPECT_NEAR(marker->GetGameObject().GetTransform().Position().y, 960 + 480, 0.5f);
}

TEST_F(SceneHelperTest, NestedScrollViewHandsOnDragsItCannotUse)
{
    GameObject* layer = Layer("Canvas");
    // A horizontal pager over the screen, with a vertical list in its content.
    RectTransform* pagerView = Element(layer, "Pager", {800, 800});
    auto* pager = pagerView->GetGameObject().AddComponent<Platform::UI::ScrollView>();
    pager->SetVertical(false);
    // Without inertia the content rests where the drag leaves it, so positions can be compared
    // exactly between drags. The list is set the same way.
    pager->SetInertia(false);
    // The content is three views wide and starts 800 to the right, which lines up its left edge
    // with the view's. The list's offset of -800 then puts the first page back at the centre,
    // under the pointer.
    RectTransform* pages = Element(&pagerView->GetGameObject(), "Pages", {2400, 800}, {800, 0});
    pager->SetContent(pages);
    RectTransform* listView = Element(&pages->GetGameObject(), "List", {800, 800}, {-800, 0});
    auto* list = listView->GetGameObject().AddComponent<ScrollRectNested>();
    list->SetHorizontal(false);
    list->SetInertia(false);
    // The rows are three views high and start at their top, so an upward drag has room to scroll
    // them.
    RectTransform* rows = Element(&listView->GetGameObject(), "Rows", {800, 2400}, {0, -800});
    list->SetContent(rows);
    Step();

    // Presses at the screen's centre, over the list, and moves in two stages before releasing. The
    // second drag can start at the same point: the pages have shifted by at most 300, and the list
    // reaches 400 to each side of its centre.
    auto drag = [&](Vector2 by) {
        Vector2 from{540, 960};
        Platform::Input::InjectPointerDown(from);
        Platform::Input::InjectPointerMove(from + by * 0.5f);
        Platform::Input::InjectPointerMove(from + by);
        Platform::Input::InjectPointerUp(from + by);
        Step();
    };
    const Vector2 pagesAt = pages->AnchoredPosition();
    const Vector2 rowsAt = rows->AnchoredPosition();
    drag({-300, 0});
    EXPECT_LT(pages->AnchoredPosition().x, pagesAt.x - 100) << "the pager takes the horizontal drag";
    EXPECT_EQ(rows->AnchoredPosition(), rowsAt) << "the list does not move";
    EXPECT_FALSE(list->IsRoutingToParent()) << "cleared at the end of the drag";

    const Vector2 pagesNow = pages->AnchoredPosition();
    drag({0, 300});
    EXPECT_GT(rows->AnchoredPosition().y, rowsAt.y + 100) << "the next drag decides afresh: the list scrolls";
    // Exact equality shows that no part of the vertical drag reached the pager.
    EXPECT_EQ(pages->AnchoredPosition(), pagesNow);
}
