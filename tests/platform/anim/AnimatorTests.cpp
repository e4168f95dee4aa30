/*
 * Steps animators frame by frame and compares what they report with the exact list expected for
 * each frame. Graphs come from inline JSON or packaged files; Attach puts one on an object
 * together with a Recorder, and Tick clears the shared list, advances one frame and hands back
 * what was written. Because recorders, event handlers and receivers write to the same list, the
 * order between state reports and timed events is checked too. Triggers and Play calls made
 * between two ticks show their effect in the next one. The later tests cover parsing, caching and
 * curves that pose objects.
 */
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "support/EngineFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace Platform;

namespace
{
    using Lines = std::vector<std::string>;

    // Idle loops (1 s) with two timed events; Walk (0.5 s) returns to Idle on
    // its own at its end; Run is reached through a 0.5 s fade and restarts
    // itself on Next; Jump is reached from any state on Again, itself included.
    const char* k_graph = R"({
      "Name": "Inline",
      "Parameters": [
        {"Name": "Next", "Type": "Trigger"}, {"Name": "Fade", "Type": "Trigger"},
        {"Name": "Again", "Type": "Trigger"}, {"Name": "Stop", "Type": "Trigger"},
        {"Name": "Level", "Type": "Int", "Default": 2}, {"Name": "Weight", "Type": "Float", "Default": 0.5}
      ],
      "Clips": [
        {"Name": "Idle", "Length": 1, "Loop": true, "Events": [
          {"Time": 0.5, "Function": "OnStep", "String": "x", "Int": 1, "Float": 0.5},
          {"Time": 0, "Function": "OnLoop"}]},
        {"Name": "Walk", "Length": 0.5},
        {"Name": "Jump", "Length": 1}
      ],
      "States": [{"Name": "Idle", "Clip": "Idle"}, {"Name": "Walk", "Clip": "Walk"}, {"Name": "Run"}, {"Name": "Jump", "Clip": "Jump"}],
      "Default": "Idle",
      "Transitions": [
        {"From": "Any", "To": "Jump", "Conditions": [{"Parameter": "Again"}], "CanTransitionToSelf": true},
        {"From": "Any", "To": "Idle", "Conditions": [{"Parameter": "Stop"}]},
        {"From": "Idle", "To": "Walk", "Conditions": [{"Parameter": "Next"}]},
        {"From": "Idle", "To": "Run", "Conditions": [{"Parameter": "Fade", "Mode": "If"}], "Duration": 0.5},
        {"From": "Walk", "To": "Idle", "ExitTime": 1},
        {"From": "Run", "To": "Run", "Conditions": [{"Parameter": "Next"}]}
      ]})";

    // Writes every report it hears as "enter Idle", "update Idle", "exit Idle".
    class Recorder : public StateMachineBehaviour
    {
    public:
        // Holds a reference to the fixture's list, so several recorders write into one sequence.
        Recorder(Lines& lines) : m_lines(lines) {}
        std::function<void(Animator&, const std::string&)> onEnter;

        void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int) override
        {
            // Written before the hook runs, so whatever the hook causes comes after this line in
            // the list.
            m_lines.push_back("enter " + Name(animator, state));
            if (onEnter) onEnter(animator, Name(animator, state));
        }
        void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int) override { m_lines.push_back("update " + Name(animator, state)); }
        void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int) override { m_lines.push_back("exit " + Name(animator, state)); }

    private:
        static std::string Name(Animator& animator, const AnimatorStateInfo& state)
        {
            // The report carries only a hash; the name is looked up in the animator's controller.
            // A negative index means no such state and gives "?".
            int index = animator.GetController()->FindStateByHash(state.shortNameHash);
            return index < 0 ? "?" : animator.GetController()->states[index].name;
        }
        Lines& m_lines;
    };

    class AnimatorTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            m_object = GameObject::Create("hero");
            m_animator = Attach(*m_object, AnimatorController::FromJson(k_graph, "Inline"));
            ASSERT_NE(m_animator->GetController(), nullptr);
        }

        // Also points m_recorder at the new animator's recorder. A test that attaches a second
        // animator has to fetch the first one's recorder again if it wants to hook into it.
        Animator* Attach(GameObject& object, std::shared_ptr<const AnimatorController> graph)
        {
            Animator* animator = object.AddComponent<Animator>();
            animator->SetController(std::move(graph));
            m_recorder = animator->AddBehaviour<Recorder>(m_lines);
            return animator;
        }

        // One frame; answers what was reported in it.
        Lines Tick(float delta = 0.25f)
        {
            // Only this frame's reports are answered, as a copy that the next Tick does not touch.
            // The default step of 0.25 is a quarter of Idle's 1 s clip and half of Walk's 0.5 s
            // clip.
            m_lines.clear();
            Step(1, delta);
            return m_lines;
        }

        GameObject* m_object = nullptr;
        Animator* m_animator = nullptr;
        // The recorder of the animator attached last.
        Recorder* m_recorder = nullptr;
        Lines m_lines;
    };
}

