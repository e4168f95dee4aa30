/*
 * Owns a director's factories in a list searched by exact type key. Registration
 * default-constructs a factory and hands out a borrowed pointer; InitialiseAllFactories later
 * gives each one its director. A factory can therefore be looked up before its owner is set.
 */
#pragma once

#include "framework/core/Factory.h"
#include "platform/core/Log.h"

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace CoreFramework
{
    // A director's factories by key class, in insertion order.
    class FactorySupplier
    {
    public:
        template <class T>
        T* RegisterFactory()
        {
            return RegisterFactory<T>(Platform::TypeOf<T>());
        }

        template <class T>
        T* RegisterFactory(Platform::TypeId baseFactory)
        {
            static_assert(Platform::DeclaresOwnTypeName<T>,
                          "every factory declares its own PLATFORM_TYPE_NAME(\"Namespace.Class\") in its public section");
            if (Find(baseFactory.index))
            {
                Platform::Log::Error("FactorySupplier already contains a factory for type " + std::string(baseFactory.name));
                return GetFactory<T>();
            }
            auto factory = std::make_unique<T>();
            // Taken before the move empties factory. It stays valid when m_factories grows,
            // because only the unique_ptr moves.
            T* raw = factory.get();
            m_factories.emplace_back(baseFactory.index, std::move(factory));
            return raw;
        }

        template <class T>
        T* GetFactory() const
        {
            // The key is compared, not the object's own class: a derived factory registered under
            // a base's type is found by asking for that base.
            if (const Entry* entry = Find(typeid(T))) return dynamic_cast<T*>(entry->second.get());
            Platform::Log::Error("No factory exists for type " + std::string(Platform::TypeNameOf<T>()));
            return nullptr;
        }

        void InitialiseAllFactories(Director* director)
        {
            // A factory may register another while completing, which could reallocate m_factories
            // under a direct loop. The newcomer isn't in the copy and isn't completed by this
            // pass.
            std::vector<Factory*> copy;
            for (auto& entry : m_factories) copy.push_back(entry.second.get());
            for (Factory* factory : copy) factory->CompleteInitialisation(director);
        }

    private:
        using Entry = std::pair<std::type_index, std::unique_ptr<Factory>>;
        const Entry* Find(std::type_index key) const
        {
            for (auto& entry : m_factories)
                if (entry.first == key) return &entry;
            return nullptr;
        }
        std::vector<Entry> m_factories;
    };
}
