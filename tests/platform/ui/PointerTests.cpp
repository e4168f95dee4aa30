/*
 * Follows pointer input from the injected press to the handlers on game objects. Injected events
 * wait until a Step routes them: a raycast finds the topmost object, the press goes up to the
 * nearest handler, and a move past the threshold becomes a drag, which may belong to another
 * object than the press. Recording components and button callbacks write to one shared list, so
 * the tests can compare the exact order of events across objects. Scroll views are then checked by
 * the place their content ends up in. Positions are in a screen of 1080 by 1920 with its centre at
 * (540, 960) and y running upwards.
 */
#include "platform/engine/Camera.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "UiFixture.h"

#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::UI;

namespace
{
    // Global so that components on different objects can write to one list, which keeps the order
    // between them. SetUp empties it.
    std::vector<std::string> g_events;

    // Records every pointer event it hears, under its object's name.
    class Recorder : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler
    {
    public:
        PLATFORM_TYPE(Recorder, "Tests.Recorder")
        void OnPointerDown(PointerEventData&) override { g_events.push_back(GetName() + ".down"); }
        void OnPointerUp(PointerEventData&) override { g_events.push_back(GetName() + ".up"); }
        void OnPointerClick(PointerEventData&) override { g_events.push_back(GetName() + ".click"); }
        void OnInitializePotentialDrag(PointerEventData&) override { g_events.push_back(GetName() + ".potential"); }
        void OnBeginDrag(PointerEventData&) override { g_events.push_back(GetName() + ".begin"); }
        // The x position is cut to a whole number, so a drag at 550 reads "drag550".
        void OnDrag(PointerEventData& e) override { g_events.push_back(GetName() + ".drag" + std::to_string(static_cast<int>(e.position.x))); }
        void OnEndDrag(PointerEventData&) override { g_events.push_back(GetName() + ".end"); }
    };

    // Hears clicks but neither presses nor drags, which makes it a second click target that adds
    // nothing else to the list.
    class ClickOnly : public Component, public IPointerClickHandler
    {
    public:
        PLATFORM_TYPE(ClickOnly, "Tests.ClickOnly")
        void OnPointerClick(PointerEventData&) override { g_events.push_back(GetName() + ".click"); }
    };

    class PointerTest : public Testing::UiFixture
    {
    protected:
        void SetUp() override
        {
            UiFixture::SetUp();
            // The list outlives the fixture, so what an earlier test recorded would otherwise be
            // compared here.
            g_events.clear();
        }

        // Gives the names in the order of the raycast, with the object on top first.
        std::vector<std::string> Names(Vector2 at)
        {
            std::vector<std::string> names;
            for (const RaycastResult& hit : EventSystem::RaycastAll(at)) names.push_back(hit.gameObject->GetName());
            return names;
        }

        // The callback writes "clicked", which sets a button's own click apart from the "click" of
        // a recording component. It holds a copy of the name, so it does not depend on the
        // caller's string.
        Button* MakeButton(GameObject* parent, const std::string& name, Vector2 size, Vector2 position = {})
        {
            auto* button = Element(parent, name, size, position)->GetGameObject().AddComponent<Button>();
            button->OnClick.Add([name] { g_events.push_back(name + ".clicked"); });
            return button;
        }
    };
}