TEST_F(AnimatorTest, FirstUpdateEntersDefaultStateWithDefaults)
{
    // Parameters have their defaults as soon as the controller is set, but there is no current
    // state until the first update.
    EXPECT_EQ(m_animator->GetCurrentStateName(), "");
    EXPECT_EQ(m_animator->GetInteger("Level"), 2);
    EXPECT_FLOAT_EQ(m_animator->GetFloat("Weight"), 0.5f);
    EXPECT_EQ(Tick(), Lines({"enter Idle"}));
    EXPECT_EQ(m_animator->GetCurrentStateName(), "Idle");
    EXPECT_TRUE(m_animator->GetCurrentStateInfo().IsName("Idle"));
    // The entering frame does not advance the state: its 0.25 is not counted, and only the next
    // tick brings the time to 0.25.
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0);
    EXPECT_TRUE(m_animator->GetCurrentStateInfo().loop);
    EXPECT_EQ(Tick(), Lines({"update Idle"}));
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0.25f);
    // The second string is put together at run time, so equal hashes come from equal characters
    // and not from a shared literal.
    EXPECT_EQ(Animator::StringToHash("Idle"), Animator::StringToHash(std::string("Id") + "le"));
}

TEST_F(AnimatorTest, ZeroDurationTransitionThenExitTimeTransitionWithoutConditions)
{
    Tick();
    m_animator->SetTrigger("Next");
    // With no duration, both reports fall in one frame, the new state's entry before the old
    // state's exit, and the state left gets no update.
    EXPECT_EQ(Tick(), Lines({"enter Walk", "exit Idle"}));
    EXPECT_FALSE(m_animator->IsTriggerSet("Next"));
    EXPECT_EQ(Tick(), Lines({"update Walk"})); // half of the 0.5 s clip
    // Walk entered at 0, stood at 0.5 after one tick and reaches its exit time of 1 here. The
    // transition has no conditions, so the time alone takes it.
    EXPECT_EQ(Tick(), Lines({"enter Idle", "exit Walk"}));
    EXPECT_EQ(Tick(), Lines({"update Idle"}));
}

TEST_F(AnimatorTest, CrossFadeReportsEntryFirstAndExitAfterDurationWithoutEvaluatingTransitions)
{
    Tick();
    m_animator->SetTrigger("Fade");
    // With a duration the old state goes on: Idle is updated in the frame Run is entered, and its
    // exit is put off until the fade ends.
    EXPECT_EQ(Tick(), Lines({"update Idle", "enter Run"}));
    EXPECT_TRUE(m_animator->IsInTransition());
    // Idle stays the current state throughout the fade, and Run is offered as the next one.
    EXPECT_TRUE(m_animator->GetCurrentStateInfo().IsName("Idle"));
    EXPECT_TRUE(m_animator->GetNextStateInfo().IsName("Run"));
    m_animator->SetTrigger("Stop"); // any state -> Idle, held back by the fade
    EXPECT_EQ(Tick(), Lines({"update Idle", "update Run"}));
    // The second 0.25 completes the 0.5 s fade. Idle now reports its exit in place of an update,
    // and Run becomes current.
    EXPECT_EQ(Tick(), Lines({"update Run", "exit Idle"}));
    EXPECT_FALSE(m_animator->IsInTransition());
    EXPECT_EQ(m_animator->GetCurrentStateName(), "Run");
    // Run has no clip, and its time moves as if it lasted 1 s: two ticks of 0.25 during the fade
    // give 0.5.
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0.5f); // Run advanced during the fade
    EXPECT_EQ(m_animator->GetNextStateInfo().shortNameHash, 0);
    // The trigger was neither used nor lost during the fade, nor in the frame that ended it; the
    // following tick takes it.
    EXPECT_TRUE(m_animator->IsTriggerSet("Stop"));
    EXPECT_EQ(Tick(), Lines({"enter Idle", "exit Run"}));
}

