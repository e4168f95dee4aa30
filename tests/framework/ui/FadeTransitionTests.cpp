/*
 * Steps a scene change under the fade overlay frame by frame and records its opacity, then builds
 * the overlay alone and reads what the canvas would draw. In the first test SceneService makes the
 * overlay and it goes away by itself; in the second the test loads a scene and instantiates the
 * template directly.
 */
#include "framework/ui/FadeTransitionView.h"
#include "framework/ui/SceneService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"
#include "support/DirectorFixture.h"

#include <algorithm>
#include <vector>

using namespace CoreFramework;

class FadeTransitionTest : public Testing::DirectorFixture
{
};

TEST_F(FadeTransitionTest, FadesInBeforeTheSwitchAndOutAfterIt)
{
    Platform::SceneManager::RegisterScene("Next", [](Platform::Scene&) {});
    FadeTransitionView::RegisterTemplate();
    StartGlobalDirector<SceneService>();
    bool switched = false;
    GlobalDirector::Service<SceneService>()->SwitchToScene("Next", "Fade", [&] { switched = true; });
    auto* layer = Platform::SceneManager::FindObjectOfType<Platform::UILayer>(true);
    ASSERT_NE(layer, nullptr);
    // The overlay is destroyed while the loop runs, so it is watched through a handle, which turns
    // false then.
    Platform::Handle<Platform::UILayer> handle(layer);

    std::vector<float> opacity;
    float atSwitch = -1;
    for (int frame = 0; frame < 60 && handle; ++frame)
    {
        Step();
        // The step may have destroyed the overlay, so the loop's condition is tested again before
        // the opacity is read.
        if (!handle) break;
        opacity.push_back(handle->Opacity());
        // Below 0 means not sampled yet: the first frame that sees the switch done is kept and
        // later, fading ones are not.
        if (switched && atSwitch < 0) atSwitch = handle->Opacity();
    }
    EXPECT_TRUE(switched);
    EXPECT_FALSE(handle) << "the overlay is gone once hidden";
    EXPECT_FLOAT_EQ(atSwitch, 1.0f) << "the new scene is revealed only from a covered screen";
    ASSERT_FALSE(opacity.empty());
    EXPECT_GT(std::count_if(opacity.begin(), opacity.end(), [](float o) { return o > 0 && o < 1; }), 4) << "it fades, not cuts";
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->GetName(), "Next");
}

TEST_F(FadeTransitionTest, CoversTheScreenInBlack)
{
    FadeTransitionView::RegisterTemplate();
    Platform::SceneManager::RegisterScene("Main", [](Platform::Scene&) {});
    Platform::SceneManager::LoadSceneImmediate("Main");
    Platform::GameObject* fade = Platform::Resources::Instantiate(FadeTransitionView::k_templatePath);
    fade->GetComponent<Platform::UILayer>()->SetOpacity(1);
    Step();
    auto items = Platform::UI::Canvas::DrawList();
    ASSERT_EQ(items.size(), 1u);
    auto* rect = items[0].graphic->GetRectTransform();
    EXPECT_EQ(rect->LaidOutSize(), (Platform::Vector2{1080, 1920}));
    EXPECT_EQ(items[0].graphic->GetColor(), Platform::Color::Black());
    EXPECT_FLOAT_EQ(items[0].opacity, 1);
}
