#pragma once

#include "framework/core/Service.h"
#include "platform/core/Log.h"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace CoreFramework
{
    // A director's services by class, in registration order. A service that
    // names a base type is also stored under it, unless an earlier service
    // claimed that base type first.
    class ServiceSupplier
    {
    public:
        ServiceSupplier() = default;
        ServiceSupplier(const ServiceSupplier&) = delete;
        ServiceSupplier& operator=(const ServiceSupplier&) = delete;
        ~ServiceSupplier();

        template <class T>
        T* RegisterService()
        {
            static_assert(Platform::DeclaresOwnTypeName<T>,
                          "every service declares its own PLATFORM_TYPE(Class, \"Namespace.Class\") in its public section");
            if (m_services.count(typeid(T))) return GetService<T>();
            auto service = std::make_unique<T>();
            T* raw = service.get();
            Platform::TypeId base = raw->GetBaseType();
            if (base && base.index != std::type_index(typeid(T))) TryRegisterBaseType(raw, base);
            m_services[typeid(T)] = raw;
            m_servicesList.push_back(std::move(service));
            return raw;
        }

        template <class T>
        T* GetService() const
        {
            auto it = m_services.find(typeid(T));
            T* typed = it == m_services.end() ? nullptr : dynamic_cast<T*>(it->second);
            if (!typed)
            {
                Platform::Log::Warning("Service " + std::string(Platform::TypeNameOf<T>()) + " not registered - returns null");
            }
            return typed;
        }

        // The service, or null without a warning: for the services a caller
        // can do without.
        template <class T>
        T* FindService() const
        {
            auto it = m_services.find(typeid(T));
            return it == m_services.end() ? nullptr : dynamic_cast<T*>(it->second);
        }

        template <class T>
        bool HasService() const
        {
            return m_services.count(typeid(T)) != 0;
        }

        bool TryRegisterBaseType(Service* service, Platform::TypeId baseType);
        void InitialiseAllServices(Director* director);
        bool AllServicesReady();
        void Update();
        void PauseAllServices();
        void ResumeAllServices();
        void Dispose();

        size_t Count() const { return m_servicesList.size(); }
        Service* At(size_t index) const { return index < m_servicesList.size() ? m_servicesList[index].get() : nullptr; }

    private:
        std::unordered_map<std::type_index, Service*> m_services;
        std::vector<std::unique_ptr<Service>> m_servicesList;
        // Unregistered services stay allocated until the registry goes, so that
        // references still held elsewhere never dangle.
        std::vector<std::unique_ptr<Service>> m_retired;
    };

    // The same through a registry that may be missing.
    template <class T>
    T* FindService(const ServiceSupplier* services)
    {
        return services ? services->FindService<T>() : nullptr;
    }
}