TEST_F(AnimatorTest, TriggerStaysSetUntilConsumedOrReset)
{
    for (bool reset : {false, true})
    {
        SCOPED_TRACE(reset ? "reset" : "kept");
        // The first pass ends in Walk, so the second has to be brought back to Idle. In the first
        // pass this comes before any update and leads to the same place.
        m_animator->Play("Idle");
        Tick();
        m_animator->SetTrigger("Next");
        EXPECT_EQ(Tick(), Lines({"enter Walk", "exit Idle"}));
        // No transition out of Walk names this trigger, so it survives the return to Idle and
        // would send the hero straight back to Walk.
        m_animator->SetTrigger("Next"); // Walk has no use for it
        EXPECT_EQ(Tick(), Lines({"update Walk"}));
        EXPECT_EQ(Tick(), Lines({"enter Idle", "exit Walk"}));
        EXPECT_TRUE(m_animator->IsTriggerSet("Next"));
        if (reset) m_animator->ResetTrigger("Next");
        // Kept, the old trigger starts Walk without a new call; reset, Idle simply goes on. In
        // both cases the trigger is no longer set afterwards.
        EXPECT_EQ(Tick(), reset ? Lines({"update Idle"}) : Lines({"enter Walk", "exit Idle"}));
        EXPECT_FALSE(m_animator->IsTriggerSet("Next"));
    }
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndReachTheirOwnStateOnlyWhenAllowed)
{
    Tick();
    // The transition is refused because it lacks CanTransitionToSelf, and a transition not taken
    // leaves its trigger set.
    m_animator->SetTrigger("Stop"); // any -> Idle while in Idle: not allowed
    EXPECT_EQ(Tick(), Lines({"update Idle"}));
    EXPECT_TRUE(m_animator->IsTriggerSet("Stop"));
    m_animator->ResetTrigger("Stop");

    m_animator->SetTrigger("Next");
    m_animator->SetTrigger("Again");
    // Both triggers would lead out of Idle. The any-state transition is tried first and wins, and
    // only its own trigger is consumed.
    EXPECT_EQ(Tick(), Lines({"enter Jump", "exit Idle"}));
    EXPECT_TRUE(m_animator->IsTriggerSet("Next"));
    m_animator->ResetTrigger("Next");

    Tick();
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0.25f);
    m_animator->SetTrigger("Again"); // allowed to restart Jump
    // Jump's entry is reported before the exit of the same state, and its time falls from 0.25
    // back to 0.
    EXPECT_EQ(Tick(), Lines({"enter Jump", "exit Jump"}));
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0);
}

TEST_F(AnimatorTest, SelfTransitionRestartsTheState)
{
    // Run starts at 0.5 in the first tick, and the second adds 0.25, giving the 0.75 below.
    m_animator->Play("Run", 0.5f);
    Tick();
    Tick();
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0.75f);
    m_animator->SetTrigger("Next");
    // The transition names Run as both source and target, and needs no CanTransitionToSelf; in
    // this graph the flag appears only on a transition from any state.
    EXPECT_EQ(Tick(), Lines({"enter Run", "exit Run"}));
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0);
}

