/*
 * Takes a director's services through initialisation, readiness polling, updates, pause and resume
 * in registration order, and unregisters them in reverse. The list owns the services while the
 * type map only points at them, so both are emptied together.
 */
#include "framework/core/ServiceSupplier.h"

namespace CoreFramework
{
    ServiceSupplier::~ServiceSupplier() = default;

    bool ServiceSupplier::TryRegisterBaseType(Service* service, Platform::TypeId baseType)
    {
        // No base type counts as success; false means that the type is already taken.
        if (!baseType) return true;
        if (m_services.count(baseType.index)) return false;
        m_services[baseType.index] = service;
        return true;
    }

    void ServiceSupplier::InitialiseAllServices(Director* director)
    {
        // The index and the size read on each pass let a service register another from its
        // callback: growth may move the vector's storage, and the newcomer is initialised in this
        // same loop.
        for (size_t i = 0; i < m_servicesList.size(); ++i)
        {
            Service* service = m_servicesList[i].get();
            service->m_ownerDirector = director;
            service->OnCompleteInitialisation();
        }
    }

    bool ServiceSupplier::AllServicesReady()
    {
        // One unready service does not end the loop, so the others still get their ready signal in
        // this pass.
        bool allReady = true;
        for (size_t i = 0; i < m_servicesList.size(); ++i)
        {
            Service* service = m_servicesList[i].get();
            if (service->IsServiceReady())
            {
                // The flag limits the event to one raise, however often readiness is polled.
                if (!service->m_ready)
                {
                    service->m_ready = true;
                    service->OnServiceReady.Invoke();
                }
            }
            else
            {
                allReady = false;
            }
        }
        return allReady;
    }

    void ServiceSupplier::Update()
    {
        for (size_t i = 0; i < m_servicesList.size(); ++i) m_servicesList[i]->ServiceUpdate();
    }

    void ServiceSupplier::PauseAllServices()
    {
        for (size_t i = 0; i < m_servicesList.size(); ++i) m_servicesList[i]->OnServicePause();
    }

    void ServiceSupplier::ResumeAllServices()
    {
        for (size_t i = 0; i < m_servicesList.size(); ++i) m_servicesList[i]->OnServiceResume();
    }

    void ServiceSupplier::Dispose()
    {
        // Tests before decrementing, as an unsigned index can't go below 0: three services are
        // visited as 2, 1, 0.
        for (size_t i = m_servicesList.size(); i-- > 0;)
        {
            // OnUnregister may itself shrink the list, so the index is checked again.
            if (i < m_servicesList.size()) m_servicesList[i]->OnUnregister();
        }
        for (auto& service : m_servicesList) m_retired.push_back(std::move(service));
        m_servicesList.clear();
        m_services.clear();
    }
}
