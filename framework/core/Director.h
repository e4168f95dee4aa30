/*
 * Declares the start-up machine and the base class that owns it together with the service and
 * factory suppliers. The engine calls Awake, Update, OnApplicationPause and OnDestroy; these drive
 * the machine, which calls back into the virtual steps a derived director fills in. GetService and
 * GetFactory reach the suppliers from a successful Awake on, even before IsReady turns true.
 */
#pragma once

#include "framework/core/FSM.h"
#include "framework/core/FactorySupplier.h"
#include "framework/core/ServiceSupplier.h"
#include "platform/engine/Component.h"

#include <memory>

namespace CoreFramework
{
    // The start-up machine every director walks.
    class DirectorFSM : public FSMData
    {
    public:
        // The numbers serve as the machine's state ids, so they must stay distinct and clear of
        // k_undefinedState, -1.
        enum class State { Waiting = 0, AddingServices = 1, Initialised = 2 };
        enum class Action { AddServices = 0, Ready = 1 };

        DirectorFSM();
    };

    std::string_view ToString(DirectorFSM::State state);
    std::string_view ToString(DirectorFSM::Action action);

    // A scene component that owns a service and a factory registry and brings
    // them through registration, initialisation, per-frame updates, pause and
    // resume, and reverse unregistration.
    class Director : public Platform::Component
    {
    public:
        PLATFORM_TYPE(Director, "CoreFramework.Director")

        ~Director() override;

        virtual void Dispose();
        bool IsReady() const;
        bool IsDisposed() const { return m_disposed; }

        template <class T>
        T* GetService() const
        {
            if (!m_serviceSupplier)
            {
                Platform::Log::Warning("Service " + std::string(Platform::TypeNameOf<T>()) + " not registered - returns null");
                return nullptr;
            }
            return m_serviceSupplier->GetService<T>();
        }

        template <class T>
        T* GetFactory() const
        {
            if (!m_factorySupplier)
            {
                Platform::Log::Error("No factory exists for type " + std::string(Platform::TypeNameOf<T>()));
                return nullptr;
            }
            return m_factorySupplier->GetFactory<T>();
        }

        ServiceSupplier* GetServiceSupplier() const { return m_serviceSupplier.get(); }

    protected:
        // Returning false leaves both suppliers and m_fsm null, so Update does nothing and IsReady
        // stays false.
        virtual bool OnDirectorAwake() = 0;
        virtual void OnDirectorDispose() = 0;
        virtual void OnDirectorPause() {}
        virtual void OnDirectorResume() {}
        // An override that doesn't fire AddServices holds the director in Waiting.
        virtual void UpdateWaitingState();
        virtual void UpdateAddServicesState();
        virtual void OnStartAddServicesState() = 0;
        virtual void StartInitialisedState() {}

        void StartAddServicesState();

        // Engine hooks.
        void Awake() override;
        void Update() override;
        void OnApplicationPause(bool paused) override;
        void OnDestroy() override;

        bool m_disposed = false;
        // All three are null until Awake accepts the director. Destruction runs in reverse order:
        // the machine, whose bindings capture this, goes first and the services last.
        std::unique_ptr<ServiceSupplier> m_serviceSupplier;
        std::unique_ptr<FactorySupplier> m_factorySupplier;
        std::unique_ptr<FSM<DirectorFSM>> m_fsm;

    };
}