TEST_F(AnimatorTest, TriggerSetInsideEntryTakesEffectAtNextUpdate)
{
    // The hook sets triggers while the animator is in the middle of an update. Entering Idle asks
    // for Walk; entering Walk asks for Idle through "Stop" and sets "Next" anew.
    m_recorder->onEnter = [](Animator& animator, const std::string& state) {
        if (state == "Idle") animator.SetTrigger("Next");
        if (state == "Walk")
        {
            animator.SetTrigger("Stop");
            animator.SetTrigger("Next"); // not the one the transition just consumed
        }
    };
    // "Next" is set during this entry but not acted on in the same frame; Walk follows one tick
    // later.
    EXPECT_EQ(Tick(), Lines({"enter Idle"}));
    EXPECT_EQ(Tick(), Lines({"enter Walk", "exit Idle"}));
    // The transition consumed its trigger before it reported the entry, so the "Next" set inside
    // the report is a new one and remains.
    EXPECT_TRUE(m_animator->IsTriggerSet("Next"));
    EXPECT_EQ(Tick(), Lines({"enter Idle", "exit Walk"}));
}

TEST_F(AnimatorTest, TimedEventsFollowTheReportsEveryCycleWithTheirArguments)
{
    Component* listener = m_object->AddComponent<Component>();
    // Every field of the event goes into the line, so a wrong or mixed-up argument shows up in the
    // comparison.
    auto record = [this](const AnimationEvent& e) {
        m_lines.push_back("event " + e.functionName + " " + e.stringParameter + " " + std::to_string(e.intParameter) + " " +
                          std::to_string(e.floatParameter));
    };
    m_animator->AddEventHandler(listener, "OnStep", record);
    m_animator->AddEventHandler(listener, "OnLoop", record);
    const std::string step = "event OnStep x 1 0.500000";
    // The two spaces are the empty string argument: OnLoop gives none, and its numbers are 0.
    const std::string loop = "event OnLoop  0 0.000000";

    // An event at time 0 belongs to the frame that enters the state, and comes after the entry
    // report.
    EXPECT_EQ(Tick(), Lines({"enter Idle", loop}));
    EXPECT_EQ(Tick(), Lines({"update Idle"}));
    EXPECT_EQ(Tick(), Lines({"update Idle", step}));
    // 0.5 to 1.0 reaches the start of the next cycle, so OnLoop fires again. The graph lists
    // OnStep first, but events fire by time.
    EXPECT_EQ(Tick(0.5f), Lines({"update Idle", loop}));
    // One frame covers two cycles: 1.5 step, 2.0 loop, 2.5 step, 3.0 loop. The loop at 1.0 fired
    // in the last tick and is not repeated, so a frame's span leaves out its start and includes
    // its end. The state is still updated once.
    EXPECT_EQ(Tick(2.0f), Lines({"update Idle", step, loop, step, loop})); // 1.0 -> 3.0
    Object::Destroy(listener);
    // 3.0 to 3.5 passes OnStep's time, but destroying the listener has ended its handlers.
    EXPECT_EQ(Tick(0.5f), Lines({"update Idle"}));
}

