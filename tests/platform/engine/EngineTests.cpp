/*
 * Steps the engine frame by frame and compares what happened with exact sequences of component
 * hooks, updates, scene changes and routine steps. Recorder components append their tag and hook
 * name to one shared list, while routines write to a log owned by their test. Where only a later
 * frame matters, the list is cleared after some warm-up frames, so that Awake, OnEnable and Start
 * entries do not mix with the updates. Frames advance only through Step, which makes the timing of
 * waits countable.
 */
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

using namespace Platform;

namespace
{
    // Shared by all recorders and alive for the whole process, so the fixture empties it before
    // each test.
    std::vector<std::string> g_calls;

    class Recorder : public Component
    {
    public:
        PLATFORM_TYPE(Recorder, "Tests.Recorder")

        explicit Recorder(std::string tag, int order = 0) : m_tag(std::move(tag)), m_order(order) {}
        int ExecutionOrder() const override { return m_order; }
        // Runs inside the engine's update pass, right after the component's own entry, which lets
        // a test destroy things in the middle of a frame.
        std::function<void()> onUpdate;

    protected:
        void Awake() override { g_calls.push_back(m_tag + ".Awake"); }
        void OnEnable() override { g_calls.push_back(m_tag + ".OnEnable"); }
        void Start() override { g_calls.push_back(m_tag + ".Start"); }
        void Update() override
        {
            g_calls.push_back(m_tag + ".Update");
            if (onUpdate) onUpdate();
        }
        void OnDisable() override { g_calls.push_back(m_tag + ".OnDisable"); }
        void OnDestroy() override { g_calls.push_back(m_tag + ".OnDestroy"); }
        void OnApplicationPause(bool paused) override { g_calls.push_back(m_tag + (paused ? ".Pause" : ".Resume")); }
        void OnApplicationQuit() override { g_calls.push_back(m_tag + ".Quit"); }

    private:
        std::string m_tag;
        int m_order;
    };

    class EngineTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            g_calls.clear();
            // Each scene builds one object whose recorder carries the scene's letter in lower
            // case, so the list shows which scene's objects came and went.
            SceneManager::RegisterScene("A", [](Scene&) { GameObject::Create("a")->AddComponent<Recorder>("a"); });
            SceneManager::RegisterScene("B", [](Scene&) { GameObject::Create("b")->AddComponent<Recorder>("b"); });
        }
    };
}

