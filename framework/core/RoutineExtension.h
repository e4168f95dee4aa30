#pragma once

#include "framework/core/GlobalDirector.h"

namespace CoreFramework
{
    class RoutineExtension
    {
    public:
        // Stops a routine of the global director; nothing once the director is gone.
        static void Stop(Platform::RoutineHandle handle)
        {
            if (GlobalDirector::HasInstance()) GlobalDirector::CancelRoutine(handle);
        }
    };
}