TEST_F(PointerTest, HitsAreOrderedByLayerThenDrawingOrderThenWorld)
{
    // The number orders the layers, and the higher one is hit first. The layer at 50 has no
    // raycaster, so its overlay is passed over although it covers the screen.
    GameObject* scene = Layer("SceneCanvas", 0);
    GameObject* popups = Layer("PopupCanvas", 20);
    GameObject* silent = Layer("NoRaycaster", 50, false);
    Element(scene, "Background", {1080, 1920});
    Element(popups, "PopupA", {400, 400});
    RectTransform* b = Element(popups, "PopupB", {400, 400});
    Element(&b->GetGameObject(), "PopupBChild", {100, 100});
    Element(silent, "Overlay", {1080, 1920});
    RectTransform* through = Element(popups, "Glass", {1080, 1920});
    // Drawn last among the popups and as large as the screen, this would be the first hit if it
    // were still a raycast target.
    through->GetComponent<Image>()->SetRaycastTarget(false);
    // Ignores the position and so reports a hit everywhere. It still comes last, as the layers go
    // before the world.
    int id = EventSystem::AddRaycaster([](Vector2, std::vector<RaycastResult>& hits) {
        RaycastResult hit;
        hit.gameObject = GameObject::Create("WorldThing");
        hits.push_back(hit);
    });

    EXPECT_EQ(Names({540, 960}), (std::vector<std::string>{"PopupBChild", "PopupB", "PopupA", "Background", "WorldThing"}));
    EXPECT_EQ(Names({540, 960})[0], "PopupBChild"); // the same again: a stable order
    // The first sibling is drawn first and so lies beneath. PopupB takes its child down with it,
    // which leaves PopupA on top.
    b->GetGameObject().SetAsFirstSibling();
    EXPECT_EQ(Names({540, 960})[0], "PopupA");
    // The lambda does not set the module itself, yet the hit from the added raycaster carries 1.
    EXPECT_EQ(EventSystem::RaycastAll({540, 960}).back().module, 1);
    EventSystem::RemoveRaycaster(id);
    // The popups reach from 340 to 740 across, so this corner misses them, and the world object is
    // gone along with its raycaster.
    EXPECT_EQ(Names({10, 10}), (std::vector<std::string>{"Background"}));
}

TEST_F(PointerTest, TapClicksTheTopMostButtonOnly)
{
    GameObject* layer = Layer("Canvas");
    MakeButton(layer, "Below", {500, 500});
    MakeButton(layer, "Above", {200, 200});
    Input::TapAt(540, 960);
    EXPECT_TRUE(g_events.empty()); // routed in the next frame's input phase
    Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Above.clicked"}));
    g_events.clear();
    // x = 740 lies inside Below, which spans 290 to 790, and outside Above, which spans 440 to
    // 640.
    Input::TapAt(540 + 200, 960);
    Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Below.clicked"}));
}

