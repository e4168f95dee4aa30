/*
 * Keeps a state name in lower case and announces real changes only: setting "Open" while "open" is
 * current does nothing.
 */
#include "framework/ui/StateComponent.h"

#include <algorithm>
#include <cctype>

namespace CoreFramework
{
    namespace
    {
        std::string Lower(std::string text)
        {
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return text;
        }
    }

    void StateComponent::Awake() { m_currentState = Lower(m_currentState); }

    void StateComponent::SetState(const std::string& state)
    {
        std::string next = Lower(state);
        if (next == m_currentState) return;
        // Copied before the field is overwritten, so listeners get the old name while
        // GetCurrentState already answers the new one.
        std::string old = m_currentState;
        m_currentState = next;
        OnStateChangedEvent.Invoke(&GetGameObject(), old, m_currentState);
    }
}
