/*
 * Turns the entry and exit reports of an Animator's StateEventsBehaviour into callbacks registered
 * by state name, and sends actions the other way as triggers and parameters. A registered state's
 * entry reported while another is current is parked in m_nextState until the current one's exit
 * arrives. With states A and B the reports come as enter B, exit A, and the callbacks run as exit
 * A, enter B. Sub-animators receive triggers and parameters, but their states are not listened to.
 */
#include "framework/core/FSMAnimator.h"

#include "framework/core/StateEventsBehaviour.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

namespace CoreFramework
{
    FSMAnimator::~FSMAnimator()
    {
        *m_alive = false;
        // Unsubscribes, so that a behaviour outliving this object doesn't call into it.
        Detach();
    }

    void FSMAnimator::Detach()
    {
        // The behaviour lives with the animator; only touch it while the animator does.
        if (m_stateBehaviour && m_animator.Get())
        {
            m_stateBehaviour->OnEnterState.Remove(this, &FSMAnimator::OnEnterStateRequested);
            m_stateBehaviour->OnExitState.Remove(this, &FSMAnimator::OnExitStateRequested);
        }
        m_stateBehaviour = nullptr;
    }

    void FSMAnimator::Initialise(Platform::Animator* animator)
    {
        // Must precede the new m_animator: Detach checks the old animator's handle to decide
        // whether the old behaviour may still be touched.
        Detach();
        m_animator = Platform::Handle<Platform::Animator>(animator);
        if (!animator)
        {
            Platform::Log::Error("There is no Animator attached to the view. Please add one.");
            return;
        }
        m_stateBehaviour = animator->GetBehaviour<StateEventsBehaviour>();
        if (!m_stateBehaviour)
        {
            Platform::Log::Error("There is no StateEventsBehaviour is the FSM Animator on " + animator->GetName() + ". Please add one.");
            return;
        }
        m_stateBehaviour->OnEnterState.Add(this, &FSMAnimator::OnEnterStateRequested);
        m_stateBehaviour->OnExitState.Add(this, &FSMAnimator::OnExitStateRequested);
    }

    void FSMAnimator::AddSubAnimator(Platform::Animator* animator) { m_subAnimators.emplace_back(animator); }

    void FSMAnimator::RemoveSubAnimator(Platform::Animator* animator)
    {
        for (auto it = m_subAnimators.begin(); it != m_subAnimators.end(); ++it)
        {
            if (it->Get() == animator)
            {
                m_subAnimators.erase(it);
                // The erase invalidates the iterator, so the loop ends here; an animator added
                // twice keeps its other entry.
                return;
            }
        }
    }

    void FSMAnimator::RegisterStateCallback(const std::string& stateName, Platform::Action onEnter, Platform::Action onUpdate,
                                            Platform::Action onExit)
    {
        int hash = Platform::Animator::StringToHash(stateName);
        if (m_states.count(hash))
        {
            Platform::Log::Error("The state " + stateName + " already contains a callback definition.");
            return;
        }
        m_states[hash] = StateCallbacks{hash, std::move(onEnter), std::move(onUpdate), std::move(onExit)};
    }

    void FSMAnimator::OverrideStateCallback(const std::string& stateName, Platform::Action onEnter, Platform::Action onUpdate,
                                            Platform::Action onExit)
    {
        int hash = Platform::Animator::StringToHash(stateName);
        // Replaces an existing entry or adds a missing one, without the duplicate check of
        // RegisterStateCallback.
        m_states[hash] = StateCallbacks{hash, std::move(onEnter), std::move(onUpdate), std::move(onExit)};
    }

    template <class F>
    void FSMAnimator::ForEachAnimator(F&& f)
    {
        // The main animator comes first, then the sub-animators in the order added; a handle that
        // yields null is skipped.
        if (Platform::Animator* main = m_animator.Get()) f(*main);
        for (auto& sub : m_subAnimators)
            if (Platform::Animator* animator = sub.Get()) f(*animator);
    }

    void FSMAnimator::ExecuteAction(const std::string& action)
    {
        ForEachAnimator([&](Platform::Animator& a) { a.SetTrigger(action); });
    }

    void FSMAnimator::CancelAction(const std::string& action)
    {
        ForEachAnimator([&](Platform::Animator& a) { a.ResetTrigger(action); });
    }

    void FSMAnimator::SetBool(const std::string& name, bool value)
    {
        ForEachAnimator([&](Platform::Animator& a) { a.SetBool(name, value); });
    }

    void FSMAnimator::SetInteger(const std::string& name, int value)
    {
        ForEachAnimator([&](Platform::Animator& a) { a.SetInteger(name, value); });
    }

    void FSMAnimator::SetFloat(const std::string& name, float value)
    {
        ForEachAnimator([&](Platform::Animator& a) { a.SetFloat(name, value); });
    }

    void FSMAnimator::Update()
    {
        Platform::Animator* animator = m_animator.Get();
        if (!animator || !animator->IsActiveAndEnabled()) return;
        // Updates pause while a registered successor waits for the current state's exit; an
        // unregistered one leaves m_nextState at 0 and updates go on.
        if (!m_currentState || m_nextState != 0) return;
        // The copy keeps the callable alive if the callback leads to EnterState overwriting
        // m_current or to the destruction of this object.
        Platform::Action update = m_currentState->m_updateState;
        if (update) update();
    }

    void FSMAnimator::OnEnterStateRequested(int stateNameHash)
    {
        // Any entry, of a registered state or not, starts the current state's leaving.
        m_successorEntered = true;
        if (!m_states.count(stateNameHash)) return;
        if (!m_currentState)
        {
            EnterState(stateNameHash);
            return;
        }
        // There is one slot only: with A current, entries of B and then C before A's exit leave C,
        // and B's callbacks don't run.
        m_nextState = stateNameHash;
    }

    void FSMAnimator::EnterState(int stateNameHash)
    {
        auto it = m_states.find(stateNameHash);
        if (it == m_states.end()) return;
        m_current = it->second;
        m_currentState = &m_current;
        // Cleared before the callback, so an entry reported during it still counts as a successor.
        m_successorEntered = false;
        Platform::Action enter = m_current.m_enterState;
        if (enter) enter();
    }

    void FSMAnimator::OnExitStateRequested(int stateNameHash)
    {
        if (!m_currentState || m_currentState->m_stateID != stateNameHash) return;
        // The animation system reports a state's exit after its successor's
        // entry. An exit of the current state's name heard before any entry
        // since it was entered is therefore that of an earlier run of the same
        // state: one entered before this machine listened, or one that was
        // still fading in when the current run was played.
        if (!m_successorEntered) return;
        Platform::Action exit = m_currentState->m_exitState;
        // Cleared before the callback, which therefore sees GetCurrentStateHash() as 0.
        m_currentState = nullptr;
        // This local share outlives the object, so the flag can still be read after the exit
        // callback has destroyed it, when no member may be touched.
        std::shared_ptr<bool> alive = m_alive;
        if (exit) exit();
        if (!*alive) return;
        if (m_nextState != 0)
        {
            int next = m_nextState;
            // Emptied before entering, so that an entry reported from within the enter callback
            // isn't wiped.
            m_nextState = 0;
            EnterState(next);
        }
    }
}
