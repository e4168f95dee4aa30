#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"

#include <string>

namespace CoreFramework
{
    // A named, lower-case state of a scene object that announces every change.
    class StateComponent : public Platform::Component
    {
    public:
        PLATFORM_TYPE(StateComponent, "CoreFramework.StateComponent")

        static constexpr const char* k_defaultState = "none";

        // (the component's scene object, old state, new state)
        using StateChangedDelegate = Platform::Delegate<Platform::GameObject*, const std::string&, const std::string&>;

        void SetState(const std::string& state);
        const std::string& GetCurrentState() const { return m_currentState; }
        // A state preset as a template would, before the component wakes.
        void PresetState(const std::string& state) { m_currentState = state; }

        Platform::Event<Platform::GameObject*, const std::string&, const std::string&> OnStateChangedEvent;

    protected:
        void Awake() override;

    private:
        std::string m_currentState = k_defaultState;
    };
}
