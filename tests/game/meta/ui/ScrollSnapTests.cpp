/*
 * Drives the snapping of a scroll list and the colour cycling of an image frame by frame, and
 * checks positions worked out from the layout's sizes. The fixture builds a viewport that holds
 * the scroll view and the snap, with the cells under a content object. A test lays out its cells,
 * sets the content's size and steps a frame before it asks for a snap by nearest child, index,
 * name or object. A snap that has to move the list runs over about half a second and then reports
 * through OnSnapped and the caller's callback; with nothing to move, the callback comes at once. A
 * drag can cut the snap short.
 */
#include "game/meta/ui/ColourModifier.h"
#include "game/meta/ui/ScrollSnap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PointerEvents.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UILayer.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::UI;
using Murro::ScrollSnap;

namespace
{
    class ScrollSnapTest : public Testing::EngineFixture
    {
    protected:
        // A list of cells inside a 600 × 400 viewport, laid out by the group
        // the caller adds to the content.
        template <class Group>
        Group* List(const std::vector<std::string>& names, Vector2 cell, bool vertical)
        {
            // List can run more than once in a test, as in the test of lists that fit, so the
            // scene is registered only if it isn't known yet. Loading it again gives the next list
            // a new start.
            if (!SceneManager::IsRegistered("List")) SceneManager::RegisterScene("List", [](Scene&) {});
            SceneManager::LoadSceneImmediate("List");
            GameObject* layer = GameObject::Create("Layer");
            layer->AddComponent<UILayer>();
            auto* viewport = layer->CreateChild("Viewport")->AddComponent<RectTransform>();
            viewport->SetSizeDelta({600, 400});
            m_scroll = viewport->GetGameObject().AddComponent<ScrollView>();
            // One axis scrolls, and the snap is set to the same one. If the two differed, the snap
            // would work along an axis that can't move.
            m_scroll->SetHorizontal(!vertical);
            m_scroll->SetVertical(vertical);
            m_snap = viewport->GetGameObject().AddComponent<ScrollSnap>();
            m_snap->m_verticalSnap = vertical;
            auto* content = viewport->GetGameObject().CreateChild("Content")->AddComponent<RectTransform>();
            // Anchors and pivot sit at the top left corner, so the size delta is the content's
            // full size and offsets count from the start of the list.
            content->SetAnchors({0, 1}, {0, 1});
            content->SetPivot({0, 1});
            auto* group = content->GetGameObject().AddComponent<Group>();
            // Children are made in the order of the names, so a name's place in the list is the
            // index that RequestSnap takes.
            for (const std::string& name : names)
                content->GetGameObject().CreateChild(name)->AddComponent<RectTransform>()->SetSizeDelta(cell);
            m_scroll->SetContent(content);
            m_scroll->SetViewport(viewport);
            // The snap gets its layout group last, when the cells exist. The callers then set the
            // content's size and step one frame before they request a snap.
            m_snap->m_layoutGroup = group;
            return group;
        }

        // Nothing here fits the content to its cells, so its length must be given by hand, for
        // instance 3 × 400 = 1200 for a row of three.
        void SetContentSize(Vector2 size) { m_scroll->Content()->SetSizeDelta(size); }

        // A row of children 400 wide: 1200 long, 600 of it can scroll.
        void Row(const std::vector<std::string>& names)
        {
            auto* row = List<HorizontalLayoutGroup>(names, {400, 400}, false);
            // Without forced expansion the cells keep their 400. The positions expected in the
            // tests are worked out from that width.
            row->SetChildForceExpand(false, false);
            SetContentSize({400.0f * static_cast<float>(names.size()), 400});
            Step();
        }

        // 0 is the left end and 1 the right end. In a row of three, 0.5 stands for 300 of the 600
        // that can scroll.
        float Horizontal() { return m_scroll->HorizontalNormalizedPosition(); }

        ScrollView* m_scroll = nullptr;
        ScrollSnap* m_snap = nullptr;
    };
}

TEST_F(ScrollSnapTest, AFastFlingSnapsToTheNearestChildOnlyOnceItHasSlowedDown)
{
    Row({"a", "b", "c"});
    int snapped = 0;
    m_snap->OnSnapped.Add([&snapped](RectTransform*) { ++snapped; });
    // A fling that slows down before the end of the list.
    m_scroll->SetHorizontalNormalizedPosition(0.05f);
    // A negative velocity moves the content left, which raises the position from its start at
    // 0.05, or 30 of 600.
    m_scroll->SetVelocity({-900, 0});
    PointerEventData drag;
    // At 900 the release is only noted in m_snapRequest. The snap starts in a later frame, when
    // the glide has slowed down enough.
    m_snap->OnEndDrag(drag);
    EXPECT_TRUE(m_snap->m_snapRequest) << "too fast to snap";
    EXPECT_FALSE(m_snap->IsSnapping());
    Step();
    EXPECT_TRUE(m_snap->m_snapRequest);
    ASSERT_TRUE(StepUntil([this] { return m_snap->IsSnapping(); }, 2.0));
    // The request is used up as the snap starts, and the velocity goes to zero with it. Otherwise
    // the glide and the snap would both move the content.
    EXPECT_FALSE(m_snap->m_snapRequest);
    EXPECT_EQ(m_scroll->Velocity().x, 0.0f) << "the snap stops the glide";
    Step(31); // 0.5 s
    EXPECT_EQ(snapped, 1);
    EXPECT_FALSE(m_snap->IsSnapping());
    // Slowed to 500 about 230 along: child "b" (its start at 400 of 600) is nearest and comes to the centre.
    EXPECT_NEAR(Horizontal(), 0.5f, 0.01f);

    // A slow release snaps at once.
    m_scroll->SetHorizontalNormalizedPosition(0.05f);
    // 400 is below the 500 at which the fling above was slow enough, so the snap begins inside
    // OnEndDrag without a pending request or a frame in between.
    m_scroll->SetVelocity({400, 0});
    m_snap->OnEndDrag(drag);
    EXPECT_FALSE(m_snap->m_snapRequest);
    EXPECT_TRUE(m_snap->IsSnapping());
}

