/*
 * Turns state changes into shown and hidden objects. Awake finds the state component and
 * subscribes, Start applies the state already held, and each later change arrives through the
 * event. Every path ends in ActivateObjectsForState, and OnDestroy unsubscribes.
 */
#include "framework/ui/StateObjectActivatorComponent.h"

#include "framework/ui/StateComponent.h"
#include "framework/util/SceneObjectExtension.h"

namespace CoreFramework
{
    void StateObjectActivatorComponent::SetStateComponent(StateComponent* stateComponent) { m_stateComponent = stateComponent; }

    void StateObjectActivatorComponent::Awake()
    {
        if (!m_stateComponent) m_stateComponent = GetComponent<StateComponent>();
        if (StateComponent* state = m_stateComponent.Get())
            state->OnStateChangedEvent.Add(this, &StateObjectActivatorComponent::OnStateChanged);
    }

    void StateObjectActivatorComponent::Start()
    {
        // The event tells only of changes, so the initial state has to be read here.
        if (StateComponent* state = m_stateComponent.Get()) ActivateObjectsForState(state->GetCurrentState());
    }

    void StateObjectActivatorComponent::OnDestroy()
    {
        if (StateComponent* state = m_stateComponent.Get())
            state->OnStateChangedEvent.Remove(this, &StateObjectActivatorComponent::OnStateChanged);
    }

    void StateObjectActivatorComponent::OnStateChanged(Platform::GameObject*, const std::string&, const std::string& newState)
    {
        ActivateObjectsForState(newState);
    }

    void StateObjectActivatorComponent::ActivateObjectsForState(const std::string& state)
    {
        // With object X shown by both "open" and "closed", state "open" first hides X through the
        // "closed" group, then shows it through "open"; one mixed pass could leave it hidden.
        for (const StateObjectsContainer& container : m_stateContainers)
            if (container.m_state != state) SceneObjectExtension::SetActive(&container.m_objects, !container.m_show);
        for (const StateObjectsContainer& container : m_stateContainers)
            if (container.m_state == state) SceneObjectExtension::SetActive(&container.m_objects, container.m_show);
    }
}
