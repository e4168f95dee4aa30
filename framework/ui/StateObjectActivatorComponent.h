#pragma once

#include "framework/ui/StateObjectsContainer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace CoreFramework
{
    class StateComponent;

    // Follows a StateComponent (its own object's unless the template names
    // one) and shows or hides its groups of objects by the current state:
    // every group of another state takes the opposite of its show flag, then
    // every group of the state takes its show flag, so an object listed in
    // several groups ends with the matching group's setting.
    class StateObjectActivatorComponent : public Platform::Component
    {
    public:
        PLATFORM_TYPE(StateObjectActivatorComponent, "CoreFramework.StateObjectActivatorComponent")

        void ActivateObjectsForState(const std::string& state);

        // What the template sets, before the component wakes.
        void SetStateComponent(StateComponent* stateComponent);
        void AddStateContainer(StateObjectsContainer container) { m_stateContainers.push_back(std::move(container)); }
        std::vector<StateObjectsContainer>& StateContainers() { return m_stateContainers; }

    protected:
        void Awake() override;
        void Start() override;
        void OnDestroy() override;

    private:
        void OnStateChanged(Platform::GameObject* object, const std::string& oldState, const std::string& newState);

        Platform::Handle<StateComponent> m_stateComponent;
        std::vector<StateObjectsContainer> m_stateContainers;
    };
}
