/*
 * Runs one current state at a time, looking up where an action leads in a table of type T and what
 * to call in a map of bindings. The owner adds bindings first, calls Start, then calls Update
 * regularly and ExecuteAction when something happens. Start and ExecuteAction both end in
 * ChangeState, while Stop just clears the current state. Callbacks run synchronously inside these
 * calls and may themselves fire further actions.
 */
#pragma once

#include "framework/core/FSMData.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"

#include <map>
#include <string>

namespace CoreFramework
{
    // A table-driven state machine: the owner binds entry, update and exit
    // actions per state and fires actions; the table decides where they lead.
    template <class T>
    class FSM
    {
    public:
        struct StateBinding
        {
            int m_stateID = FSMData::k_undefinedState;
            Platform::Action m_enterStateFunc;
            Platform::Action m_updateStateFunc;
            Platform::Action m_exitStateFunc;
        };

        FSM() = default;
        virtual ~FSM() = default;
        FSM(const FSM&) = delete;
        FSM& operator=(const FSM&) = delete;

        void AddStateBinding(int stateID, const std::string& /*stateName*/, Platform::Action enterStateFunc,
                             Platform::Action updateStateFunc, Platform::Action exitStateFunc)
        {
            // The first binding for a state wins and a later one is dropped without a message, so
            // a binding whose callback is running can't be replaced under it.
            if (m_stateBindings.count(stateID)) return;
            m_stateBindings[stateID] = StateBinding{stateID, std::move(enterStateFunc), std::move(updateStateFunc), std::move(exitStateFunc)};
        }

        template <NamedEnum S>
        void AddStateBinding(S state, Platform::Action enterStateFunc, Platform::Action updateStateFunc, Platform::Action exitStateFunc)
        {
            AddStateBinding(static_cast<int>(state), std::string(ToString(state)), std::move(enterStateFunc), std::move(updateStateFunc),
                            std::move(exitStateFunc));
        }

        void Start(int startingStateID) { ChangeState(startingStateID); }
        template <NamedEnum S>
        void Start(S state) { Start(static_cast<int>(state)); }

        // Runs no exit function and raises no OnStateChanged. The bindings stay, so Start can be
        // called again.
        void Stop() { m_currentState = nullptr; }

        void Update()
        {
            if (m_currentState && m_currentState->m_updateStateFunc) m_currentState->m_updateStateFunc();
        }

        void ExecuteAction(int actionID, const std::string& /*actionName*/ = {})
        {
            if (!m_currentState) return;
            // An action with no entry for the current state is ignored: in DirectorFSM's table
            // Ready (1) fired in Waiting (0) finds nothing, while in AddingServices (1) it leads
            // to Initialised (2).
            const FSMData::TransitionInfo* transition = m_fsmData.GetTransition(actionID, m_currentState->m_stateID);
            if (transition) ChangeState(transition->m_toState);
        }
        template <NamedEnum A>
        void ExecuteAction(A action) { ExecuteAction(static_cast<int>(action), std::string(ToString(action))); }

        bool HasStarted() const { return m_currentState != nullptr; }
        int GetCurrentState() const { return m_currentState ? m_currentState->m_stateID : FSMData::k_undefinedState; }
        std::string GetCurrentStateName() const { return m_fsmData.GetStateName(GetCurrentState()); }

        bool IsInState(int stateID) const
        {
            if (!m_currentState)
            {
                Platform::Log::Warning("FSM.IsInState asked before the state machine started");
                return false;
            }
            return m_currentState->m_stateID == stateID;
        }
        template <NamedEnum S>
        bool IsInState(S state) const { return IsInState(static_cast<int>(state)); }

        const T& GetData() const { return m_fsmData; }

        Platform::Event<> OnStateChanged;

    protected:
        // The old exit function still sees the old state, and OnStateChanged listeners see the new
        // one before its entry function has run. A transition to the current state isn't skipped;
        // it runs exit and entry again.
        virtual void ChangeState(int nextStateID)
        {
            auto it = m_stateBindings.find(nextStateID);
            if (it == m_stateBindings.end())
            {
                // A state without a binding cannot be entered; the machine stays where it is.
                Platform::Log::Error("FSM has no binding for state " + std::to_string(nextStateID) + " '" +
                                     m_fsmData.GetStateName(nextStateID) + "'");
                return;
            }
            StateBinding* next = &it->second;
            if (m_currentState && m_currentState->m_exitStateFunc) m_currentState->m_exitStateFunc();
            m_currentState = next;
            OnStateChanged.Invoke();
            if (next->m_enterStateFunc) next->m_enterStateFunc();
        }

        T m_fsmData;
        // Points into m_stateBindings, whose map nodes keep their address when more bindings are
        // added. Null before Start and after Stop.
        StateBinding* m_currentState = nullptr;
        std::map<int, StateBinding> m_stateBindings;
    };
}
