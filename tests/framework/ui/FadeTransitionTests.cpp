#include "framework/ui/FadeTransitionView.h"
#include "framework/ui/SceneService.h"
#include "platform/engine/SceneManager.h"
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
    Platform::Handle<Platform::UILayer> handle(layer);

    std::vector<float> opacity;
    float atSwitch = -1;
    for (int frame = 0; frame < 60 && handle; ++frame)
    {
        Step();
        if (!handle) break;
        opacity.push_back(handle->Opacity());
        if (switched && atSwitch < 0) atSwitch = handle->Opacity();
    }
    EXPECT_TRUE(switched);
    EXPECT_FALSE(handle) << "the overlay is gone once hidden";
    EXPECT_FLOAT_EQ(atSwitch, 1.0f) << "the new scene is revealed only from a covered screen";
    ASSERT_FALSE(opacity.empty());
    EXPECT_GT(std::count_if(opacity.begin(), opacity.end(), [](float o) { return o > 0 && o < 1; }), 4) << "it fades, not cuts";
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->GetName(), "Next");
}
