#include "framework/core/LocalDirector.h"
#include "framework/ui/SceneService.h"
#include "framework/ui/SceneTransitionView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/UILayer.h"
#include "support/DirectorFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace CoreFramework;

namespace
{
    // Global because the curtain and the director are created by the engine and have no way to
    // reach the fixture. It outlives each test, so SetUp clears it.
    std::vector<std::string> g_log;

    // A transition whose two phases take a known number of frames, so that a test can tell what
    // happened before, during and after each phase.
    class CurtainView : public SceneTransitionView
    {
    public:
        PLATFORM_TYPE(CurtainView, "Tests.CurtainView")

    protected:
        // Two frame waits keep the curtain "showing" long enough for a test to look in between and
        // find the old scene still active.
        Platform::Routine Showing() override
        {
            g_log.push_back("showing");
            co_await Platform::WaitForNextFrame{};
            co_await Platform::WaitForNextFrame{};
            g_log.push_back("shown");
        }
        Platform::Routine Hiding() override
        {
            g_log.push_back("hiding");
            co_await Platform::WaitForNextFrame{};
            g_log.push_back("hidden");
        }
    };

    class SlowDirector : public LocalDirector
    {
    public:
        PLATFORM_TYPE(SlowDirector, "Tests.SlowDirector")

    protected:
        // Logs the scene as well, which proves that the director woke in the newly loaded scene.
        void StartInitialisedState() override { g_log.push_back("director ready " + GetGameObject().GetScene()->GetName()); }
    };

    class SceneServiceTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            g_log.clear();
            // These scenes need only a name, so their builders create nothing.
            for (const char* name : {"Park", "Overlay", "A", "B"})
                Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {});
            // The one scene with a director of its own; the transition must wait for it before the
            // curtain hides.
            Platform::SceneManager::RegisterScene("Enclosure", [](Platform::Scene&) {
                Platform::GameObject::Create("Director")->AddComponent<SlowDirector>();
            });
            // The service is given only "Curtain" and puts the folder in front of it. The UILayer
            // is there because the transition test reads the sort order from it.
            Platform::Resources::RegisterTemplate("Prefabs/Transitions/Curtain", [](Platform::GameObject& root) {
                root.AddComponent<Platform::UILayer>();
                root.AddComponent<CurtainView>();
            });
            // The service has to be started before it can be fetched, and everything the curtain
            // needs is registered by then.
            StartGlobalDirector<SceneService>();
            m_scenes = GlobalDirector::Service<SceneService>();
            m_scenes->OnSceneActive.Add([](const std::string& name) { g_log.push_back("active " + name); });
        }

        void Callback(const std::string& what) { g_log.push_back(what); }
        SceneService* m_scenes = nullptr;
    };
}

TEST_F(SceneServiceTest, UnloadingTheSceneOnTopMakesTheOneBelowActive)
{
    m_scenes->SwitchToScene("Park", [] { g_log.push_back("switched"); });
    Step();
    m_scenes->LoadSceneAdditively("Overlay", [] { g_log.push_back("overlay loaded"); });
    Step();
    // The list is in load order, and its last entry is the active scene.
    EXPECT_EQ(m_scenes->LoadedThroughService(), (std::vector<std::string>{"Park", "Overlay"}));
    EXPECT_EQ(m_scenes->GetActiveScene(), "Overlay");
    // Without a name the scene on top is unloaded, here "Overlay".
    m_scenes->UnloadScene([] { g_log.push_back("unloaded"); });
    Step();
    EXPECT_EQ(m_scenes->GetActiveScene(), "Park");
    // In each of the three steps the caller's own callback comes before the event for the active
    // scene.
    EXPECT_EQ(g_log, (std::vector<std::string>{"switched", "active Park", "overlay loaded", "active Overlay", "unloaded", "active Park"}));
}

TEST_F(SceneServiceTest, TransitionHoldsTheSceneUntilShownAndHidesAfterDirectorsAreReady)
{
    m_scenes->SwitchToScene("Enclosure", "Curtain", [] { g_log.push_back("callback"); });
    // Looked up before any Step: the curtain exists as soon as the call returns.
    auto* view = Platform::SceneManager::FindObjectOfType<CurtainView>(true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetComponent<Platform::UILayer>()->SortOrder(), SceneService::k_defaultCanvasSortOrder);
    // Enough frames for the two of showing, the load, the director's start and the one of hiding.
    Step(12);
    EXPECT_EQ(g_log, (std::vector<std::string>{"showing", "shown", "director ready Enclosure", "callback", "active Enclosure", "hiding",
                                               "hidden"}));
    EXPECT_EQ(Platform::SceneManager::FindObjectOfType<CurtainView>(true), nullptr) << "the overlay goes at the end";
    // A switch through a transition is not entered in the list, unlike the plain switch to "Park"
    // in the test above.
    EXPECT_TRUE(m_scenes->LoadedThroughService().empty());
}

