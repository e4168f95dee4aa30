/*
 * Delivers the enable and disable hooks of a component and ties its routines to it as their owner.
 * A hook runs when the flag changes on a living, awoken component of an active object; otherwise
 * just the flag changes.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace Platform
{
    const std::string& Component::GetName() const
    {
        static const std::string k_empty;
        return m_gameObject ? m_gameObject->GetName() : k_empty;
    }

    void Component::SetEnabled(bool enabled)
    {
        if (m_enabled == enabled) return;
        m_enabled = enabled;
        if (!IsAlive() || !m_awoken || !m_gameObject || !m_gameObject->IsActiveInHierarchy()) return;
        if (enabled && !m_enableNotified)
        {
            // Set before the hook, so that an OnEnable which disables its own component gets the
            // matching OnDisable.
            m_enableNotified = true;
            OnEnable();
        }
        else if (!enabled && m_enableNotified)
        {
            m_enableNotified = false;
            OnDisable();
        }
    }

    bool Component::IsActiveAndEnabled() const
    {
        return IsAlive() && m_enabled && m_awoken && m_gameObject && m_gameObject->IsActiveInHierarchy();
    }

    RoutineHandle Component::StartRoutine(Routine routine)
    {
        // A destroyed component starts nothing and gets an empty handle.
        if (!IsAlive()) return {};
        return Routines::Start(std::move(routine), this);
    }

    void Component::StopRoutine(RoutineHandle handle) { Routines::Stop(handle); }

    void Component::StopAllRoutines() { Routines::StopAllOwnedBy(this); }

    void Component::MarkDestroyed() { Object::MarkDestroyed(); }
}
