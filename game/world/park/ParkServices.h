#pragma once

#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"

namespace Murro::ParkServices
{
    // A service of the global director, or null (without a message) when
    // there is no director or no such service: the park's buildings do
    // without what a scene or a test leaves out.
    template <class T>
    T* Global()
    {
        return CoreFramework::GlobalDirector::HasInstance()
                   ? CoreFramework::FindService<T>(CoreFramework::GlobalDirector::GetInstance()->GetServiceSupplier())
                   : nullptr;
    }
}
