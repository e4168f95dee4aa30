/*
 * Runs an FSMAnimator over an Animator built from a small JSON graph and checks which enter,
 * update and exit callbacks it makes, and in what order. A StateEventsBehaviour on the animator
 * raises entry and exit reports; the machine turns them into callbacks and holds back an entry
 * until its current state has exited. Some tests step frames and let the graph produce the
 * reports, others invoke the two events by hand to fix an exact sequence. The fixture's callbacks
 * append to one shared log, m_calls, which several tests clear just before the part they check.
 */
#include "framework/core/AnimatorExtension.h"
#include "framework/core/FSMAnimator.h"
#include "framework/core/StateEventsBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "support/DirectorFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace CoreFramework;

namespace
{
    // Idle loops, so it is left only through one of the three triggers. X has no conditions: its
    // ExitTime of 1 sends it on to Walk once the 0.05 second PassClip has played through. No
    // transition leads to Run, so it is entered only through reports a test makes by hand. The
    // fade of 0.1 seconds from Idle to Walk leaves several frames in which both states are active.
    const char* k_graph = R"({
        "Name": "Walker",
        "Parameters": [{"Name": "Next", "Type": "Trigger"}, {"Name": "Detour", "Type": "Trigger"}, {"Name": "Again", "Type": "Trigger"}],
        "Clips": [{"Name": "IdleClip", "Length": 1, "Loop": true},
                  {"Name": "WalkClip", "Length": 1, "Loop": true,
                   "Events": [{"Time": 0.25, "Function": "LeftFoot"}, {"Time": 0.75, "Function": "RightFoot"}]},
                  {"Name": "PassClip", "Length": 0.05}],
        "States": [{"Name": "Idle", "Clip": "IdleClip"}, {"Name": "Walk", "Clip": "WalkClip"}, {"Name": "X", "Clip": "PassClip"},
                   {"Name": "Run", "Clip": "WalkClip"}],
        "Default": "Idle",
        "Transitions": [
            {"From": "Idle", "To": "Walk", "Conditions": [{"Parameter": "Next", "Mode": "If"}], "Duration": 0.1},
            {"From": "Idle", "To": "X", "Conditions": [{"Parameter": "Detour", "Mode": "If"}], "Duration": 0},
            {"From": "X", "To": "Walk", "ExitTime": 1, "Duration": 0},
            {"From": "Idle", "To": "Idle", "Conditions": [{"Parameter": "Again", "Mode": "If"}], "Duration": 0.05}
        ]})";

    // Calls the machine's update once per frame, as a controller does.
    class Driver : public Platform::Component
    {
    public:
        PLATFORM_TYPE(Driver, "Tests.Driver")

        FSMAnimator* fsm = nullptr;

    protected:
        // The null check lets a test detach its machine. That matters for a machine that is a
        // local variable, since this component outlives it.
        void Update() override
        {
            if (fsm) fsm->Update();
        }
    };

    class FSMAnimatorTest : public Testing::DirectorFixture
    {
    protected:
        // The behaviour has to be on the animator before Initialise, which otherwise logs an error
        // about it. Callbacks are registered before the first frame is stepped, so the entry into
        // the default state Idle is logged too. X is left out on purpose, to give the graph a
        // state without callbacks.
        void SetUp() override
        {
            DirectorFixture::SetUp();
            StartGlobalDirector<>();
            m_object = Platform::GameObject::Create("View");
            m_animator = m_object->AddComponent<Platform::Animator>();
            m_animator->SetController(Platform::AnimatorController::FromJson(k_graph, "Walker"));
            ASSERT_NE(m_animator->GetController(), nullptr);
            m_animator->AddBehaviour<StateEventsBehaviour>();
            m_object->AddComponent<Driver>()->fsm = &m_fsm;
            m_fsm.Initialise(m_animator);
            for (const char* state : {"Idle", "Walk", "Run"}) Register(state);
        }

        void Register(const std::string& state)
        {
            // The lambdas copy the state name because they run long after this call has returned
            // and its argument is gone.
            m_fsm.RegisterStateCallback(
                state, [this, state] { m_calls.push_back("enter " + state); }, [this, state] { m_calls.push_back("update " + state); },
                [this, state] { m_calls.push_back("exit " + state); });
        }

        // The log without the repeated update lines.
        std::vector<std::string> Changes() const
        {
            // Only neighbouring equal lines are merged, so "enter Idle", "update Idle", "update
            // Idle", "exit Idle" becomes three lines plus the exit's predecessor kept once. The
            // result does not depend on how many frames a state lasted.
            std::vector<std::string> changes;
            for (auto& line : m_calls)
                if (changes.empty() || line != changes.back()) changes.push_back(line);
            return changes;
        }

        Platform::GameObject* m_object = nullptr;
        Platform::Animator* m_animator = nullptr;
        FSMAnimator m_fsm;
        std::vector<std::string> m_calls;
    };
}