TEST_F(AnimatorTest, PlayAtNormalisedTimeHeldAtSpeedZero)
{
    // The default state is skipped altogether: there is no "enter Idle" in the first tick.
    m_animator->Play("Jump", 0.5f); // before the first update: straight into Jump
    EXPECT_EQ(Tick(), Lines({"enter Jump"}));
    m_animator->Play("Idle", 0.5f);
    EXPECT_EQ(m_animator->GetCurrentStateName(), "Jump"); // only at the next update
    m_animator->SetSpeed(0);
    // Speed 0 stops time but not updates, so the Play still takes effect, and Idle goes on
    // reporting while it stays at 0.5.
    EXPECT_EQ(Tick(), Lines({"enter Idle", "exit Jump"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Tick(), Lines({"update Idle"}));
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0.5f);

    // An unknown name is reported in the call itself, without waiting for an update, and the
    // current state is kept.
    m_animator->Play("Nowhere");
    EXPECT_TRUE(m_log.Contains(LogLevel::Warning, "Nowhere"));
    EXPECT_EQ(m_animator->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersOnlyWarn)
{
    Tick();
    m_animator->SetTrigger("Missing");
    // The parameter exists with another type; the call warns and changes nothing, so the trigger
    // stays unset and Idle is not left.
    m_animator->SetBool("Next", true); // a trigger, not a bool
    EXPECT_FALSE(m_animator->GetBool("Missing"));
    EXPECT_TRUE(m_log.Contains(LogLevel::Warning, "Missing"));
    EXPECT_TRUE(m_log.Contains(LogLevel::Warning, "'Next'"));
    EXPECT_FALSE(m_animator->IsTriggerSet("Next"));
    EXPECT_EQ(m_log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Tick(), Lines({"update Idle"}));
}

TEST_F(AnimatorTest, UpdateAllSkipsInactiveAndDestroyedAnimators)
{
    // The first animator runs first and destroys the second's object in its report.
    GameObject* second = GameObject::Create("second");
    // This makes m_recorder the second animator's, so the line below takes the first one's back.
    Attach(*second, AnimatorController::FromJson(k_graph, "Inline"));
    m_recorder = m_animator->GetBehaviour<Recorder>();
    m_recorder->onEnter = [&](Animator&, const std::string&) { Object::Destroy(second); };
    // Both recorders share the list, so a single entry proves that the second animator did not run
    // in the frame its object was destroyed.
    EXPECT_EQ(Tick(), Lines({"enter Idle"}));

    m_recorder->onEnter = nullptr;
    m_object->SetActive(false);
    // Time stands still while the object is inactive or the animator disabled, and the state is
    // kept.
    EXPECT_EQ(Tick(), Lines({}));
    m_object->SetActive(true);
    m_animator->SetEnabled(false);
    EXPECT_EQ(Tick(), Lines({}));
    m_animator->SetEnabled(true);
    EXPECT_EQ(Tick(), Lines({"update Idle"}));
    // The time is 0.25 and not 0.75: the two ticks missed in between are not made up for.
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0.25f);
}

TEST_F(AnimatorTest, ConditionsOnParameters)
{
    // One row per condition: the parameter's type, the mode, the threshold, the value to set, and
    // whether the transition from A to B follows.
    struct Case
    {
        const char* type;
        const char* mode;
        float threshold;
        std::function<void(Animator&)> set;
        bool taken;
    };
    // Values equal to the threshold are the edge here: 2 is not Less than 2, so that comparison is
    // strict.
    const Case cases[] = {
        {"Bool", "If", 0, [](Animator& a) { a.SetBool("P", true); }, true},
        {"Bool", "IfNot", 0, [](Animator& a) { a.SetBool("P", true); }, false},
        {"Int", "Greater", 2, [](Animator& a) { a.SetInteger("P", 3); }, true},
        {"Int", "Less", 2, [](Animator& a) { a.SetInteger("P", 2); }, false},
        {"Int", "Equals", 2, [](Animator& a) { a.SetInteger("P", 2); }, true},
        {"Int", "NotEqual", 2, [](Animator& a) { a.SetInteger("P", 2); }, false},
        {"Float", "Greater", 0.5f, [](Animator& a) { a.SetFloat("P", 0.75f); }, true},
        {"Float", "Less", 0.5f, [](Animator& a) { a.SetFloat("P", 0.75f); }, false},
    };
    // The fixture's own animator is kept out of these frames.
    m_animator->SetEnabled(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.mode);
        // Builds a graph with one parameter and one transition. For the third row the condition
        // reads "Greater" with the threshold 2.000000. No default state is named, so the first
        // one, A, is entered.
        std::string json = std::string(R"({"Parameters": [{"Name": "P", "Type": ")") + c.type +
                           R"("}], "States": [{"Name": "A"}, {"Name": "B"}], "Transitions": [{"From": "A", "To": "B",
                           "Conditions": [{"Parameter": "P", "Mode": ")" + c.mode + R"(", "Threshold": )" +
                           std::to_string(c.threshold) + "}]}]}";
        GameObject* object = GameObject::Create("case");
        Animator* animator = Attach(*object, AnimatorController::FromJson(json, "Case"));
        ASSERT_NE(animator->GetController(), nullptr);
        // Enters A without looking at the transition yet. The value is set after that, so the
        // second tick is the first to test the condition with it.
        Tick();
        c.set(*animator);
        Tick();
        EXPECT_EQ(animator->GetCurrentStateName(), c.taken ? "B" : "A");
        Object::Destroy(object);
    }
}

TEST_F(AnimatorTest, MalformedGraphsAreRefusedNamingTheSource)
{
    // 100000 arrays inside one another, each properly closed, so the depth itself is put to the
    // parser, which has to return instead of running out of stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Each row carries a defect named by its first field, and that name is also passed as the
    // source.
    const struct
    {
        const char* name;
        std::string json;
    } cases[] = {
        {"BadJson", R"({"States": [{"Name": "A"})"},
        {"NotAnObject", "[1, 2]"},
        {"NoStates", R"({"States": []})"},
        {"UnknownTarget", R"({"States": [{"Name": "A"}], "Transitions": [{"From": "A", "To": "B"}]})"},
        {"UnknownSource", R"({"States": [{"Name": "A"}], "Transitions": [{"From": "X", "To": "A"}]})"},
        {"UnknownDefault", R"({"States": [{"Name": "A"}], "Default": "B"})"},
        {"UnknownClip", R"({"States": [{"Name": "A", "Clip": "Nope"}]})"},
        {"UnknownParameter", R"({"States": [{"Name": "A"}], "Transitions": [{"From": "A", "To": "A", "Conditions": [{"Parameter": "P"}]}]})"},
        {"ModeMismatch", R"({"Parameters": [{"Name": "P", "Type": "Int"}], "States": [{"Name": "A"}],
                            "Transitions": [{"From": "A", "To": "A", "Conditions": [{"Parameter": "P", "Mode": "If"}]}]})"},
        {"UnknownType", R"({"Parameters": [{"Name": "P", "Type": "Colour"}], "States": [{"Name": "A"}]})"},
        {"DuplicateState", R"({"States": [{"Name": "A"}, {"Name": "A"}]})"},
        {"EventOutsideClip", R"({"Clips": [{"Name": "C", "Length": 1, "Events": [{"Time": 2, "Function": "F"}]}], "States": [{"Name": "A"}]})"},
        {"ZeroLength", R"({"Clips": [{"Name": "C", "Length": 0}], "States": [{"Name": "A"}]})"},
        {"WrongKind", R"({"States": [{"Name": "A", "Speed": "fast"}]})"},
        {"Nesting", deep},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so the error found below was logged for this graph and not for an
        // earlier one.
        m_log.Clear();
        EXPECT_EQ(AnimatorController::FromJson(c.json, c.name), nullptr);
        EXPECT_TRUE(m_log.Contains(LogLevel::Error, std::string("Animation controller ") + c.name));
    }
    // A single named state is enough; clips, parameters, transitions and a default can all be left
    // out.
    EXPECT_NE(AnimatorController::FromJson(R"({"States": [{"Name": "A"}]})", "Minimal"), nullptr);
}