TEST_F(ScrollSnapTest, ByNameTheFirstChildContainingTheTextIsCentred)
{
    Row({"credits", "premium", "food"});
    RectTransform* got = nullptr;
    m_snap->OnSnapped.Add([&got](RectTransform* child) { got = child; });
    bool done = false;
    // The text may stand anywhere in the name. "credits" doesn't contain "prem", so the second
    // child is the first match.
    m_snap->RequestSnap("prem", [&done] { done = true; });
    EXPECT_FALSE(done);
    Step(31);
    EXPECT_TRUE(done);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetGameObject().GetName(), "premium");
    // The middle of "premium" is at 600. Less half the viewport, 300, this gives an offset of 300,
    // and 300 / 600 is 0.5.
    EXPECT_NEAR(Horizontal(), 0.5f, 0.01f) << "premium spans 400..800, the viewport 300..900";

    // No child holds the text: called back at once, nothing moves.
    m_scroll->SetHorizontalNormalizedPosition(0.2f);
    got = nullptr;
    done = false;
    // The callback comes but OnSnapped doesn't, so got stays null. A caller that goes on from its
    // callback isn't held up by a name that is missing.
    m_snap->RequestSnap("zebra", [&done] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(m_snap->IsSnapping());
    Step(31);
    EXPECT_EQ(got, nullptr);
    EXPECT_NEAR(Horizontal(), 0.2f, 0.01f);
}

TEST_F(ScrollSnapTest, InATwoColumnGridIndexThreeSnapsToTheSecondRow)
{
    auto* grid = List<GridLayoutGroup>({"0", "1", "2", "3", "4", "5"}, {300, 300}, true);
    // Two columns of 300 fill the viewport's width of 600. Six cells make three rows, 900 high,
    // and 900 - 400 leaves 500 to scroll.
    grid->SetCellSize({300, 300});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 2);
    SetContentSize({600, 900}); // three rows, 500 can scroll
    Step();
    RectTransform* got = nullptr;
    m_snap->OnSnapped.Add([&got](RectTransform* child) { got = child; });
    // With two columns, index 3 lies in row 3 / 2 = 1. The empty callback is allowed; the result
    // is read through OnSnapped.
    m_snap->RequestSnap(3, {});
    Step(31);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetGameObject().GetName(), "3");
    // Row 1 spans 300..600 from the top; centred the viewport shows 250..650.
    EXPECT_NEAR(m_scroll->VerticalNormalizedPosition(), 1.0f - 250.0f / 500.0f, 0.01f);

    // By object: child 4 sits on the third row, which clamps at the end.
    m_snap->RequestSnap(m_scroll->Content()->GetGameObject().Find("4")->GetComponent<RectTransform>(), {});
    Step(31);
    EXPECT_NEAR(m_scroll->VerticalNormalizedPosition(), 0.0f, 0.01f);

    // An index past the end calls back at once.
    bool done = false;
    // The six children have the indices 0 to 5, so 6 is the first one out of range.
    m_snap->RequestSnap(6, [&done] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(m_snap->IsSnapping());
}

TEST_F(ScrollSnapTest, StartingADragStopsTheSnapWhereItIs)
{
    Row({"a", "b", "c"});
    bool done = false;
    m_snap->RequestSnap(2, [&done] { done = true; });
    // Ten frames are about a third of the snap, so the drag below meets it on its way.
    Step(10);
    ASSERT_TRUE(m_snap->IsSnapping());
    const float midway = Horizontal();
    EXPECT_GT(midway, 0.0f);
    PointerEventData drag;
    m_snap->OnBeginDrag(drag);
    EXPECT_FALSE(m_snap->IsSnapping());
    // Forty frames are longer than a whole snap. A snap that had merely paused, or a callback that
    // came late, would show up here.
    Step(40);
    EXPECT_FALSE(done);
    EXPECT_NEAR(Horizontal(), midway, 0.001f);

    // Without drags allowed the snap runs on.
    m_snap->m_allowDrag = false;
    m_snap->RequestSnap(2, [&done] { done = true; });
    // The same call that stopped the snap above now leaves it alone. Child "c" has its middle at
    // 1000, so centring would need 700; the list ends at 600, which is position 1.
    m_snap->OnBeginDrag(drag);
    Step(31);
    EXPECT_TRUE(done);
    EXPECT_NEAR(Horizontal(), 1.0f, 0.01f);
}

