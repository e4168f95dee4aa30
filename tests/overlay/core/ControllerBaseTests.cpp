/*
 * Runs scene controllers against small test scenes in a stepped engine. BuildScene registers
 * scenes holding a director, an animated view and a back button; the fixture loads "Main" and
 * starts the global services, and MakeController joins a scene's director and view. The tests then
 * press keys or buttons, step the engine and look at the active scene, the sound or g_log, where
 * the test types write their events in order.
 */
#include "framework/core/ControllerService.h"
#include "framework/core/InputService.h"
#include "framework/core/LocalDirector.h"
#include "framework/core/StateEventsBehaviour.h"
#include "framework/data/SaveService.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/TimeService.h"
#include "overlay/core/ui/GameBehaviour.h"
#include "overlay/core/ui/SceneFSMController.h"
#include "overlay/core/ui/SceneFSMView.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "support/DirectorFixture.h"

#include <memory>
#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    // Shared by the test types below and emptied in SetUp, so a test sees only entries made since
    // its own set-up began.
    std::vector<std::string> g_log;

    class PanelView : public SceneFSMView
    {
    public:
        PLATFORM_TYPE(PanelView, "Tests.PanelView")

    protected:
        // Runs when a controller is made for the view, not when the component is added: the view
        // in "Main" leaves no entry although the fixture has already stepped that scene.
        void InitialiseInternal() override { g_log.push_back("view initialised"); }
    };

    // Walks a graph of Idle, then Walk on "Next".
    class PanelController : public SceneFSMController
    {
    public:
        PanelController(LocalDirector* director, SceneFSMView* view, std::string exit) : SceneFSMController(director, view, std::move(exit))
        {
            // The base constructor has already set up the machine by now, so the view must have
            // been given its animator before the controller is created.
            g_log.push_back(m_fsm.GetAnimator() ? "machine on the view's animator" : "no machine");
            m_fsm.RegisterStateCallback("Idle", [] { g_log.push_back("enter Idle"); }, nullptr, [] { g_log.push_back("exit Idle"); });
            m_fsm.RegisterStateCallback("Walk", [] { g_log.push_back("enter Walk"); }, nullptr, nullptr);
        }
    };

    class PanelDirector : public LocalDirector
    {
    public:
        PLATFORM_TYPE(PanelDirector, "Tests.PanelDirector")
    };

    class LateBehaviour : public GameBehaviour
    {
    public:
        PLATFORM_TYPE(LateBehaviour, "Tests.LateBehaviour")

    protected:
        void Initialise() override { g_log.push_back("behaviour initialised"); }
    };

    // A scene with a director and a scene view driven by the test graph.
    void BuildScene(const std::string& name)
    {
        // The builder runs at each load of the scene, long after this function has returned, so it
        // holds its own copy of the name.
        Platform::SceneManager::RegisterScene(name, [name](Platform::Scene&) {
            Platform::GameObject::Create(name + "Director")->AddComponent<PanelDirector>();
            Platform::GameObject* viewObject = Platform::GameObject::Create(name + "View");
            auto* animator = viewObject->AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load("Animations/Test"));
            animator->AddBehaviour<StateEventsBehaviour>();
            auto* view = viewObject->AddComponent<PanelView>();
            view->SetFSMAnimator(animator);
            // The child's name matters: the on-screen case finds the button by looking up "Back"
            // under the view.
            view->SetBackButton(viewObject->CreateChild("Back")->AddComponent<Platform::UI::Button>());
        });
    }

    class ControllerBaseTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            g_log.clear();
            // The scenes have to be registered before "Main" can be loaded below.
            for (const char* scene : {"Main", "Exit", "Overlay"}) BuildScene(scene);
            Platform::SceneManager::LoadSceneImmediate("Main");
            StartGlobalDirector<SceneService, SaveService, InputService, AudioService, TimeService>();
            Step(2);
        }

        // The controller of the active scene's view.
        std::shared_ptr<PanelController> MakeController(const std::string& scene, const std::string& exit)
        {
            // With a scene loaded on top there are two directors and two views, so the loops pick
            // those whose scene has the given name. Without a match the director stays the first
            // one found, while the view stays null.
            auto* director = Platform::SceneManager::FindObjectOfType<PanelDirector>();
            for (auto* d : Platform::SceneManager::FindObjectsOfType<PanelDirector>())
                if (d->GetGameObject().GetScene()->GetName() == scene) director = d;
            PanelView* view = nullptr;
            for (auto* v : Platform::SceneManager::FindObjectsOfType<PanelView>())
                if (v->GetGameObject().GetScene()->GetName() == scene) view = v;
            return Controller::Create<PanelController>(director, view, exit);
        }

        bool BackSoundPlayed() const
        {
            // Searches the kept scene, not the active one, because the press being checked may
            // already have replaced or unloaded the active scene. It only sees a clip that is
            // still playing, so it has to be asked soon after the press.
            for (auto& root : Platform::SceneManager::KeptScene()->RootObjects())
                if (root->IsAlive() && root->GetName() == AudioService::k_audioSourceName)
                    for (auto* player : root->GetComponents<Platform::AudioSource>())
                        if (player->IsPlaying() && player->Clip() && player->Clip()->Name() == "ButtonBack") return true;
            return false;
        }

        std::string Active() const { return Platform::SceneManager::GetActiveScene()->GetName(); }
    };
}