TEST_F(PointerTest, NonInteractableButtonSwallowsTheTap)
{
    GameObject* layer = Layer("Canvas");
    MakeButton(layer, "Below", {500, 500});
    Button* above = MakeButton(layer, "Above", {200, 200});
    // The button still takes the hit when it is switched off, so the tap does not fall through to
    // the one beneath.
    above->SetInteractable(false);
    Input::TapAt(540, 960);
    Step();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(PointerTest, PressGoesUpToTheFirstHandlerAndClickNeedsTheSameObject)
{
    GameObject* layer = Layer("Canvas");
    RectTransform* panel = Element(layer, "Panel", {600, 600});
    panel->GetGameObject().AddComponent<Recorder>();
    Element(&panel->GetGameObject(), "Icon", {100, 100}); // handles nothing itself
    RectTransform* other = Element(layer, "Other", {100, 100}, {400, 0});
    other->GetGameObject().AddComponent<ClickOnly>();

    Input::TapAt(540, 960);
    Step();
    // The tap hits the icon, which has no handler, so its parent hears the whole sequence.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Panel.down", "Panel.potential", "Panel.up", "Panel.click"}));

    // Released over another click handler: no click anywhere.
    g_events.clear();
    // The release is 400 away from the press. A threshold of 1000 keeps that from turning into a
    // drag, so the missing click is due to the release over another object.
    EventSystem::SetDragThreshold(1000);
    Input::InjectPointerDown({540, 960});
    Input::InjectPointerUp({940, 960});
    Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Panel.down", "Panel.potential", "Panel.up"}));
}

TEST_F(PointerTest, DragBeginsAtTheThreshold)
{
    struct Case
    {
        float move;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {9, {"Area.down", "Area.potential", "Area.up", "Area.click"}},
        // A drag on the pressed object itself still ends in a click over it.
        {10, {"Area.down", "Area.potential", "Area.begin", "Area.drag550", "Area.drag550", "Area.drag560", "Area.up", "Area.click",
              "Area.end"}},
    };
    for (const Case& c : cases)
    {
        // Each case needs a new scene and an empty list, so the engine is reset and SetUp is
        // called by hand.
        Engine::Reset();
        SetUp();
        GameObject* layer = Layer("Canvas");
        Element(layer, "Area", {600, 600})->GetGameObject().AddComponent<Recorder>();
        // The steps put the press, the first move and the rest into separate frames. With a move
        // of 10, the first move gives "begin" and "drag550", the one held still gives "drag550"
        // again, and the release at 560 gives a last drag before "up", "click" and "end".
        Input::InjectPointerDown({540, 960});
        Step();
        Input::InjectPointerMove({540 + c.move, 960});
        Step();
        Input::InjectPointerMove({540 + c.move, 960}); // held still
        // Only the dragging case goes 10 further. The other is released at 549, where it stays
        // under the threshold of 10.
        Input::InjectPointerUp({540 + c.move + (c.move >= 10 ? 10 : 0), 960});
        Step();
        EXPECT_EQ(g_events, c.expected) << "moved " << c.move;
    }
}

namespace
{
    // Has no press or click handler, so a press on a button inside goes to the button while the
    // drag goes up to this object.
    class DragOnly : public Component,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler
    {
    public:
        PLATFORM_TYPE(DragOnly, "Tests.DragOnly")
        void OnInitializePotentialDrag(PointerEventData&) override { g_events.push_back(GetName() + ".potential"); }
        void OnBeginDrag(PointerEventData&) override { g_events.push_back(GetName() + ".begin"); }
        void OnDrag(PointerEventData&) override { g_events.push_back(GetName() + ".drag"); }
        void OnEndDrag(PointerEventData&) override { g_events.push_back(GetName() + ".end"); }
    };
}

TEST_F(PointerTest, DragOnAnotherObjectThanThePressReleasesThePressAndCancelsTheClick)
{
    GameObject* layer = Layer("Canvas");
    RectTransform* list = Element(layer, "List", {800, 800});
    list->GetGameObject().AddComponent<DragOnly>();
    Button* item = MakeButton(&list->GetGameObject(), "Item", {200, 200});
    Input::InjectPointerDown({540, 960});
    Step();
    EXPECT_TRUE(item->IsPressed());
    // A move of 40 is past the threshold. The list takes over the pointer, the button lets go, and
    // "Item.clicked" is never recorded.
    Input::InjectPointerMove({540, 1000});
    Input::InjectPointerUp({540, 1000});
    Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"List.potential", "List.begin", "List.drag", "List.end"}));
    EXPECT_FALSE(item->IsPressed());
}

TEST_F(PointerTest, ScrollViewDragsItsContentWithinItsViewport)
{
    GameObject* layer = Layer("Canvas");
    RectTransform* viewport = Element(layer, "Viewport", {400, 400});
    auto* scroll = viewport->GetGameObject().AddComponent<ScrollView>();
    RectTransform* content = Element(&viewport->GetGameObject(), "Content", {400, 1200}, {}, false);
    // Anchored and pivoted at the top, the content has y = 0 at its top end and y = 1200 - 400 =
    // 800 at its bottom end.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1200});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    // Without inertia the content stays where the release leaves it, so exact positions can be
    // compared.
    scroll->SetInertia(false);
    MakeButton(&content->GetGameObject(), "Row", {400, 100}, {0, 550}); // at the top of the view
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f); // at its top end

    Input::InjectPointerDown({540, 1100});
    // About 54 units from the press, so the drag begins here at y = 1150. The next move to 1400
    // then shifts the content by 250.
    Input::InjectPointerMove({560, 1150});
    Input::InjectPointerMove({580, 1400});
    Input::InjectPointerUp({580, 1400});
    Step();
    EXPECT_TRUE(g_events.empty()); // the row's click was cancelled by the drag
    // The drag counts from where it began (past the threshold), not from the press.
    EXPECT_NEAR(content->AnchoredPosition().y, 250, 1e-3f);
    // The pointer also moved sideways, but horizontal scrolling is off.
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 250.0f / 800, 1e-4f);

    // Dragged beyond the end, it stops at the end.
    Input::InjectPointerDown({540, 960});
    Input::InjectPointerMove({540, 980});
    // 1000 beyond the start of the drag at 980. From 250 that would lead to 1250, which is held at
    // 800.
    Input::InjectPointerMove({540, 1980});
    Input::InjectPointerUp({540, 1980});
    Step();
    EXPECT_NEAR(content->AnchoredPosition().y, 800, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->AnchoredPosition().y, 400, 1e-3f);
}

