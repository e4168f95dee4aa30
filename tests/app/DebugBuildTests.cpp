// The program has the debug panel and the ceremony preview only when it is
// built with MURRO_DEBUG_PANEL: a normal build has neither the scene nor the
// panel in its scenes.
#include "BootFixture.h"

#include "framework/core/GlobalDirector.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

namespace
{
    class DebugBuildTest : public Testing::BootFixture
    {
    protected:
#ifdef MURRO_DEBUG_PANEL
        static constexpr bool k_debugBuild = true;
#else
        static constexpr bool k_debugBuild = false;
#endif
    };

    TEST_F(DebugBuildTest, ThePreviewSceneAndThePanelComeOnlyWithTheDebugBuild)
    {
        EXPECT_EQ(Platform::SceneManager::IsRegistered(DazudodarUvevoro::SceneIdentifiers::k_ceremonies), k_debugBuild);
        Boot();
        // The panel comes with the first scene active once the director is ready.
        ASSERT_TRUE(FramesUntilScene(DazudodarUvevoro::SceneIdentifiers::k_startup));
        for (int frame = 0; frame < 600 && !CoreFramework::GlobalDirector::IsGlobalDirectorReady(); ++frame) Frame();
        ASSERT_TRUE(CoreFramework::GlobalDirector::IsGlobalDirectorReady());
        for (int frame = 0; frame < 3; ++frame) Frame();
        bool panel = false;
        for (Platform::Scene* scene : Platform::SceneManager::LoadedScenes())
            for (const auto& root : scene->RootObjects())
                if (root->GetName() == "DebugPanel") panel = true;
        EXPECT_EQ(panel, k_debugBuild);
    }
}
