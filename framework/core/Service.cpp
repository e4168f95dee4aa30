/*
 * Gives a service its owner and a one-time ready signal; callbacks handed in earlier wait in
 * OnServiceReady, later ones run at once.
 */
#include "framework/core/Service.h"

namespace CoreFramework
{
    void Service::CompleteInitialisation(Director* director)
    {
        m_ownerDirector = director;
        OnCompleteInitialisation();
    }

    void Service::CallWhenReady(Platform::Action callback)
    {
        if (m_ready)
        {
            if (callback) callback();
            return;
        }
        OnServiceReady.Add(std::move(callback));
    }

    void Service::TriggerReady()
    {
        if (m_ready) return;
        // Set before the invoke, so a listener that calls CallWhenReady runs its callback
        // directly.
        m_ready = true;
        OnServiceReady.Invoke();
    }
}