TEST_F(PointerTest, ScrollViewKeepsGlidingAfterARelease)
{
    GameObject* layer = Layer("Canvas");
    RectTransform* viewport = Element(layer, "Viewport", {400, 400});
    auto* scroll = viewport->GetGameObject().AddComponent<ScrollView>();
    RectTransform* content = Element(&viewport->GetGameObject(), "Content", {400, 4000}, {}, false);
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 4000});
    scroll->SetContent(content);
    Input::InjectPointerDown({540, 900});
    Step();
    for (int i = 1; i <= 5; ++i)
    {
        // One move in each frame, so the view sees a steady 20 units per frame from which to take
        // its speed.
        Input::InjectPointerMove({540, 900.0f + 20 * i});
        Step();
    }
    Input::InjectPointerUp({540, 1000});
    Step();
    // Inertia is not switched off here, so this is where the glide starts and not where the
    // content ends.
    float released = content->AnchoredPosition().y;
    EXPECT_GT(scroll->Velocity().y, 0);
    Step(10);
    EXPECT_GT(content->AnchoredPosition().y, released);
    Step(600);
    // Compared exactly: after 600 more frames the speed must have reached zero, not just become
    // small.
    EXPECT_EQ(scroll->Velocity(), Vector2());
}

namespace
{
    // Hands every drag to the scroll views above it, as a nested list does
    // with drags it does not use.
    class HandingOn : public ScrollView
    {
    public:
        PLATFORM_TYPE(HandingOn, "Tests.HandingOn")
        void OnBeginDrag(PointerEventData& e) override
        {
            // Starts at the parent, since a search from this object would find this handler again
            // and never end. The base class is not called, so this view's own content does not
            // move.
            for (GameObject* p = GetGameObject().GetParent(); p; p = p->GetParent())
                for (auto* h : p->GetComponents<IBeginDragHandler>()) h->OnBeginDrag(e);
        }
        void OnDrag(PointerEventData& e) override
        {
            for (GameObject* p = GetGameObject().GetParent(); p; p = p->GetParent())
                for (auto* h : p->GetComponents<IDragHandler>()) h->OnDrag(e);
        }
        // Passed on like the other two, so that the outer view hears the end of a drag it was told
        // had begun.
        void OnEndDrag(PointerEventData& e) override
        {
            for (GameObject* p = GetGameObject().GetParent(); p; p = p->GetParent())
                for (auto* h : p->GetComponents<IEndDragHandler>()) h->OnEndDrag(e);
        }
    };
}

TEST_F(PointerTest, ScrollViewDragOperationsCanBeOverriddenToMoveAnOuterView)
{
    GameObject* layer = Layer("Canvas");
    RectTransform* pager = Element(layer, "Pager", {400, 400});
    auto* outer = pager->GetGameObject().AddComponent<ScrollView>();
    // Pages 1200 wide in a view 400 wide can move 400 to either side, so x = 400 shows the left
    // end.
    RectTransform* pages = Element(&pager->GetGameObject(), "Pages", {1200, 400}, {400, 0}, false);
    outer->SetContent(pages);
    outer->SetVertical(false);
    outer->SetInertia(false);
    // Moved left by 400 within the pages, the list cancels their offset and stands in the middle
    // of the screen, where the press falls.
    RectTransform* listView = Element(&pages->GetGameObject(), "List", {400, 400}, {-400, 0});
    auto* inner = listView->GetGameObject().AddComponent<HandingOn>();
    RectTransform* rows = Element(&listView->GetGameObject(), "Rows", {400, 1000}, {0, -300}, false);
    inner->SetContent(rows);
    inner->SetHorizontal(false);

    Input::InjectPointerDown({540, 960});
    // Past the threshold, so the drag begins at 520. The next move to 420 takes the pages 100 to
    // the left, from 400 to 300.
    Input::InjectPointerMove({520, 960});
    Input::InjectPointerMove({420, 960});
    Input::InjectPointerUp({420, 960});
    Step();
    EXPECT_NEAR(pages->AnchoredPosition().x, 300, 1e-3f);
    // The rows stay at the place they were given, as the inner view handed the drag on.
    EXPECT_NEAR(rows->AnchoredPosition().y, -300, 1e-3f);
}