TEST_F(EngineTest, ComponentHooksRunInEngineOrder)
{
    GameObject* object = GameObject::Create("o");
    Recorder* r = object->AddComponent<Recorder>("r");
    // Awake and OnEnable run before AddComponent returns; Start waits for the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Step();
    object->SetActive(false);
    object->SetActive(true);
    Object::Destroy(r);
    EXPECT_EQ(Handle<Recorder>(r).Get(), nullptr) << "a destroyed component tests as absent at once";
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    Step();
    // Switching the object off and on repeats OnDisable and OnEnable but not Start. There is one
    // Update only, because the component was destroyed before the second frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.OnDisable", "r.OnEnable",
                                                 "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(EngineTest, DestructionIsDeferredToTheEndOfTheFrame)
{
    GameObject* object = GameObject::Create("o");
    Recorder* first = object->AddComponent<Recorder>("first");
    GameObject* other = GameObject::Create("p");
    Recorder* second = other->AddComponent<Recorder>("second");
    Handle<GameObject> handle(other);
    // Both recorders have order 0, so the first one made updates first and destroys the other
    // while that one's update is still due.
    first->onUpdate = [&] { Object::Destroy(other); };
    Step();
    EXPECT_FALSE(handle);
    // The second component was destroyed before its turn: no update, but its destroy hook ran.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "second.Update"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "second.OnDestroy"), 1);
    (void)second;
}

TEST_F(EngineTest, UpdateOrderFollowsExecutionOrderThenCreation)
{
    GameObject::Create("late")->AddComponent<Recorder>("late", 10);
    GameObject::Create("plain")->AddComponent<Recorder>("plain");
    GameObject::Create("early")->AddComponent<Recorder>("early", -10);
    g_calls.clear();
    Step();
    // The first frame also records Start, so only the second frame gives a list of pure updates.
    g_calls.clear();
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early.Update", "plain.Update", "late.Update"}));
}

// Behaviours made frames later are merged into the order the earlier ones
// already run in: by execution order, ties in creation order.
TEST_F(EngineTest, LaterBehavioursTakeTheirPlaceAmongTheEarlierOnes)
{
    GameObject::Create("a")->AddComponent<Recorder>("a");
    GameObject::Create("b")->AddComponent<Recorder>("b", 10);
    GameObject::Create("c")->AddComponent<Recorder>("c", -10);
    Step();
    GameObject::Create("d")->AddComponent<Recorder>("d");
    GameObject::Create("e")->AddComponent<Recorder>("e", -10);
    GameObject::Create("f")->AddComponent<Recorder>("f", 10);
    GameObject::Create("g")->AddComponent<Recorder>("g", 5);
    Step();
    GameObject::Create("h")->AddComponent<Recorder>("h", -20);
    Step();
    g_calls.clear();
    Step();
    // By order: h at -20, c and e at -10, a and d at 0, g at 5, b and f at 10. Within a tie the
    // older one goes first, even when the two were made in different frames.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"h.Update", "c.Update", "e.Update", "a.Update", "d.Update", "g.Update", "b.Update", "f.Update"}));
}

// Behaviours destroyed amid the list, some in the frame that makes new
// ones, leave the others running in their order.
TEST_F(EngineTest, DestroyedBehavioursLeaveTheOthersInTheirOrder)
{
    std::vector<GameObject*> objects;
    for (int i = 0; i < 8; ++i)
    {
        objects.push_back(GameObject::Create("o" + std::to_string(i)));
        // Odd numbers get order 5 and even ones 0, so the running order is 0, 2, 4, 6, 1, 3, 5, 7.
        objects.back()->AddComponent<Recorder>(std::to_string(i), i % 2 ? 5 : 0);
    }
    Step();
    // This takes out the first, the last and two inner places of that order, leaving 2, 6, 1, 5.
    for (int i : {0, 3, 4, 7}) Object::Destroy(objects[static_cast<size_t>(i)]);
    Step();
    GameObject::Create("n")->AddComponent<Recorder>("new", 5);
    // Destroyed between two creations, so the same frame has to drop one entry and merge two new
    // ones: 6 and newer at order 0, then 1, 5 and new at order 5.
    Object::Destroy(objects[2]);
    GameObject::Create("m")->AddComponent<Recorder>("newer");
    Step();
    g_calls.clear();
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"6.Update", "newer.Update", "1.Update", "5.Update", "new.Update"}));
}

TEST_F(EngineTest, TemplatesDeferAwakeUntilBuilt)
{
    Resources::RegisterTemplate("Prefabs/Pair", [](GameObject& root) {
        root.AddComponent<Recorder>("one");
        // Marks the moment after the first AddComponent; were the component woken at once, as it
        // is outside a template, its Awake would come before this entry.
        g_calls.push_back("built-one");
        root.CreateChild("child")->AddComponent<Recorder>("two");
    });
    GameObject* root = Resources::Instantiate("Prefabs/Pair");
    ASSERT_NE(root, nullptr);
    // The object is named after the last part of the template's path.
    EXPECT_EQ(root->GetName(), "Pair");
    // Once the builder has returned, the tree wakes from the root down, each OnEnable right behind
    // its own Awake.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"built-one", "one.Awake", "one.OnEnable", "two.Awake", "two.OnEnable"}));
    EXPECT_EQ(Resources::Instantiate("Prefabs/Missing"), nullptr);
}

TEST_F(EngineTest, SceneLoadsCompleteOnALaterFrame)
{
    SceneManager::LoadSceneImmediate("A");
    Step();
    auto op = SceneManager::LoadSceneAsync("B", LoadSceneMode::Single);
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "A");
    g_calls.clear();
    Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "B");
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    // The old scene's objects are gone before the new ones wake, and the new component gets its
    // Start and first Update in that same frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable", "b.Start", "b.Update"}));
    // An unregistered scene gives no operation at all, so callers must check for null.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope", LoadSceneMode::Single), nullptr);
}

TEST_F(EngineTest, ActivationCanBeHeldBack)
{
    SceneManager::LoadSceneImmediate("A");
    auto op = SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
    op->SetAllowSceneActivation(false);
    Step(3);
    EXPECT_FALSE(op->IsDone());
    // A load held back stops at 0.9 however many frames pass; the rest is the activation itself.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    op->SetAllowSceneActivation(true);
    Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "A") << "an additive load does not change the active scene";
    auto unload = SceneManager::UnloadSceneAsync("A");
    Step();
    EXPECT_TRUE(unload->IsDone());
    // Unloading the active scene passes that role to the scene that remains.
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "B");
}