TEST_F(ControllerBaseTest, StateCallbacksFollowTheViewsGraph)
{
    // A view made with its controller, as a scene director makes them, before the graph's first update.
    Platform::GameObject* viewObject = Platform::GameObject::Create("Panel");
    auto* animator = viewObject->AddComponent<Platform::Animator>();
    // Two looping states joined by the "Next" trigger with a 0.1 blend. Nothing leaves Idle by
    // itself, so the log changes only when the test fires the trigger.
    animator->SetController(Platform::AnimatorController::FromJson(R"({"Name": "Panel",
        "Parameters": [{"Name": "Next", "Type": "Trigger"}],
        "Clips": [{"Name": "Loop", "Length": 1, "Loop": true}],
        "States": [{"Name": "Idle", "Clip": "Loop"}, {"Name": "Walk", "Clip": "Loop"}],
        "Default": "Idle",
        "Transitions": [{"From": "Idle", "To": "Walk", "Conditions": [{"Parameter": "Next"}], "Duration": 0.1}]})",
                                                                   "Panel"));
    animator->AddBehaviour<StateEventsBehaviour>();
    auto* view = viewObject->AddComponent<PanelView>();
    view->SetFSMAnimator(animator);
    auto controller = Controller::Create<PanelController>(Platform::SceneManager::FindObjectOfType<PanelDirector>(), view, "Exit");
    // No state has been entered yet. The callbacks are registered before the graph's first update,
    // which is why "enter Idle" is not missed in the steps that follow.
    EXPECT_EQ(g_log, (std::vector<std::string>{"view initialised", "machine on the view's animator"}));
    Step(3);
    controller->GetFSM().ExecuteAction("Next");
    Step(30);
    EXPECT_EQ(g_log, (std::vector<std::string>{"view initialised", "machine on the view's animator", "enter Idle", "exit Idle", "enter Walk"}));

    // Emptied so that the message looked for below can only come from the view without an
    // animator.
    m_log.Clear();
    Platform::GameObject* bare = Platform::GameObject::Create("Bare");
    Controller::Create<FSMController>(nullptr, bare->AddComponent<PanelView>());
    EXPECT_TRUE(m_log.Contains("There is no Animator attached to the view. Please add one."));
}

