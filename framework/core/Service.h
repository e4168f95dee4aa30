#pragma once

#include "platform/core/Event.h"
#include "platform/core/TypeId.h"

namespace CoreFramework
{
    class Director;

    // Base of every service: created and owned by its director's service
    // registry, found by type, initialised once all services of its director
    // exist, updated every frame, told of pause and resume, and told when its
    // director goes away.
    class Service
    {
    public:
        PLATFORM_TYPE_NAME("CoreFramework.Service")
        virtual Platform::TypeId GetType() const { return Platform::TypeOf<Service>(); }

        virtual ~Service() = default;

        virtual void OnCompleteInitialisation() {}
        virtual void OnUnregister() {}
        virtual void ServiceUpdate() {}
        virtual void OnServicePause() {}
        virtual void OnServiceResume() {}
        // The framework class under which an extended service is also found; none by default.
        virtual Platform::TypeId GetBaseType() const { return {}; }
        virtual bool IsServiceReady() const { return true; }

        void CompleteInitialisation(Director* director);
        void CallWhenReady(Platform::Action callback);
        void TriggerReady();
        bool IsReadyFlagSet() const { return m_ready; }
        Director* GetOwnerDirector() const { return m_ownerDirector; }

        Platform::Event<> OnServiceReady;

    protected:
        friend class ServiceSupplier;
        Director* m_ownerDirector = nullptr;
        bool m_ready = false;
    };
}
