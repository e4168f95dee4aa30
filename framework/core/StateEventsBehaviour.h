#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Event.h"

namespace CoreFramework
{
    // Attached to an animation controller: raises the entry, update and exit of
    // its states with the short-name hash of the state.
    class StateEventsBehaviour : public Platform::StateMachineBehaviour
    {
    public:
        void OnStateEnter(Platform::Animator&, const Platform::AnimatorStateInfo& state, int) override { OnEnterState.Invoke(state.shortNameHash); }
        void OnStateUpdate(Platform::Animator&, const Platform::AnimatorStateInfo& state, int) override { OnUpdateState.Invoke(state.shortNameHash); }
        void OnStateExit(Platform::Animator&, const Platform::AnimatorStateInfo& state, int) override { OnExitState.Invoke(state.shortNameHash); }

        Platform::Event<int> OnEnterState;
        Platform::Event<int> OnUpdateState;
        Platform::Event<int> OnExitState;
    };
}