TEST_F(ScrollSnapTest, AListThatFitsMovesNothingAndCompletesAtOnce)
{
    // One cell is shorter than the viewport and two fit it exactly. In the second case the length
    // that can scroll is zero, and a position worked out by dividing by it would not be a number.
    for (size_t items : {1u, 2u})
    {
        auto* row = List<HorizontalLayoutGroup>(std::vector<std::string>(items, "cell"), {300, 400}, false);
        row->SetChildForceExpand(false, false);
        SetContentSize({300.0f * static_cast<float>(items), 400}); // 300 and 600 in 600
        Step();
        const Vector2 before = m_scroll->Content()->AnchoredPosition();
        bool done = false;
        int snapped = 0;
        // List has made a new ScrollSnap for this pass, so the handler counts just the two
        // requests below.
        m_snap->OnSnapped.Add([&snapped](RectTransform*) { ++snapped; });
        m_snap->RequestSnap(static_cast<int>(items) - 1, [&done] { done = true; });
        // Both requests raise OnSnapped even though nothing moves, hence the count of 2. Only the
        // first one carries a callback.
        m_snap->RequestSnap(); // the automatic snap too
        EXPECT_TRUE(done) << items;
        EXPECT_EQ(snapped, 2) << items;
        EXPECT_FALSE(m_snap->IsSnapping());
        Step();
        EXPECT_EQ(m_scroll->Content()->AnchoredPosition(), before);
        EXPECT_FALSE(std::isnan(Horizontal()));
    }
}

TEST_F(ScrollSnapTest, VisibilityIsReportedForEveryActiveChildOnEachScroll)
{
    Row({"a", "b", "c"});
    // An inactive child must be left out of both events, so two of the three children can report.
    m_scroll->Content()->GetGameObject().Find("c")->SetActive(false);
    std::vector<std::string> seen;
    m_snap->OnChildVisible.Add([&seen](RectTransform* child) { seen.push_back(child->GetGameObject().GetName()); });
    // Both events feed the same list because the number of reports matters here, not which child
    // is in view.
    m_snap->OnChildInvisible.Add([&seen](RectTransform* child) { seen.push_back("-" + child->GetGameObject().GetName()); });
    // Setting the position counts as a scroll and reports before the call returns, so no frame is
    // stepped.
    m_scroll->SetHorizontalNormalizedPosition(0.3f);
    EXPECT_EQ(seen.size(), 2u) << "one report for each of the two active children";
    seen.clear();
    m_snap->m_checkChildrenVisibility = false;
    m_scroll->SetHorizontalNormalizedPosition(0.4f);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ScrollSnapTest, AColourModifierOnWhiteTurnsChannelAfterChannel)
{
    if (!SceneManager::IsRegistered("List")) SceneManager::RegisterScene("List", [](Scene&) {});
    SceneManager::LoadSceneImmediate("List");
    GameObject* object = GameObject::Create("Glow");
    auto* image = object->AddComponent<Image>();
    auto* modifier = object->AddComponent<Trevass::ColourModifier>();
    modifier->m_image = image;
    // The alpha of one half must come through unchanged while the colour channels move.
    image->SetColor({1, 1, 1, 0.5f});
    struct Expected
    {
        int frames;
        // The channel is the one to be worked on after the step: 0 is red, 1 is green and 2 is
        // blue.
        Color colour;
        int channel;
    };
    // Quarter-second frames: red is already at 1, green falls to 0, blue is
    // already at 1, red falls to 0, green rises to 1.
    const Expected steps[] = {
        {1, {1, 1, 1, 0.5f}, 1},
        {2, {1, 0.5f, 1, 0.5f}, 1},
        {2, {1, 0, 1, 0.5f}, 2},
        {1, {1, 0, 1, 0.5f}, 0},
        {4, {0, 0, 1, 0.5f}, 1},
        {4, {0, 1, 1, 0.5f}, 2},
    };
    for (const Expected& step : steps)
    {
        // The steps run on from one another and nothing is reset between them. A channel moves by
        // 1 in a second: two frames of 0.25 bring green from 1 to 0.5 and two more to 0. A channel
        // that is already at its goal still takes one frame before the next has its turn.
        Step(step.frames, 0.25f);
        const Color c = image->GetColor();
        EXPECT_FLOAT_EQ(c.r, step.colour.r);
        EXPECT_FLOAT_EQ(c.g, step.colour.g);
        EXPECT_FLOAT_EQ(c.b, step.colour.b);
        EXPECT_FLOAT_EQ(c.a, 0.5f);
        EXPECT_EQ(modifier->m_colourIndex, step.channel);
    }
}