TEST_F(AnimatorTest, PackagedGraphsLoadOnceByPath)
{
    auto graph = AnimatorController::Load("Animations/Test");
    ASSERT_NE(graph, nullptr);
    // Comparing the shared pointers compares identity: the second call gives the same graph
    // object, not an equal one parsed again.
    EXPECT_EQ(graph, AnimatorController::Load("Animations/Test"));
    EXPECT_EQ(graph->name, "Test");
    // An ASSERT, because the next line indexes the second state.
    ASSERT_EQ(graph->states.size(), 2u);
    EXPECT_FLOAT_EQ(graph->states[1].speed, 2);
    EXPECT_EQ(AnimatorController::Load("Animations/Missing"), nullptr);
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "Animations/Missing"));
}

TEST_F(AnimatorTest, FadeGraphShowsAndHides)
{
    GameObject* overlay = GameObject::Create("overlay");
    Animator* fade = Attach(*overlay, AnimatorController::Load("Animations/Fade"));
    ASSERT_NE(fade->GetController(), nullptr);
    Component* listener = overlay->AddComponent<Component>();
    fade->AddEventHandler(listener, "OnShown", [this](const AnimationEvent&) { m_lines.push_back("OnShown"); });
    fade->AddEventHandler(listener, "OnHidden", [this](const AnimationEvent&) { m_lines.push_back("OnHidden"); });
    // Without this the hero's reports would mix with the overlay's in the shared list.
    m_animator->SetEnabled(false);

    EXPECT_EQ(Tick(0.125f), Lines({"enter Hidden"}));
    // Both triggers are set while Hidden. Show is used in the next tick, and Hide stays set
    // through Showing until Shown can use it.
    fade->SetTrigger("Show");
    fade->SetTrigger("Hide"); // waits until the overlay is shown
    EXPECT_EQ(Tick(0.125f), Lines({"enter Showing", "exit Hidden"}));
    EXPECT_EQ(Tick(0.125f), Lines({"update Showing"}));
    // Showing was entered two ticks earlier, so 2 x 0.125 = 0.25 has passed when it ends. The
    // event follows the state reports of the same frame.
    EXPECT_EQ(Tick(0.125f), Lines({"enter Shown", "exit Showing", "OnShown"}));
    // The Hide set four ticks' worth of calls ago is taken at the first update after Shown was
    // entered.
    EXPECT_EQ(Tick(0.125f), Lines({"enter Hiding", "exit Shown"}));
    EXPECT_EQ(Tick(0.125f), Lines({"update Hiding"}));
    EXPECT_EQ(Tick(0.125f), Lines({"enter Hidden", "exit Hiding", "OnHidden"}));
    EXPECT_EQ(Tick(0.125f), Lines({"update Hidden"}));
}