TEST_F(FSMAnimatorTest, CrossFadeHoldsTheNextStateUntilThePreviousHasExited)
{
    Step(3);
    m_fsm.ExecuteAction("Next");
    // One frame is enough for the trigger to start the fade. Walk's entry has then been reported,
    // but Idle's exit has not, so the entry is pending.
    Step();
    EXPECT_TRUE(m_fsm.HasPendingState()) << "Walk's entry is reported while Idle fades out";
    // Comparing the log's size catches a callback of either state, not just an update of Walk.
    size_t during = m_calls.size();
    Step(3);
    EXPECT_EQ(m_calls.size(), during) << "no updates while the cross-fade is under way";
    Step(10);
    // Idle's exit is logged ahead of Walk's entry although the reports arrive the other way round.
    EXPECT_EQ(Changes(), (std::vector<std::string>{"enter Idle", "update Idle", "exit Idle", "enter Walk", "update Walk"}));
    EXPECT_EQ(m_fsm.GetCurrentStateHash(), Platform::Animator::StringToHash("Walk"));
}

TEST_F(FSMAnimatorTest, UnregisteredStatesPassUnseen)
{
    Step(2);
    m_fsm.ExecuteAction("Detour");
    // Both transitions on this path have no fade, and ten frames cover the 0.05 seconds spent in
    // X. As X has no callbacks, Idle's exit is followed directly by Walk's entry.
    Step(10);
    auto changes = Changes();
    EXPECT_EQ(changes, (std::vector<std::string>{"enter Idle", "update Idle", "exit Idle", "enter Walk", "update Walk"}));
}

TEST_F(FSMAnimatorTest, SelfTransitionExitsThenEntersAgain)
{
    Step(2);
    // Drops the first entry into Idle, so the one found below can only come from the
    // self-transition.
    m_calls.clear();
    m_fsm.ExecuteAction("Again");
    Step(10);
    std::vector<std::string> entriesAndExits;
    // rfind with position 0 matches at the start of the line only, which makes it a prefix test.
    for (auto& line : m_calls)
        if (line.rfind("update", 0) != 0) entriesAndExits.push_back(line);
    EXPECT_EQ(entriesAndExits, (std::vector<std::string>{"exit Idle", "enter Idle"}));
    // Updates must resume after the re-entry; a machine left without a current state would end the
    // log on another line.
    EXPECT_EQ(m_calls.back(), "update Idle");
}

TEST_F(FSMAnimatorTest, OfTwoEntriesWhileAStateIsCurrentOnlyTheLastIsEntered)
{
    Step(2);
    m_calls.clear();
    auto* events = m_animator->GetBehaviour<StateEventsBehaviour>();
    // With Idle current, Walk becomes the pending entry and Run then replaces it. Idle's exit
    // releases Run alone, so Walk gets neither an enter nor an exit. No frame is stepped in
    // between, so the callbacks must run within Invoke itself.
    events->OnEnterState.Invoke(Platform::Animator::StringToHash("Walk"));
    events->OnEnterState.Invoke(Platform::Animator::StringToHash("Run"));
    events->OnExitState.Invoke(Platform::Animator::StringToHash("Walk")); // not the current state: ignored
    events->OnExitState.Invoke(Platform::Animator::StringToHash("Idle"));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"exit Idle", "enter Run"}));
}

