#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace CoreFramework
{
    // One group of objects that a StateObjectActivatorComponent shows (or
    // hides) while its state is the current one. The state is compared
    // exactly with the lower-case current state.
    struct StateObjectsContainer
    {
        std::string m_state;
        bool m_show = true;
        // An empty or destroyed slot is skipped.
        std::vector<Platform::Handle<Platform::GameObject>> m_objects;
    };
}