namespace
{
    // Offers one operation of every kind to the events; "OnStep" twice.
    class Receiver : public Component, public AnimationEventReceiver
    {
    public:
        PLATFORM_TYPE(Receiver, "Tests.Receiver")

        Receiver(Lines& lines) : m_lines(lines)
        {
            // The four methods under one name differ in their parameter, which decides what part
            // of the event they are given: its string, int, float or the whole event. They are
            // called in the order they are added here.
            AddAnimationOperation("OnStep", this, &Receiver::Text);
            AddAnimationOperation("OnStep", this, &Receiver::Number);
            AddAnimationOperation("OnStep", this, &Receiver::Fraction);
            AddAnimationOperation("OnStep", this, &Receiver::Whole);
            AddAnimationOperation("OnLoop", this, &Receiver::Plain);
        }

        void Text(const std::string& text) { m_lines.push_back("text " + text); }
        void Number(int number) { m_lines.push_back("int " + std::to_string(number)); }
        void Fraction(float fraction) { m_lines.push_back("float " + std::to_string(fraction)); }
        void Whole(const AnimationEvent& event) { m_lines.push_back("event " + event.functionName); }
        void Plain()
        {
            m_lines.push_back("plain");
            // Destroys the receiver from within its own operation, so the line above has to be
            // written first.
            if (destroyOnLoop) Object::Destroy(this);
        }

        bool destroyOnLoop = false;

    private:
        // The fixture's list, shared with the recorders.
        Lines& m_lines;
    };
}

TEST_F(AnimatorTest, EventsCallTheOperationsOfTheirNameOnTheAnimatorsObjectWithTheirArgument)
{
    auto* receiver = m_object->AddComponent<Receiver>(m_lines);
    // Another object's receiver hears nothing; a disabled one still does.
    GameObject* other = GameObject::Create("other");
    other->AddComponent<Receiver>(m_lines);
    receiver->SetEnabled(false);
    EXPECT_TRUE(receiver->HasAnimationOperation("OnStep"));
    // Asks by name only; an operation never added is simply not found.
    EXPECT_FALSE(receiver->HasAnimationOperation("OnJump"));

    EXPECT_EQ(Tick(), Lines({"enter Idle", "plain"}));
    // One event reaches all four operations, each with its own argument: "x", 1, 0.5 and the event
    // itself.
    EXPECT_EQ(Tick(0.5f), Lines({"update Idle", "text x", "int 1", "float 0.500000", "event OnStep"}));
    // A receiver destroyed by its own operation hears nothing more.
    receiver->destroyOnLoop = true;
    EXPECT_EQ(Tick(0.5f), Lines({"update Idle", "plain"}));
    // 1.0 to 2.0 passes both OnStep at 1.5 and OnLoop at 2.0, and neither reaches the destroyed
    // receiver.
    EXPECT_EQ(Tick(1.0f), Lines({"update Idle"}));
}

