#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class StateEventsBehaviour;

    // A named-state machine whose graph is the animation controller of a view:
    // callbacks per animation state name, actions sent as triggers. A state's
    // entry waits until the previous registered state has reported its exit,
    // since the animation system reports the next state's entry first during a
    // cross-fade.
    class FSMAnimator
    {
    public:
        struct StateCallbacks
        {
            int m_stateID = 0;
            Platform::Action m_enterState;
            Platform::Action m_updateState;
            Platform::Action m_exitState;
        };

        FSMAnimator() = default;
        ~FSMAnimator();
        FSMAnimator(const FSMAnimator&) = delete;
        FSMAnimator& operator=(const FSMAnimator&) = delete;

        void Initialise(Platform::Animator* animator);
        void AddSubAnimator(Platform::Animator* animator);
        void RemoveSubAnimator(Platform::Animator* animator);
        void RegisterStateCallback(const std::string& stateName, Platform::Action onEnter, Platform::Action onUpdate,
                                   Platform::Action onExit);
        void OverrideStateCallback(const std::string& stateName, Platform::Action onEnter, Platform::Action onUpdate,
                                   Platform::Action onExit);
        void ExecuteAction(const std::string& action);
        void CancelAction(const std::string& action);
        void SetBool(const std::string& name, bool value);
        void SetInteger(const std::string& name, int value);
        void SetFloat(const std::string& name, float value);
        void Update();

        // The hash of the current registered state, or 0 between states.
        int GetCurrentStateHash() const { return m_currentState ? m_currentState->m_stateID : 0; }
        bool HasPendingState() const { return m_nextState != 0; }
        Platform::Animator* GetAnimator() const { return m_animator.Get(); }

    private:
        void OnEnterStateRequested(int stateNameHash);
        void OnExitStateRequested(int stateNameHash);
        void EnterState(int stateNameHash);
        void Detach();
        template <class F>
        void ForEachAnimator(F&& f);

        Platform::Handle<Platform::Animator> m_animator;
        std::vector<Platform::Handle<Platform::Animator>> m_subAnimators;
        int m_nextState = 0;
        // Whether any state's entry has been reported since the current state
        // was entered: only then can an exit of its name be its own.
        bool m_successorEntered = false;
        // The current state's callbacks are kept by value, so an override of a
        // current state takes effect only once it is left.
        StateCallbacks m_current;
        StateCallbacks* m_currentState = nullptr;
        StateEventsBehaviour* m_stateBehaviour = nullptr;
        std::map<int, StateCallbacks> m_states;
        // Cleared by the destructor: an exit callback may end the machine's owner.
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    };
}
