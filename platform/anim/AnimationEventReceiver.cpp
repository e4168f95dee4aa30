/*
 * Matches an animation event to the registered operations by exact name and runs each match in the
 * order it was added, so two operations under one name both run.
 */
#include "platform/anim/AnimationEventReceiver.h"

#include <algorithm>

namespace Platform
{
    bool AnimationEventReceiver::ReceiveAnimationEvent(const AnimationEvent& event) const
    {
        bool received = false;
        // By index: an operation may add operations.
        for (size_t i = 0; i < m_operations.size(); ++i)
        {
            if (m_operations[i].name != event.functionName) continue;
            received = true;
            // Copied first, since the call may grow m_operations and so move the stored function
            // while it runs.
            std::function<void(const AnimationEvent&)> call = m_operations[i].call;
            call(event);
        }
        return received;
    }

    bool AnimationEventReceiver::HasAnimationOperation(std::string_view name) const
    {
        return std::any_of(m_operations.begin(), m_operations.end(), [&](const Operation& operation) { return operation.name == name; });
    }
}