// A clip's curves pose the objects they name at the state's time, also when
// the animator is held at a time at speed 0; a state without the curve puts
// the property back as it was.
TEST_F(AnimatorTest, CurvesPoseTheirObjectsAtTheStatesTime)
{
    // A key starts with its time, followed by the values. Paths are relative to the animator's
    // object, and the colour curve without a path poses that object itself. The first colour key
    // gives no alpha, the second gives 0.5.
    const char* graph = R"({
      "Parameters": [{"Name": "Rest", "Type": "Trigger"}],
      "Clips": [{"Name": "Hop", "Length": 1, "Loop": true, "Curves": [
          {"Path": "Body", "Property": "Position", "Keys": [[0, 0, 0], [0.5, 0, 1], [1, 0, 0]]},
          {"Path": "Body/Face", "Property": "Active", "Keys": [[0, 1], [0.75, 0]]},
          {"Property": "Colour", "Keys": [[0, 1, 1, 1], [1, 1, 0, 0, 0.5]]}]}],
      "States": [{"Name": "Hop", "Clip": "Hop"}, {"Name": "Rest"}],
      "Transitions": [{"From": "Any", "To": "Rest", "Conditions": [{"Parameter": "Rest"}]}]})";
    GameObject* root = GameObject::Create("animal");
    root->AddComponent<SpriteRenderer>();
    GameObject* body = root->CreateChild("Body");
    // A starting place different from the curve's, so that both the untouched z and the return to
    // this position can be seen.
    body->GetTransform().SetLocalPosition({0.3f, 0, 2});
    GameObject* face = body->CreateChild("Face");
    Animator* animator = root->AddComponent<Animator>();
    animator->SetController(AnimatorController::FromJson(graph, "Hop"));
    ASSERT_NE(animator->GetController(), nullptr);

    Step(1, 0.25f); // enters at 0
    Step(1, 0.25f);
    // At 0.25 the curve is halfway between y = 0 at 0 and y = 1 at 0.5. Position keys hold x and y
    // only, so z keeps its 2.
    EXPECT_FLOAT_EQ(body->GetTransform().LocalPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(body->GetTransform().LocalPosition().z, 2.0f);
    Step(2, 0.25f); // 0.75: the face goes
    EXPECT_FALSE(face->IsActiveSelf());
    // Alpha goes from 1 to 0.5 over the clip: 1 - 0.5 x 0.75 = 0.625.
    EXPECT_FLOAT_EQ(root->GetComponent<SpriteRenderer>()->GetColor().a, 0.625f);

    // Held: the clip is set to a time and not played on.
    animator->SetSpeed(0);
    animator->Play("Hop", 0.25f);
    Step(3, 0.25f);
    // The time is 0.25 again, so y is 0.5 as before and the face, hidden from 0.75 on, is back.
    // Three steps at speed 0 do not move it.
    EXPECT_FLOAT_EQ(body->GetTransform().LocalPosition().y, 0.5f);
    EXPECT_TRUE(face->IsActiveSelf());

    animator->SetSpeed(1);
    animator->SetTrigger("Rest");
    Step(1, 0.25f);
    // Rest has no clip, so x returns from the curve's 0 to 0.3, and the face and the colour go
    // back to what they were before the clip posed them.
    EXPECT_EQ(body->GetTransform().LocalPosition(), Vector3(0.3f, 0, 2));
    EXPECT_TRUE(face->IsActiveSelf());
    EXPECT_EQ(root->GetComponent<SpriteRenderer>()->GetColor(), Color::White());
}

TEST_F(AnimatorTest, MalformedCurvesAreRefused)
{
    // In order: an unknown property, a position key with one value instead of two, key times that
    // run backwards, a key at time 2 in a clip that states no length, and a curve without keys.
    for (const char* curve : {R"({"Property": "Wobble", "Keys": [[0, 1]]})", R"({"Property": "Position", "Keys": [[0, 1]]})",
                              R"({"Property": "Rotation", "Keys": [[0.5, 1], [0.2, 2]]})", R"({"Property": "Scale", "Keys": [[2, 1, 1]]})",
                              R"({"Property": "Scale"})"})
    {
        std::string graph = std::string(R"({"Clips": [{"Name": "A", "Curves": [)") + curve + R"(]}], "States": [{"Name": "A", "Clip": "A"}]})";
        // One bad curve refuses the whole graph, rather than being dropped from an otherwise
        // usable clip.
        EXPECT_EQ(AnimatorController::FromJson(graph, "Bad"), nullptr) << curve;
    }
}
