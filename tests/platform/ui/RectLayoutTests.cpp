/*
 * Checks how anchors, pivots, sizes and layout components turn into rectangles in screen pixels.
 * Most tests build a small tree under a layer, change a few properties, then compare world bounds
 * with numbers worked out by hand. The base screen is 1080 by 1920, where one layout unit is one
 * pixel and the centre lies at (540, 960); y grows upwards. Plain anchored elements can be queried
 * straight away, while groups, grids and fitters place their children during a step, so those
 * tests call Step before they measure. The draw list test reads order, opacity and clipping from
 * the same kind of tree.
 */
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "UiFixture.h"

#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::UI;

namespace
{
    // Adds nothing to the fixture; it gives these tests a suite name of their own.
    class RectLayoutTest : public Testing::UiFixture
    {
    };

    // Compares side by side with a tolerance of a hundredth of a pixel, since scaled positions
    // such as 141.42 are not exact in floats. The checks are non-fatal, so one failure still
    // reports the other sides, each labelled with the text passed in.
    void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
        EXPECT_NEAR(actual.width, expected.width, 1e-2f) << what;
        EXPECT_NEAR(actual.height, expected.height, 1e-2f) << what;
    }
}

// The scale is blended between the width ratio and the height ratio in logarithms, not linearly.
// For 2160 by 1920 the ratios to 1080 by 1920 are 2 and 1: halfway between their base-2 logarithms
// 1 and 0 is 0.5, and 2 to the power 0.5 is 1.414, where a linear blend would give 1.5. A match of
// 0 takes the width ratio alone, a match of 1 the height ratio alone.
TEST_F(RectLayoutTest, CanvasScalerMatchesWidthAndHeightOnALogScale)
{
    struct Case
    {
        int width, height;
        float match;
        float scale;
    };
    const Case cases[] = {
        {1080, 1920, 0.5f, 1}, {2160, 3840, 0.5f, 2}, {540, 960, 0.5f, 0.5f},
        {2160, 1920, 0.5f, 1.41421356f}, // twice as wide: the square root of two halfway
        {2160, 1920, 0.0f, 2},           {2160, 1920, 1.0f, 1},
    };
    for (const Case& c : cases)
    {
        CanvasScaler scaler;
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ScaleFactor({static_cast<float>(c.width), static_cast<float>(c.height)}), c.scale, 1e-4f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

TEST_F(RectLayoutTest, WorldCornersFollowAnchorsPivotAndTheScreen)
{
    struct Case
    {
        const char* name;
        int screenWidth, screenHeight;
        Vector2 anchorMin, anchorMax, pivot, size, position;
        Rect expected; // screen pixels
    };
    // Size is added to the span between the anchors, so a negative size makes margins: 1080 - 100
    // = 980 wide, with 50 left on each side by the centred pivot. With both anchors on one point,
    // size is the whole size: centred, the left edge is 540 + 10 - 100 = 450 and the bottom 960 -
    // 20 - 50 = 890. On other screens units are scaled first, so 100 units become 200 pixels at
    // 2160 by 3840 and 141.42 at 2160 by 1920.
    const Case cases[] = {
        {"stretched", 1080, 1920, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretched with margins", 1080, 1920, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {0, 0}, {50, 100, 980, 1720}},
        {"centred", 1080, 1920, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {10, -20}, {450, 890, 200, 100}},
        {"top-right corner, twice the pixels", 2160, 3840, {1, 1}, {1, 1}, {1, 1}, {100, 100}, {0, 0}, {1960, 3640, 200, 200}},
        {"bottom strip on a wide screen", 2160, 1920, {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 0},
         {0, 0, 2160, 141.421356f}},
        {"pivot at the bottom-left", 1080, 1920, {0, 0}, {0, 0}, {0, 0}, {300, 300}, {40, 60}, {40, 60, 300, 300}},
    };
    for (const Case& c : cases)
    {
        // The test framework calls SetUp once per test, not once per turn of this loop, so each
        // case resets the engine and sets the fixture up again by hand. Otherwise the layers of
        // earlier cases would still be there. The screen size is set after the reset and before
        // the layer is made.
        Engine::Reset();
        SetUp();
        Screen::SetSize(c.screenWidth, c.screenHeight);
        GameObject* layer = Layer("Canvas");
        RectTransform* rect = Element(layer, "Element", {});
        rect->SetAnchors(c.anchorMin, c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetSizeDelta(c.size);
        rect->SetAnchoredPosition(c.position);
        ExpectRect(rect->WorldBounds(), c.expected, c.name);
        // The corners run clockwise from the bottom left. Each check uses a coordinate that tells
        // its corner from the one before it, so a different starting point or direction would
        // fail.
        auto corners = rect->WorldCorners();
        EXPECT_NEAR(corners[0].x, c.expected.XMin(), 1e-2f) << c.name; // bottom-left first
        EXPECT_NEAR(corners[1].y, c.expected.YMax(), 1e-2f) << c.name; // then top-left
        EXPECT_NEAR(corners[2].x, c.expected.XMax(), 1e-2f) << c.name; // then top-right
    }
}

TEST_F(RectLayoutTest, NestedElementsAreRelativeToTheirParentsRectangle)
{
    GameObject* layer = Layer("Canvas");
    RectTransform* panel = Element(layer, "Panel", {400, 600}, {100, 0});
    panel->SetPivot({0, 0});
    RectTransform* child = Element(&panel->GetGameObject(), "Child", {0, 50});
    // Anchored along the parent's whole top edge: a size of 0 across means exactly the parent's
    // 400, while 50 is the full height because both anchors share the same y. The pivot at the top
    // hangs the bar below the edge, from 1560 down to 1510.
    child->SetAnchors({0, 1}, {1, 1});
    child->SetPivot({0.5f, 1});
    // The panel's bottom-left corner is at (540 + 100, 960); its top edge 600 higher.
    ExpectRect(child->WorldBounds(), {640, 1510, 400, 50}, "top bar of the panel");
    EXPECT_FLOAT_EQ(child->Size().x, 400);
}

// A query brings the whole chain above an element in line: each level
// sized by the one above it, a level without a rectangle passing on no
// size, and an element outside any layer measured against nothing.
TEST_F(RectLayoutTest, AQueryLaysOutTheChainAboveTheElementLevelByLevel)
{
    // No step is run here, so the bounds have to come from the queries themselves. The tree is
    // panel, inset, then on one side the bar and on the other a plain object with an element below
    // it.
    GameObject* layer = Layer("Canvas");
    RectTransform* panel = Element(layer, "Panel", {400, 600}, {100, 0});
    panel->SetPivot({0, 0});
    RectTransform* inset = Element(&panel->GetGameObject(), "Inset", {-40, -60});
    inset->SetAnchors({0, 0}, {1, 1});
    RectTransform* bar = Element(&inset->GetGameObject(), "Bar", {-10, 50});
    bar->SetAnchors({0, 1}, {1, 1});
    bar->SetPivot({0.5f, 1});
    GameObject* holder = inset->GetGameObject().CreateChild("Holder");
    holder->GetTransform().SetLocalPosition({30, 40, 0});
    RectTransform* held = Element(holder, "Held", {20, 10});
    held->SetAnchors({0, 0}, {1, 1});
    // Made without a layer above it, so there is no screen rectangle to stretch over and no scale:
    // the 20 by 10 size is centred on the world origin.
    RectTransform* loose = Element(GameObject::Create("Loose"), "Element", {20, 10});
    loose->SetAnchors({0, 0}, {1, 1});
    // The panel's edge grows after the elements are made: the queries see it.
    panel->SetSizeDelta({500, 600});

    struct Case
    {
        const char* name;
        RectTransform* rect;
        Rect expected; // screen pixels
    };
    // The panel spans x 640 to 1140, y 960 to 1560; the inset 20 and 30 in from its edges.
    const Case cases[] = {
        {"the inset", inset, {660, 990, 460, 540}},
        {"the bar along the inset's top", bar, {665, 1480, 450, 50}},
        {"an element under a plain object: its own size about the object", held, {660 + 230 + 30 - 10, 990 + 270 + 40 - 5, 20, 10}},
        {"an element outside any layer", loose, {-10, -5, 20, 10}},
    };
    // The inset comes first and the bar after it, but each query must give the right answer by
    // itself, whichever level is asked.
    for (const Case& c : cases) ExpectRect(c.rect->WorldBounds(), c.expected, c.name);
    EXPECT_FLOAT_EQ(bar->Size().x, 450);
}

TEST_F(RectLayoutTest, MovingTheTransformIsTakenIntoTheAnchoredPosition)
{
    GameObject* layer = Layer("Canvas");
    RectTransform* rect = Element(layer, "Element", {100, 100});
    rect->SetAnchors({1, 1}, {1, 1});
    rect->SetPivot({1, 1});
    rect->GetGameObject().GetTransform().SetPosition({1000, 1800, 0}); // as a follower would
    // The anchor is the top-right corner at (1080, 1920), and the pivot was moved to (1000, 1800),
    // so the offset is the difference: -80 and -120. The new place has to be stored as an offset,
    // or the next layout would pull the element back to the corner.
    EXPECT_NEAR(rect->AnchoredPosition().x, -80, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().y, -120, 1e-3f);
    // A larger screen keeps the element at its place from the top-right corner.
    Screen::SetSize(2160, 3840);
    Step();
    // The scale is now 2, so the offsets of 80 and 120 units become 160 and 240 pixels and the 100
    // unit sides become 200.
    ExpectRect(rect->WorldBounds(), {2160 - 160 - 200, 3840 - 240 - 200, 200, 200}, "after the resize");
}

TEST_F(RectLayoutTest, ReparentingWithoutKeepingTheWorldPositionKeepsTheAnchoredPosition)
{
    GameObject* first = Layer("First");
    GameObject* second = Layer("Second");
    RectTransform* panel = Element(second, "Panel", {200, 200}, {300, 0});
    RectTransform* rect = Element(first, "Popup", {100, 100}, {10, 20});
    // Passing false gives up the world position: the offset (10, 20) is kept and counted from the
    // new parent's centre at (840, 960) in place of the first layer's. The left edge is therefore
    // 840 + 10 - 50 = 800.
    rect->GetGameObject().SetParent(&panel->GetGameObject(), false);
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(10, 20));
    ExpectRect(rect->WorldBounds(), {540 + 300 + 10 - 50, 960 + 20 - 50, 100, 100}, "under the panel");
}

TEST_F(RectLayoutTest, VerticalGroupStacksChildrenFromTheTop)
{
    GameObject* layer = Layer("Canvas");
    RectTransform* column = Element(layer, "Column", {300, 1000}, {}, false);
    auto* group = column->GetGameObject().AddComponent<VerticalLayoutGroup>();
    // The 20 is the space above the first row, and the 10 on the left shifts the rows in from the
    // column's edge.
    group->SetPadding({10, 10, 20, 0});
    group->SetSpacing(5);
    // With no forced expansion the rows keep their own heights; the spare height of the column
    // stays empty below them.
    group->SetChildForceExpand(false, false);
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(Element(&column->GetGameObject(), "Row" + std::to_string(i), {100, 50 + 10.0f * i}));
    // An inactive child takes neither a slot nor spacing. It also comes before the row added
    // later, so a gap left for it would show up in that row's position.
    Element(&column->GetGameObject(), "Hidden", {100, 100})->GetGameObject().SetActive(false);
    Step();
    // The column's top edge is at 960 + 500.
    float top = 1460 - 20;
    // The expected top moves down by each row's height and the spacing: 1440, then 1385, then
    // 1320. It ends at 1245, where the row added below is expected.
    for (int i = 0; i < 3; ++i)
    {
        Rect r = rows[static_cast<size_t>(i)]->WorldBounds();
        EXPECT_NEAR(r.YMax(), top, 1e-2f) << "row " << i;
        EXPECT_NEAR(r.XMin(), 540 - 150 + 10, 1e-2f) << "row " << i;
        top -= 50 + 10.0f * i + 5;
    }
    // Axis 1 is the vertical one. The sum is the padding of 20, the rows' 180 and two gaps of 5,
    // which is 210; the hidden child adds nothing, and the column's actual height of 1000 plays no
    // part.
    EXPECT_NEAR(group->PreferredSize(1), 20 + 50 + 60 + 70 + 2 * 5, 1e-3f);

    // A new child is picked up at the next layout.
    RectTransform* added = Element(&column->GetGameObject(), "Added", {100, 40});
    Step();
    EXPECT_NEAR(added->WorldBounds().YMax(), top, 1e-2f);
}

TEST_F(RectLayoutTest, HorizontalGroupSharesTheWidthWhenItControlsAndExpands)
{
    GameObject* layer = Layer("Canvas");
    RectTransform* row = Element(layer, "Row", {400, 100}, {}, false);
    auto* group = row->GetGameObject().AddComponent<HorizontalLayoutGroup>();
    group->SetSpacing(20);
    // Because the group controls the sizes, the children's own 10 by 10 is ignored; A, which has
    // no layout element, counts with a preferred width of 0.
    group->SetChildControlSize(true, true);
    group->SetChildForceExpand(true, true);
    RectTransform* a = Element(&row->GetGameObject(), "A", {10, 10});
    RectTransform* b = Element(&row->GetGameObject(), "B", {10, 10});
    // Only a width is preferred here; the height given as -1 does not keep B from being stretched
    // with the row.
    b->GetGameObject().AddComponent<LayoutElement>()->SetPreferredSize(100, -1);
    Step();
    // Preferred widths 0 and 100 with 20 between: 280 spare, shared equally.
    EXPECT_NEAR(a->Size().x, 140, 1e-2f);
    // The preferred 100 plus half of the spare 280. B starts after A's 140 and the gap of 20, at
    // 340 + 160 = 500.
    EXPECT_NEAR(b->Size().x, 240, 1e-2f);
    EXPECT_NEAR(a->Size().y, 100, 1e-2f);
    EXPECT_NEAR(b->WorldBounds().XMin(), 540 - 200 + 140 + 20, 1e-2f);
}

namespace
{
    // A grid that widens its own rectangle after its horizontal pass, as the
    // screen-fitting grids do.
    class WideningGrid : public GridLayoutGroup
    {
    public:
        // Borrowed from the test and used by both overrides without a check, so it must be set
        // before the first step runs a layout.
        PLATFORM_TYPE(WideningGrid, "Tests.WideningGrid")
        std::vector<std::string>* calls = nullptr;
        // Runs the base pass first, then makes each cell half the group's width and 50 high, so
        // that two columns fill the group. Changing the cell size in the middle of a layout must
        // not ask for another layout, or the grid would run its passes again on every step.
        void SetLayoutHorizontal() override
        {
            GridLayoutGroup::SetLayoutHorizontal();
            calls->push_back("horizontal");
            SetCellSize({GroupSize().x / 2, 50});
        }
        // Runs after the horizontal pass, so the base class already sees the new cell size here;
        // the record shows that order.
        void SetLayoutVertical() override
        {
            GridLayoutGroup::SetLayoutVertical();
            calls->push_back("vertical");
        }
    };
}

TEST_F(RectLayoutTest, GridRunsItsPassesOnlyWhenSomethingChanged)
{
    std::vector<std::string> calls;
    GameObject* layer = Layer("Canvas");
    RectTransform* area = Element(layer, "Grid", {400, 400}, {}, false);
    auto* grid = area->GetGameObject().AddComponent<WideningGrid>();
    grid->calls = &calls;
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 2);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(Element(&area->GetGameObject(), "Cell" + std::to_string(i), {10, 10}));
    Step();
    // One step gives exactly one pass of each kind, horizontal first.
    EXPECT_EQ(calls, (std::vector<std::string>{"horizontal", "vertical"}));
    Step(3);
    EXPECT_EQ(calls.size(), 2u); // nothing changed
    // The vertical pass placed the cells with the size the horizontal pass chose.
    ExpectRect(cells[2]->WorldBounds(), {340, 1160 - 100, 200, 50}, "third cell");
    // A new size of the grid's rectangle does count as a change, so each pass runs once more.
    // Cells are now 300 wide and the grid's left edge is at 240, which puts the second cell at
    // 540; with the old cells of 200 it would be at 440.
    area->SetSizeDelta({600, 400});
    Step();
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_NEAR(cells[1]->WorldBounds().XMin(), 540, 1e-2f);
}

TEST_F(RectLayoutTest, DrawListOrdersLayersAndMultipliesOpacityAndClips)
{
    // The elements are added in a different order from the layers' sort orders of 0, 20 and 1000,
    // with the topmost first and the backmost last, so the list can only match by sorting.
    GameObject* back = Layer("Back", 0);
    GameObject* popups = Layer("Popups", 20);
    GameObject* top = Layer("Transitions", 1000);
    Element(top, "Fade", {10, 10});
    RectTransform* popup = Element(popups, "Popup", {200, 200});
    // A layer nested in another multiplies its opacity with the one above: 0.5 times 0.5 gives
    // 0.25 for the inner element, which still reports the outer layer's sort order of 20.
    popup->GetGameObject().AddComponent<UILayer>()->SetOpacity(0.5f);
    popups->GetComponent<UILayer>()->SetOpacity(0.5f);
    RectTransform* inner = Element(&popup->GetGameObject(), "Inner", {400, 50});
    // The mask cuts its descendants to the popup's own 200 by 200 rectangle. The inner element is
    // 400 wide, so the clip expected below is narrower than the element itself.
    popup->GetGameObject().AddComponent<RectMask>();
    Element(back, "Scene", {10, 10});
    Element(back, "Hidden", {10, 10})->GetGameObject().SetActive(false);

    std::vector<DrawItem> items = Canvas::DrawList();
    std::vector<std::string> names;
    for (const DrawItem& item : items) names.push_back(item.graphic->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Scene", "Popup", "Inner", "Fade"}));
    EXPECT_FLOAT_EQ(items[2].opacity, 0.25f);
    EXPECT_EQ(items[2].sortOrder, 20);
    // Fatal, unlike the checks around it, because the clip rectangle is only worth comparing when
    // the item is clipped.
    ASSERT_TRUE(items[2].clipped);
    ExpectRect(items[2].clip, {440, 860, 200, 200}, "clip of the inner element");
    EXPECT_FALSE(items[0].clipped);
    (void)inner;
}

// The ratio is width over height: a width of 100 at 0.5 gives a height of 200, and a height of 50
// at 3 gives a width of 150. The parent's own ratio is 2, so a square fitted inside is limited by
// the height of 200, and a shape of ratio 4 by the width, 400 / 4 = 100 high. Covering works the
// other way round: the square takes 400 and overhangs the parent's height. A ratio of 0 is raised
// to 0.001, hence 50 times 0.001 = 0.05.
TEST_F(RectLayoutTest, AspectRatioFitterSizesOneSideByTheOtherOrFitsTheParent)
{
    // A 400 by 200 parent; the fitted element starts 100 by 50, centred.
    struct Case
    {
        const char* name;
        AspectRatioFitter::AspectMode mode;
        float ratio;
        Vector2 size; // the element's real size after the layout
    } cases[] = {
        {"none leaves the size alone", AspectRatioFitter::AspectMode::None, 2, {100, 50}},
        {"the width gives the height", AspectRatioFitter::AspectMode::WidthControlsHeight, 0.5f, {100, 200}},
        {"the height gives the width", AspectRatioFitter::AspectMode::HeightControlsWidth, 3, {150, 50}},
        {"fitting a square keeps the parent's height", AspectRatioFitter::AspectMode::FitInParent, 1, {200, 200}},
        {"fitting a wide shape keeps the parent's width", AspectRatioFitter::AspectMode::FitInParent, 4, {400, 100}},
        {"covering a square takes the parent's width", AspectRatioFitter::AspectMode::EnvelopeParent, 1, {400, 400}},
        {"a ratio of 0 is taken as the smallest", AspectRatioFitter::AspectMode::HeightControlsWidth, 0, {0.05f, 50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* layer = Layer("Canvas");
        RectTransform* parent = Element(layer, "Parent", {400, 200}, {}, false);
        RectTransform* child = Element(&parent->GetGameObject(), "Child", {100, 50});
        auto* fitter = child->GetGameObject().AddComponent<AspectRatioFitter>();
        fitter->SetAspectMode(c.mode);
        fitter->SetAspectRatio(c.ratio);
        Step();
        EXPECT_NEAR(child->Size().x, c.size.x, 1e-3f);
        EXPECT_NEAR(child->Size().y, c.size.y, 1e-3f);
        EXPECT_NEAR(child->WorldBounds().Center().x, 540, 1e-2f) << "stays centred";
        // Once fitted, the next layout changes nothing.
        EXPECT_FALSE(fitter->Fit(*child, parent->Size()));
        // The next case builds a layer and parent of the same names, so this tree is destroyed and
        // a step run before it starts.
        Object::Destroy(layer);
        Step();
    }
}
