/*
 * Sets a state on a component that may be missing; for a null pointer the call does nothing.
 */
#pragma once

#include "framework/ui/StateComponent.h"

#include <string>

namespace CoreFramework
{
    class StateExtension
    {
    public:
        static void SafeState(StateComponent* stateComponent, const std::string& state)
        {
            if (stateComponent) stateComponent->SetState(state);
        }
    };
}