TEST_F(FSMAnimatorTest, RegistrationsOverridesAndInactiveViews)
{
    // A second registration for the same name is refused with an error and leaves the fixture's
    // callbacks in place. Replacing them takes OverrideStateCallback, which also accepts null for
    // a callback that is not wanted.
    m_fsm.RegisterStateCallback("Idle", nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_calls.empty());
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "The state Idle already contains a callback definition."));
    m_fsm.OverrideStateCallback("Idle", [this] { m_calls.push_back("new enter"); }, [this] { m_calls.push_back("new update"); }, nullptr);
    Step(2);
    EXPECT_EQ(Changes(), (std::vector<std::string>{"new enter", "new update"}));
    m_calls.clear();
    m_object->SetActive(false);
    // Called directly, so the result rests on the machine's own handling of an inactive view and
    // not on whether Driver is run.
    m_fsm.Update();
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(FSMAnimatorTest, MissingAnimatorOrBehaviourIsReported)
{
    FSMAnimator lonely;
    lonely.Initialise(nullptr);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "There is no Animator attached to the view. Please add one."));
    auto* bare = Platform::GameObject::Create("Bare")->AddComponent<Platform::Animator>();
    // The same machine is initialised again after the first attempt failed. This time there is an
    // animator, but no behaviour to listen to.
    lonely.Initialise(bare);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "There is no StateEventsBehaviour is the FSM Animator on Bare"));
    lonely.ExecuteAction("Next"); // harmless
}

TEST_F(FSMAnimatorTest, AnimatorExtensionReadsClipsAndPlaysWithACallback)
{
    EXPECT_FLOAT_EQ(AnimatorExtension::GetAnimationLength(m_animator, "Walk"), 1.0f);
    // "Right" is only the beginning of the event name "RightFoot", so part of a name is enough to
    // find it.
    EXPECT_FLOAT_EQ(AnimatorExtension::GetAnimationEventTime(m_animator, "Walk", "Right"), 0.75f);
    // RightFoot at 0.75 less LeftFoot at 0.25 gives 0.5. Asking in the reverse order would give a
    // negative time and is logged as an error instead.
    EXPECT_FLOAT_EQ(AnimatorExtension::GetTimeBetweenEvents(m_animator, "Walk", "LeftFoot", "RightFoot"), 0.5f);
    AnimatorExtension::GetTimeBetweenEvents(m_animator, "Walk", "RightFoot", "LeftFoot");
    EXPECT_TRUE(m_log.Contains(
        Platform::LogLevel::Error, "The events RightFoot and LeftFoot are in the wrong order for the animation Walk on the object View"));
    EXPECT_EQ(AnimatorExtension::GetClipInfo(nullptr, "Walk"), nullptr);

    int done = 0;
    // The callback is not made inside the call, even when there is nothing to play, so callers see
    // the same deferred behaviour in both cases.
    AnimatorExtension::PlayAnimation(m_animator, "Nothing", [&] { ++done; });
    EXPECT_EQ(done, 0);
    Step();
    EXPECT_EQ(done, 1) << "a missing clip calls back at the next frame";
    AnimatorExtension::PlayAnimation(m_animator, "Walk", [&] { ++done; });
    // Thirty frames fall short of the one second clip; the next 31 take it past its end. The clip
    // loops, yet the callback has run just once by then.
    Step(30);
    EXPECT_EQ(done, 1);
    Step(31);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(m_animator->GetCurrentStateName(), "Walk");
}

TEST_F(FSMAnimatorTest, AnExitCallbackMayEndTheMachineItself)
{
    // A controller that goes away when it leaves its last state takes its
    // machine with it, while the machine still has the pending entry to handle.
    auto owned = std::make_unique<FSMAnimator>();
    // Attached before the first frame, so this machine hears Idle's entry and has a current state
    // to exit from.
    owned->Initialise(m_animator);
    // The callback destroys the machine that is calling it. Once it returns, the machine must not
    // touch its own members, the pending Walk entry among them.
    owned->RegisterStateCallback("Idle", nullptr, nullptr, [&] { owned.reset(); });
    // The fixture's own machine listens to the same animator and logs "enter Walk" for the same
    // reports, hence the distinct text.
    owned->RegisterStateCallback("Walk", [this] { m_calls.push_back("enter Walk (gone machine)"); }, nullptr, nullptr);
    Step(2);
    m_calls.clear();
    auto* events = m_animator->GetBehaviour<StateEventsBehaviour>();
    events->OnEnterState.Invoke(Platform::Animator::StringToHash("Walk"));
    events->OnExitState.Invoke(Platform::Animator::StringToHash("Idle"));
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "enter Walk (gone machine)"), 0);
}

