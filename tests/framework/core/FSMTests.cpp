/*
 * Tests the table-driven FSM without an engine or frames: FSMData holds which action leads from
 * which state to which, and the FSM runs the bound callbacks as it follows that table. Each test
 * builds its own Machine, whose log records callbacks and change notices in one sequence. Actions
 * have an effect only between Start and Stop.
 */
#include "framework/core/FSM.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CoreFramework;

namespace
{
    // The numeric values matter: the name tables below are indexed by them, and the tests expect
    // them as state ids, such as 1 for B.
    enum class TState { A, B, C, Unbound };
    enum class TAction { Go, Back, Self, Broken };
    std::string_view ToString(TState s)
    {
        static const char* names[] = {"A", "B", "C", "Unbound"};
        return names[static_cast<int>(s)];
    }
    std::string_view ToString(TAction a)
    {
        static const char* names[] = {"Go", "Back", "Self", "Broken"};
        return names[static_cast<int>(a)];
    }

    class Table : public FSMData
    {
    public:
        Table()
        {
            AddTransitionInfo(TAction::Go, TState::A, TState::B);
            AddTransitionInfo(TAction::Go, TState::B, TState::C);
            AddTransitionInfo(TAction::Go, TState::A, TState::C); // ignored: the first from A stays
            AddTransitionInfo(TAction::Self, TState::A, TState::A);
            // A valid row whose target gets no callbacks in Machine, which makes the transition
            // fail when it is tried.
            AddTransitionInfo(TAction::Broken, TState::A, TState::Unbound);
        }
    };

    // The callbacks capture this, so a Machine must stay where it was built and not be copied or
    // moved.
    struct Machine
    {
        FSM<Table> fsm;
        std::vector<std::string> log;
        Machine()
        {
            for (TState s : {TState::A, TState::B, TState::C})
            {
                std::string n(ToString(s));
                fsm.AddStateBinding(s, [this, n] { log.push_back("enter " + n); }, [this, n] { log.push_back("update " + n); },
                                    [this, n] { log.push_back("exit " + n); });
            }
            fsm.OnStateChanged.Add([this] { log.push_back("changed"); });
        }
    };
}

TEST(FSM, ActionsFollowTheTableWithExitChangedEnter)
{
    Machine m;
    EXPECT_FALSE(m.fsm.HasStarted());
    EXPECT_EQ(m.fsm.GetCurrentState(), -1);
    m.fsm.ExecuteAction(TAction::Go); // before Start: ignored
    m.fsm.Start(TState::A);
    m.fsm.ExecuteAction(TAction::Go);
    m.fsm.ExecuteAction(TAction::Go);
    m.fsm.ExecuteAction(TAction::Back); // no transition: nothing
    m.fsm.Update();
    // Start gives "changed" and "enter A" with no exit, as no state came before. Each Go then
    // gives an exit, a change notice and an entry. The Go before Start and the Back leave no line.
    EXPECT_EQ(m.log, (std::vector<std::string>{"changed", "enter A", "exit A", "changed", "enter B", "exit B", "changed", "enter C",
                                               "update C"}));
    EXPECT_TRUE(m.fsm.IsInState(TState::C));
    EXPECT_EQ(m.fsm.GetCurrentStateName(), "C");
    m.fsm.Stop();
    EXPECT_EQ(m.fsm.GetCurrentState(), -1);
}

TEST(FSM, SelfTransitionRunsExitAndEntryAgain)
{
    Machine m;
    m.fsm.Start(TState::A);
    m.log.clear();
    m.fsm.ExecuteAction(TAction::Self);
    EXPECT_EQ(m.log, (std::vector<std::string>{"exit A", "changed", "enter A"}));
}

TEST(FSM, UnboundStateAndEarlyQuestionsAreLoggedNotFatal)
{
    Platform::LogCapture capture;
    Machine m;
    EXPECT_FALSE(m.fsm.IsInState(TState::A));
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "IsInState"));
    m.fsm.Start(TState::A);
    m.log.clear();
    // The target has to be checked before A is left: the log stays empty, so not even A's exit has
    // run.
    m.fsm.ExecuteAction(TAction::Broken);
    EXPECT_TRUE(m.log.empty());
    EXPECT_TRUE(m.fsm.IsInState(TState::A)) << "the machine stays where it was";
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "Unbound"));
}

TEST(FSMData, NamesAndLookups)
{
    Table table;
    EXPECT_EQ(table.GetStateID("B"), 1);
    EXPECT_EQ(table.GetStateID("Nope"), -1);
    EXPECT_EQ(table.GetStateName(42), "");
    // Go from A leads to 1, which is B; the later row to C did not replace it.
    EXPECT_EQ(table.GetTransition(static_cast<int>(TAction::Go), 0)->m_toState, 1);
    // Unbound counts as well, since the table knows it through a transition and needs no callbacks
    // for it.
    EXPECT_EQ(table.GetStatesCount(), 4);
}
