/*
 * Ties a controller to its scene director's controller service, from the subscription after
 * construction to the unsubscription on disposal.
 */
#include "framework/core/Controller.h"

#include "framework/core/ControllerService.h"
#include "framework/core/LocalDirector.h"
#include "platform/core/Log.h"

namespace CoreFramework
{
    // m_hadDirector lets Dispose tell a director that has since gone, which passes silently, from
    // one never given, which is logged.
    Controller::Controller(LocalDirector* localDirector) : m_localDirector(localDirector), m_hadDirector(localDirector != nullptr) {}

    Controller::~Controller() = default;

    // shared_from_this needs an owning shared_ptr, which does not exist yet inside the
    // constructor, so Create calls this afterwards.
    void Controller::CompleteConstruction()
    {
        if (LocalDirector* director = m_localDirector.Get())
        {
            if (auto* service = director->GetService<ControllerService>()) service->SubscribeController(shared_from_this());
        }
        OnConstructed();
    }

    void Controller::Dispose()
    {
        if (m_disposed) return;
        // The controller service may hold the last reference: unsubscribing
        // would free the controller in the middle of its own disposal.
        std::shared_ptr<Controller> keepAlive = weak_from_this().lock();
        // Runs while the controller is still subscribed and IsDisposed still answers false.
        OnDispose();
        if (LocalDirector* director = m_localDirector.Get())
        {
            if (ControllerService* service = director->GetControllerService()) service->UnsubscribeController(this);
        }
        else if (!m_hadDirector)
        {
            Platform::Log::Warning("Controller disposed without a scene director; nothing to unsubscribe from");
        }
        m_disposed = true;
    }
}