TEST_F(EngineTest, KeptObjectsSurviveSingleLoads)
{
    SceneManager::LoadSceneImmediate("A");
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<Recorder>("kept");
    SceneManager::DontDestroyOnLoad(kept);
    SceneManager::LoadSceneAsync("B", LoadSceneMode::Single);
    Step(2);
    EXPECT_TRUE(Handle<GameObject>(kept));
    // The two are the kept recorder and the one of scene B; the one of scene A went with its
    // scene.
    EXPECT_EQ(SceneManager::FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(EngineTest, PauseAndQuitReachComponents)
{
    GameObject::Create("o")->AddComponent<Recorder>("r");
    Step();
    g_calls.clear();
    Engine::Instance().SetApplicationPaused(true);
    Engine::Instance().SetApplicationPaused(false);
    Engine::Instance().Quit();
    EXPECT_TRUE(Engine::Instance().HasQuit());
    // Quit also tears the objects down: OnDisable and OnDestroy follow without another Step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Pause", "r.Resume", "r.Quit", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(EngineTest, InjectedKeysLastOneFrame)
{
    Input::InjectKeyDown(KeyCode::Escape);
    // An injected key waits for the next frame to begin, is down during that frame and is gone in
    // the one after.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

namespace
{
    // The coroutine keeps only a reference to the log, so the log must outlive the routine.
    Routine Counting(std::vector<std::string>& log)
    {
        log.push_back("first step");
        co_await WaitForNextFrame{};
        log.push_back("frame " + std::to_string(Time::FrameCount()));
        co_await WaitForSeconds(0.5);
        log.push_back("after half a second, frame " + std::to_string(Time::FrameCount()));
    }

    Routine Inner(std::vector<std::string>& log)
    {
        log.push_back("inner start");
        co_await WaitForNextFrame{};
        log.push_back("inner end");
    }

    Routine Outer(std::vector<std::string>& log)
    {
        log.push_back("outer start");
        // The inner routine runs up to its first wait inside this call, and the outer one goes on
        // in the same frame in which the inner one ends.
        co_await Inner(log);
        log.push_back("outer end");
    }
}

TEST_F(EngineTest, RoutinesRunTheirFirstStepInsideTheCall)
{
    std::vector<std::string> log;
    GameObject* object = GameObject::Create("o");
    Component* owner = object->AddComponent<Recorder>("r");
    Step(); // frame 1
    RoutineHandle handle = owner->StartRoutine(Counting(log));
    EXPECT_EQ(log, std::vector<std::string>{"first step"});
    EXPECT_TRUE(Routines::IsRunning(handle));
    Step(); // frame 2
    // The wait begins in frame 2. At 60 frames a second 29 frames make 0.483 s, and the 30th
    // reaches 0.5 s in frame 32.
    Step(29); // 0.483 s later: not yet
    EXPECT_EQ(log.size(), 2u);
    Step(); // 0.5 s after the wait began
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "frame 2");
    EXPECT_EQ(log[2], "after half a second, frame 32");
    EXPECT_FALSE(Routines::IsRunning(handle));
}

TEST_F(EngineTest, NestedRoutinesAndStopping)
{
    std::vector<std::string> log;
    RoutineHandle handle = Routines::Start(Outer(log), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_FALSE(Routines::IsRunning(handle));

    log.clear();
    handle = Routines::Start(Outer(log), nullptr);
    // Stopping the outer routine must also end the inner one it awaits, or "inner end" would
    // appear after the next frame.
    Routines::Stop(handle);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(EngineTest, RoutinesEndWithTheirOwner)
{
    std::vector<std::string> log;
    GameObject* object = GameObject::Create("o");
    Component* owner = object->AddComponent<Recorder>("r");
    RoutineHandle handle = owner->StartRoutine(Counting(log));
    Object::Destroy(object);
    // The routine ends as soon as its owner is destroyed, before any frame has run.
    EXPECT_FALSE(Routines::IsRunning(handle));
    // Sixty frames are a full second, well past the half-second wait, so a surviving routine would
    // have written its later lines.
    Step(60);
    EXPECT_EQ(log, std::vector<std::string>{"first step"});
}

TEST_F(EngineTest, ZeroSecondWaitResumesOnALaterFrame)
{
    bool resumed = false;
    // The flag is a parameter and not a capture: parameters are copied into the coroutine's own
    // frame, while captures stay in the lambda object and end with it.
    auto routine = [](bool& flag) -> Routine {
        co_await WaitForSeconds(0);
        flag = true;
    };
    Routines::Start(routine(resumed), nullptr);
    // Even a wait of zero seconds suspends, so the flag cannot be set inside the call to Start.
    EXPECT_FALSE(resumed);
    Step();
    EXPECT_TRUE(resumed);
}