TEST_F(PointerTest, TapByNameUsesTheObjectsScreenRectangle)
{
    GameObject* layer = Layer("Canvas");
    Element(layer, "Confirm", {50, 50}, {-300, 0}); // same name, handles nothing
    MakeButton(layer, "Confirm", {50, 50}, {300, 300})->GetGameObject().SetActive(false);
    MakeButton(layer, "Confirm", {300, 100}, {200, -500});
    // Three objects have this name. The inactive button is out, and the active button is chosen
    // over the earlier object that handles nothing.
    GameObject* found = EventSystem::FindActiveObject("Confirm");
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found->GetComponent<Button>(), nullptr);
    auto rect = EventSystem::ScreenRectOf(*found);
    ASSERT_TRUE(rect.has_value());
    // The offset of (200, -500) from the screen's centre gives 540 + 200 = 740 and 960 - 500 =
    // 460.
    EXPECT_NEAR(rect->Center().x, 740, 1e-3f);
    EXPECT_NEAR(rect->Center().y, 460, 1e-3f);
    EXPECT_TRUE(EventSystem::Tap(*found));
    Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Confirm.clicked"}));
    EXPECT_EQ(EventSystem::FindActiveObject("Missing"), nullptr);
}

TEST_F(PointerTest, WorldSpriteScreenRectangleGoesThroughTheMainCamera)
{
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->AddComponent<Camera>()->SetOrthographicSize(10); // 20 units high: 96 px per unit
    // Standing at x = 5, the camera has the sprite in the middle column although it is not at the
    // world's origin.
    cameraObject->GetTransform().SetPosition({5, 0, -10});
    GameObject* sprite = GameObject::Create("Animal");
    sprite->AddComponent<SpriteRenderer>()->SetSize({2, 1});
    sprite->GetTransform().SetPosition({5, 5, 0});
    auto rect = EventSystem::ScreenRectOf(*sprite);
    ASSERT_TRUE(rect.has_value());
    // The rectangle starts at its lower left corner. The sprite is 2 by 1 units, so 192 by 96
    // pixels, and its centre is 5 units above the camera's at (540, 1440), which puts the corner
    // at (444, 1392).
    EXPECT_NEAR(rect->x, 540 - 96, 1e-2f);
    EXPECT_NEAR(rect->y, 960 + 5 * 96 - 48, 1e-2f);
    EXPECT_NEAR(rect->width, 192, 1e-2f);
    EXPECT_NEAR(rect->height, 96, 1e-2f);
    // The camera's object has nothing to draw and so has no rectangle.
    EXPECT_FALSE(EventSystem::ScreenRectOf(*cameraObject).has_value());
}

TEST_F(PointerTest, HandlerDestroyedDuringAPressIsLeftAlone)
{
    GameObject* layer = Layer("Canvas");
    RectTransform* area = Element(layer, "Area", {600, 600});
    area->GetGameObject().AddComponent<Recorder>();
    Input::InjectPointerDown({540, 960});
    Step();
    Object::Destroy(&area->GetGameObject());
    // Lets a frame pass with the pointer still down, so the object is gone before the pointer
    // moves on.
    Step();
    Input::InjectPointerMove({640, 960});
    Input::InjectPointerUp({640, 960});
    Step();
    // The move of 100 would have begun a drag on a living object. Here neither a drag nor an "up"
    // may reach the destroyed one.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Area.down", "Area.potential"}));
    // After the release no pointer is left that could still refer to the destroyed object.
    EXPECT_EQ(EventSystem::CurrentPointer(), nullptr);
}