TEST_F(ControllerBaseTest, BackButtonLeavesForTheExitSceneOrUnloads)
{
    enum class Press { Key, ScreenButton };
    struct Case
    {
        const char* name;
        Press press;
        const char* exit;
        bool additive;
        const char* activeAfter;
    };
    // The first two cases reach the same exit scene by different presses. The third has an empty
    // exit name, so going back unloads the scene on top and "Main" becomes active again.
    const Case cases[] = {
        {"back key with an exit scene", Press::Key, "Exit", false, "Exit"},
        {"on-screen back button", Press::ScreenButton, "Exit", false, "Exit"},
        {"back key on a scene loaded on top", Press::Key, "", true, "Main"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous case may have ended in "Exit", so each one starts again from "Main".
        Platform::SceneManager::LoadSceneImmediate("Main");
        Step(5);
        const std::string scene = c.additive ? "Overlay" : "Main";
        if (c.additive)
        {
            GlobalDirector::Service<SceneService>()->LoadSceneAdditively("Overlay");
            Step(5);
            ASSERT_EQ(Active(), "Overlay");
        }
        auto controller = MakeController(scene, c.exit);
        controller->RegisterBackButton();
        if (c.press == Press::Key) Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
        else controller->GetView()->GetGameObject().Find("Back")->GetComponent<Platform::UI::Button>()->Press();
        // Two steps are enough for the sound to start and few enough to catch it playing; the
        // longer run after it gives the scene change time to finish.
        Step(2);
        EXPECT_TRUE(BackSoundPlayed());
        Step(30);
        EXPECT_EQ(Active(), c.activeAfter);
        if (c.additive)
        {
            EXPECT_FALSE(GlobalDirector::Service<SceneService>()->IsSceneLoaded("Overlay"));
        }
        // Ends this case's registration, so the next key press is heard by the next case's
        // controller alone.
        controller->Dispose();
        Step(60);
    }
}

TEST_F(ControllerBaseTest, TheSceneBelowRegisteringItsBackWhileAnotherIsOnTopHearsTheKeyOnlyWhenItIsActive)
{
    Platform::SceneManager::LoadSceneImmediate("Main");
    Step(5);
    GlobalDirector::Service<SceneService>()->LoadSceneAdditively("Overlay");
    Step(5);
    ASSERT_EQ(Active(), "Overlay");
    auto top = MakeController("Overlay", "");
    top->RegisterBackButton();
    // The scene below changes state and takes the key again after the top one did.
    auto below = MakeController("Main", "Exit");
    int belowBacks = 0;
    // Registered last on purpose: if the latest registration simply won, this counter would take
    // the first key. Its own callback also stands in for leaving to "Exit", so "Main" stays active
    // throughout.
    below->RegisterBackButton([&belowBacks] { ++belowBacks; });
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step(30);
    EXPECT_EQ(belowBacks, 0) << "the key of the scene on top is its own";
    EXPECT_FALSE(GlobalDirector::Service<SceneService>()->IsSceneLoaded("Overlay"));
    ASSERT_EQ(Active(), "Main");
    // The first key unloaded "Overlay", so the same registration, not renewed, now hears this one
    // and the count goes from 0 to 1.
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step(2);
    EXPECT_EQ(belowBacks, 1);
    top->Dispose();
    below->Dispose();
}

TEST_F(ControllerBaseTest, RegistrationsCountAndEndWithDisposal)
{
    auto controller = MakeController("Main", "Exit");
    int backs = 0;
    // One Action is kept and passed to each call, so that unregistering can be matched with the
    // earlier registrations.
    Platform::Action counting = [&backs] { ++backs; };
    controller->RegisterBackButton(counting);
    controller->RegisterBackButton(counting);
    // Each registration covers both the key and the view. Two were made and this removes one of
    // each, so the key press and the direct tap below count one apiece, giving 2.
    controller->UnregisterBackButton(counting);
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step();
    static_cast<SceneFSMView*>(controller->GetView())->OnBackTapped();
    EXPECT_EQ(backs, 2) << "one registration left on the key and one on the view";

    // Takes away the last counting registration. Only the default one, which would leave for
    // "Exit", is then in place when the controller is disposed, so staying in "Main" shows that
    // disposal removed it.
    controller->UnregisterBackButton(counting);
    controller->RegisterBackButton();
    controller->Dispose();
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step(30);
    EXPECT_EQ(Active(), "Main") << "the disposed controller no longer hears the key";
    EXPECT_EQ(backs, 2);
}

TEST_F(ControllerBaseTest, GameBehaviourInitialisesOnceTheGlobalDirectorIsReady)
{
    // Undoes the global director the fixture has started; otherwise the early behaviour would find
    // it ready and initialise at once.
    Platform::Engine::Reset();
    GlobalDirector::ResetStatics();
    Platform::SceneManager::LoadSceneImmediate("Main");
    Platform::GameObject::Create("Early")->AddComponent<LateBehaviour>();
    EXPECT_TRUE(g_log.empty());
    StartGlobalDirector<>();
    Step(5);
    EXPECT_EQ(g_log, std::vector<std::string>{"behaviour initialised"});
    // No step follows before the check, so the second entry has to be written while the component
    // is being added.
    Platform::GameObject::Create("Late")->AddComponent<LateBehaviour>();
    EXPECT_EQ(g_log, (std::vector<std::string>{"behaviour initialised", "behaviour initialised"})) << "at once when ready";
}
