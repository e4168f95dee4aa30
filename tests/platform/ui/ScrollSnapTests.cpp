/*
 * Drives a snapping scroll list through real engine steps and checks where it comes to rest and
 * when it reports completion. A helper builds the scene, a viewport and a column of equal rows,
 * and hands back the scroll component after a first step. The tests then ask for a row, run steps
 * where movement is expected, and read the normalized position, which is 1 at the top and 0 at the
 * end.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/UILayer.h"
#include "support/EngineFixture.h"

#include <cmath>

using namespace Platform;
using namespace Platform::UI;

namespace
{
    class ScrollSnapTest : public Testing::EngineFixture
    {
    protected:
        // A vertical list of `items` rows 300 high in a viewport 1000 high.
        ScrollSnap* List(int items)
        {
            // A test may build more than one list, so the scene is registered only the first time;
            // loading it again comes before each new list is built.
            if (!SceneManager::IsRegistered("List")) SceneManager::RegisterScene("List", [](Scene&) {});
            SceneManager::LoadSceneImmediate("List");
            GameObject* layer = GameObject::Create("Layer");
            layer->AddComponent<UILayer>();
            auto* viewport = layer->CreateChild("Viewport")->AddComponent<RectTransform>();
            viewport->SetSizeDelta({600, 1000});
            auto* snap = viewport->GetGameObject().AddComponent<ScrollSnap>();
            snap->SetHorizontal(false);
            auto* content = viewport->GetGameObject().CreateChild("Content")->AddComponent<RectTransform>();
            // Content and rows hang from the top centre of their parents, so an offset of 0 lines
            // the tops up and row i lies 300 times i below the content's top.
            content->SetAnchors({0.5f, 1}, {0.5f, 1});
            content->SetPivot({0.5f, 1});
            content->SetSizeDelta({600, 300.0f * static_cast<float>(items)});
            for (int i = 0; i < items; ++i)
            {
                auto* row = content->GetGameObject().CreateChild("Row" + std::to_string(i))->AddComponent<RectTransform>();
                row->SetAnchors({0.5f, 1}, {0.5f, 1});
                row->SetPivot({0.5f, 1});
                row->SetSizeDelta({600, 300});
                row->SetAnchoredPosition({0, -300.0f * static_cast<float>(i)});
            }
            snap->SetContent(content);
            snap->SetViewport(viewport);
            Step();
            return snap;
        }
    };
}

TEST_F(ScrollSnapTest, SnapsAChildsTopToTheViewportsTopByIndexOrObject)
{
    ScrollSnap* snap = List(10); // 3000 high: 2000 can scroll
    ASSERT_FLOAT_EQ(snap->VerticalNormalizedPosition(), 1.0f) << "starts at the top";
    bool done = false;
    // The callback must wait for the movement to end: the snap is still under way right after the
    // call, and 30 steps are enough to finish it.
    snap->SnapTo(3, [&] { done = true; });
    EXPECT_TRUE(snap->IsSnapping());
    Step(30);
    EXPECT_TRUE(done);
    // Row 3's top 900 below the content's top: 1 - 900 / 2000.
    EXPECT_NEAR(snap->VerticalNormalizedPosition(), 1.0f - 900.0f / 2000.0f, 0.01f);
    EXPECT_EQ(snap->NearestIndex(), 3);

    // The last rows cannot reach the top: the content stops at its end.
    auto* last = snap->Content()->GetGameObject().Find("Row9")->GetComponent<RectTransform>();
    // Row 9 starts 2700 below the content's top but only 2000 can scroll, so the target is held at
    // the end.
    snap->SnapTo(last);
    Step(30);
    EXPECT_NEAR(snap->VerticalNormalizedPosition(), 0.0f, 0.01f);

    // An index that does not exist moves nothing and calls nothing back.
    done = false;
    snap->SnapTo(42, [&] { done = true; });
    EXPECT_FALSE(snap->IsSnapping());
    EXPECT_FALSE(done);
}

TEST_F(ScrollSnapTest, AListThatFitsMovesNothingAndCompletesAtOnce)
{
    for (int items : {3, 2})
    {
        ScrollSnap* snap = List(items); // 900 and 600 high in 1000
        const Vector2 before = snap->Content()->AnchoredPosition();
        bool done = false;
        // There is nothing to scroll, so the callback runs inside the call itself, with no step in
        // between.
        snap->SnapTo(1, [&] { done = true; });
        EXPECT_TRUE(done) << items;
        EXPECT_FALSE(snap->IsSnapping());
        EXPECT_EQ(snap->Content()->AnchoredPosition(), before);
        // The content is shorter than the viewport, leaving no positive distance to divide by; the
        // position must still be a number.
        EXPECT_FALSE(std::isnan(snap->VerticalNormalizedPosition()));
    }
}