TEST_F(SceneServiceTest, SceneIsNotSwitchedWhileTheOverlayShows)
{
    Platform::SceneManager::LoadSceneImmediate("Park");
    m_scenes->SwitchToScene("A", "Curtain", nullptr);
    // Two frames are still within the curtain's showing phase, so "Park" must stay active; after
    // five in all the switch has been made.
    Step(2);
    EXPECT_EQ(m_scenes->GetActiveScene(), "Park");
    Step(3);
    EXPECT_EQ(m_scenes->GetActiveScene(), "A");
}

TEST_F(SceneServiceTest, UnknownTransitionStillSwitches)
{
    // No template is registered under this name. The error is logged, but the player must still
    // get to the scene, and the callback must still run.
    m_scenes->SwitchToScene("Park", "Nope", [] { g_log.push_back("callback"); });
    Step(3);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Failed to load transition UI at 'Prefabs/Transitions/Nope'"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"callback", "active Park"}));
}

TEST_F(SceneServiceTest, ScenesOnTopOfATransitionSwitch)
{
    m_scenes->SwitchToScene("Park", "Curtain", nullptr);
    // The curtain has to be finished before the log is cleared below, or its late entries would
    // end up among the ones compared.
    Step(8);
    m_scenes->LoadSceneAdditively("A", nullptr);
    Step();
    m_scenes->LoadSceneAdditively("B", nullptr);
    Step();
    g_log.clear();
    m_scenes->UnloadScene("B", nullptr);
    Step();
    EXPECT_EQ(m_scenes->GetActiveScene(), "A");
    m_scenes->UnloadScene("A", nullptr);
    Step();
    // "Park" came through a transition and was never in the list, so the list is empty now, yet
    // "Park" is the scene that becomes active again.
    EXPECT_TRUE(m_scenes->LoadedThroughService().empty());
    EXPECT_EQ(g_log, (std::vector<std::string>{"active A", "active Park"}));
}

TEST_F(SceneServiceTest, UnloadCallbacksAndUnknownScenes)
{
    bool immediate = false;
    // There is nothing to wait for, so the callback runs inside the call, and no scene-active
    // event follows.
    m_scenes->UnloadScene("Nowhere", [&] { immediate = true; });
    EXPECT_TRUE(immediate);
    EXPECT_TRUE(g_log.empty());

    m_scenes->SwitchToScene("Park", nullptr);
    Step();
    m_scenes->LoadSceneAdditively("Overlay", nullptr);
    Step();
    // Registered before the unload is asked for, yet it runs after the unload's own callback.
    m_scenes->CallWhenUnloaded("Overlay", [] { g_log.push_back("waiting callback"); });
    g_log.clear();
    m_scenes->UnloadScene("Overlay", [] { g_log.push_back("own callback"); });
    Step();
    // Comes after the unload is done, so it waits for the next one. Loading "Overlay" again does
    // not set it off, and "next time" is missing from the log below.
    m_scenes->CallWhenUnloaded("Overlay", [] { g_log.push_back("next time"); });
    m_scenes->LoadSceneAdditively("Overlay", nullptr);
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"own callback", "waiting callback", "active Park", "active Overlay"}));
}

TEST_F(SceneServiceTest, OfTwoSwitchesInOneFrameTheFirstWins)
{
    // Every form of a switch counts; an additive load beside it is no switch
    // and still happens, and a switch in the next frame is taken again.
    struct Case
    {
        const char* name;
        bool firstWithTransition;
        bool secondWithTransition;
    };
    const Case cases[] = {{"plain then plain", false, false}, {"plain then curtain", false, true}, {"curtain then plain", true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Goes back to "Park" first, so that the "A" of the case before does not stand in for the
        // switch under test.
        Platform::SceneManager::LoadSceneImmediate("Park");
        Step();
        g_log.clear();
        if (c.firstWithTransition) m_scenes->SwitchToScene("A", "Curtain", [] { g_log.push_back("first"); });
        else m_scenes->SwitchToScene("A", [] { g_log.push_back("first"); });
        if (c.secondWithTransition) m_scenes->SwitchToScene("B", "Curtain", [] { g_log.push_back("second"); });
        else m_scenes->SwitchToScene("B", [] { g_log.push_back("second"); });
        m_scenes->LoadSceneAdditively("Overlay", [] { g_log.push_back("overlay"); });
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Scene switch to 'B' dropped: 'A' was asked first"));
        Step(12);
        EXPECT_TRUE(m_scenes->IsSceneLoaded("A"));
        EXPECT_FALSE(m_scenes->IsSceneLoaded("B"));
        // Entries are counted instead of compared in order, because the curtain adds its own in
        // the cases that use it.
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "first"), 1);
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "second"), 0);
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "overlay"), 1);
        EXPECT_EQ(Platform::SceneManager::FindObjectOfType<CurtainView>(true), nullptr) << "no curtain is left over by the dropped switch";
    }
    // The refusal holds for one frame only: "B", dropped in each case above, is accepted now.
    m_scenes->SwitchToScene("B", nullptr);
    Step();
    EXPECT_EQ(m_scenes->GetActiveScene(), "B");
}