TEST_F(FSMAnimatorTest, AStateEnteredBeforeTheMachineListenedDoesNotEndItsReEntry)
{
    // The graph sits in Idle before this machine attaches; a self-transition
    // into Idle then reports the new Idle's entry and the unseen one's exit.
    // Only the entry is this machine's: the new Idle stays current.
    Step(2);
    FSMAnimator late;
    late.Initialise(m_animator);
    std::vector<std::string> calls;
    late.RegisterStateCallback(
        "Idle", [&] { calls.push_back("enter Idle"); }, [&] { calls.push_back("update Idle"); }, [&] { calls.push_back("exit Idle"); });
    late.RegisterStateCallback("Walk", [&] { calls.push_back("enter Walk"); }, nullptr, nullptr);
    // Driver holds one machine, so the fixture's gets no more updates from here on, while this one
    // does.
    m_object->GetComponent<Driver>()->fsm = &late;
    late.ExecuteAction("Again");
    Step(10);
    // The emptiness checks turn a log without lines into a failed comparison, where front or back
    // on an empty vector would be undefined.
    EXPECT_EQ(calls.empty() ? "" : calls.front(), "enter Idle");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "exit Idle"), 0);
    EXPECT_EQ(late.GetCurrentStateHash(), Platform::Animator::StringToHash("Idle"));
    EXPECT_EQ(calls.empty() ? "" : calls.back(), "update Idle");

    // From then on it follows the graph as usual: its Idle is left for Walk.
    late.ExecuteAction("Next");
    Step(10);
    // Takes the last two lines, or fewer if the log is shorter, so the iterator cannot move before
    // the beginning. Walk has no update callback here, so its entry remains the last line however
    // many frames follow.
    std::vector<std::string> tail(calls.end() - std::min<std::ptrdiff_t>(2, std::ssize(calls)), calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"exit Idle", "enter Walk"}));
    // The machine is a local variable, so Driver must let go of its address before the scope ends.
    m_object->GetComponent<Driver>()->fsm = nullptr;
}

TEST_F(FSMAnimatorTest, AnExitOfTheStateBeingEnteredIsHeardOnlyAfterASuccessorsEntry)
{
    // Reports in the animation system's order; each row a sequence of
    // (entry?, state) and the callbacks it must run on a machine that
    // attached while the graph was already in some state.
    struct Case
    {
        const char* name;
        std::vector<std::pair<bool, const char*>> reports;
        std::vector<std::string> expected;
    };
    // In the third row Idle is entered at once, as nothing is current. The first exit of Idle is
    // ignored because no later entry has been reported; after X's entry the second one counts and
    // gives "exit Idle". X has no callbacks and adds nothing. In the last row Run's exit has no
    // successor either, so Run stays current.
    const std::vector<Case> cases = {
        {"unseen Idle re-entered", {{true, "Idle"}, {false, "Idle"}}, {"enter Idle"}},
        {"unseen Walk left for Idle", {{true, "Idle"}, {false, "Walk"}}, {"enter Idle"}},
        {"re-entered, then left for an unregistered state", {{true, "Idle"}, {false, "Idle"}, {true, "X"}, {false, "Idle"}},
         {"enter Idle", "exit Idle"}},
        {"re-entered, then cross-fade to Walk", {{true, "Idle"}, {false, "Idle"}, {true, "Walk"}, {false, "Idle"}},
         {"enter Idle", "exit Idle", "enter Walk"}},
        {"played during a fade into the same state", {{true, "Run"}, {false, "Idle"}, {false, "Run"}}, {"enter Run"}},
    };
    auto* events = m_animator->GetBehaviour<StateEventsBehaviour>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new machine for each row starts without a current state, so no row depends on the one
        // before.
        FSMAnimator machine;
        machine.Initialise(m_animator);
        std::vector<std::string> calls;
        for (std::string state : {"Idle", "Walk", "Run"})
            machine.RegisterStateCallback(
                state, [&calls, state] { calls.push_back("enter " + state); }, nullptr, [&calls, state] { calls.push_back("exit " + state); });
        for (const auto& [entry, state] : c.reports)
        {
            int hash = Platform::Animator::StringToHash(state);
            if (entry)
                events->OnEnterState.Invoke(hash);
            else
                events->OnExitState.Invoke(hash);
        }
        EXPECT_EQ(calls, c.expected);
    }
}
