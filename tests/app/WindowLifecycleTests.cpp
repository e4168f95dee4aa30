/*
 * Feeds a run of window events through WindowLifecycle::Apply to one component in a loaded scene,
 * and checks which pause calls reach it and when Apply asks to quit.
 */
#include "app/WindowLifecycle.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    class PauseRecorder : public Platform::Component
    {
    public:
        PLATFORM_TYPE(PauseRecorder, "Tests.PauseRecorder")
        void OnApplicationPause(bool paused) override { heard.push_back(paused); }
        // Grows over the whole test and is never cleared: true for a pause, false for a resume,
        // oldest first.
        std::vector<bool> heard;
    };

    class WindowLifecycleTest : public Testing::EngineFixture
    {
    };

    TEST_F(WindowLifecycleTest, MinimisingPausesRestoringResumesAndClosingPausesBeforeTheQuit)
    {
        Platform::SceneManager::RegisterScene("Game", [](Platform::Scene&) {});
        Platform::SceneManager::LoadSceneImmediate("Game");
        auto* recorder = Platform::GameObject::Create("Recorder")->AddComponent<PauseRecorder>();
        Step();
        using Events = Platform::Window::Events;
        struct Case
        {
            const char* name;
            Events events;
            bool quit;
            // Everything heard since the first case, not this case's share, so the order of the
            // rows matters: "minimised and restored between two frames" adds true, false to the
            // earlier true, false and expects four entries.
            std::vector<bool> heard;
        } cases[] = {
            {"nothing", Events{}, false, {}},
            {"minimised", Events{true, false, false}, false, {true}},
            {"restored", Events{false, true, false}, false, {true, false}},
            {"minimised and restored between two frames", Events{true, true, false}, false, {true, false, true, false}},
            {"closed", Events{false, false, true}, true, {true, false, true, false, true}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Murro::WindowLifecycle::Apply(c.events), c.quit);
            EXPECT_EQ(recorder->heard, c.heard);
        }
        // The closing row comes last and its pause has no resume after it, so the engine stays
        // paused.
        EXPECT_TRUE(Platform::Engine::Instance().IsApplicationPaused());
    }
}
