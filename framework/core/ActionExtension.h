/*
 * Calls optional callbacks only when they are set, either at once or through the global director's
 * frame wait.
 */
#pragma once

#include "framework/core/GlobalDirector.h"
#include "platform/core/Event.h"

#include <functional>
#include <utility>

namespace CoreFramework
{
    // The null-safe way optional callbacks are invoked, and invocation one frame later.
    class ActionExtension
    {
    public:
        template <class F, class... Args>
        static void SafeInvoke(const F& action, Args&&... args)
        {
            if (action) action(std::forward<Args>(args)...);
        }

        template <class... Params, class... Args>
        static void DelayInvoke(const Platform::Delegate<Params...>& action, Args&&... args)
        {
            // An unset action ends here, so no wait is registered for it.
            if (!action) return;
            // The lambda holds its own action and arguments, because the caller's locals may be
            // gone when it runs; whatever a captured pointer points to must still live then.
            GlobalDirector::WaitForFrame([action, ... captured = std::forward<Args>(args)]() { action(captured...); });
        }

        template <class... Params, class... Args>
        static void DelayInvoke(const std::function<void(Params...)>& action, Args&&... args)
        {
            if (!action) return;
            GlobalDirector::WaitForFrame([action, ... captured = std::forward<Args>(args)]() { action(captured...); });
        }
    };
}
