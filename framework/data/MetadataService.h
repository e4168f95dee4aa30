#pragma once

#include "framework/core/Service.h"
#include "framework/data/MetadataLoader.h"
#include "platform/core/TypeId.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace CoreFramework
{
    // Keeps one game-data loader per data type, under the data type's
    // printed name ("DazudodarUvevoro.LocalisedTextData"), and creates it on
    // first request from the table of default loader types that the
    // directors fill at start-up. The service owns its loaders; a replaced or
    // removed loader stays allocated until the service goes, so that callers
    // still holding it never dangle.
    class MetadataService : public Service
    {
    public:
        PLATFORM_TYPE(MetadataService, "CoreFramework.MetadataService")

        using LoaderFactory = std::function<std::unique_ptr<IMetadataLoader>()>;

        ~MetadataService() override;

        // Adds or replaces the default loader type of a data type, for every
        // instance of the service and the whole run.
        template <class T, class Loader>
        static void SetDefaultLoader()
        {
            static_assert(std::derived_from<Loader, MetadataLoader<T>>, "The loader must hold items of the data type");
            SetDefaultLoader(GetTypeName<T>(), [] { return std::unique_ptr<IMetadataLoader>(std::make_unique<Loader>()); });
        }
        static void SetDefaultLoader(std::string_view dataTypeName, LoaderFactory factory);
        static bool HasDefaultLoader(std::string_view dataTypeName);
        // Forgets the default loader types (tests start a new run).
        static void ClearDefaultLoaders();

        // The loader of T, created from T's default loader type when none is
        // registered. Null (logged) when T has no default loader type or its
        // creation failed.
        template <class T>
        MetadataLoader<T>* GetLoader()
        {
            const std::string name(GetTypeName<T>());
            if (!HasLoader(name) && !CreateLoader(name)) return nullptr;
            auto* loader = dynamic_cast<MetadataLoader<T>*>(Find(name));
            if (!loader) Platform::Log::Error("The loader registered for " + name + " holds items of another type");
            return loader;
        }

        // Constructs a loader of the given type for T unless T has one already
        // (then that one is answered); null when the construction failed.
        template <class T, class Loader>
        MetadataLoader<T>* CreateLoader()
        {
            static_assert(std::derived_from<Loader, MetadataLoader<T>>, "The loader must hold items of the data type");
            const std::string name(GetTypeName<T>());
            if (!HasLoader(name))
                CreateLoader(name, [] { return std::unique_ptr<IMetadataLoader>(std::make_unique<Loader>()); });
            return dynamic_cast<MetadataLoader<T>*>(Find(name));
        }

        // Registers (or replaces) the loader of T. The loader's settings and
        // first load are its own business (Construct); CreateLoader does both.
        template <class T>
        void RegisterLoader(std::unique_ptr<MetadataLoader<T>> loader)
        {
            RegisterLoader(GetTypeName<T>(), std::unique_ptr<IMetadataLoader>(std::move(loader)));
        }

        template <class T>
        void UnregisterLoader()
        {
            UnregisterLoader(GetTypeName<T>());
        }

        template <class T>
        bool HasLoader() const
        {
            return HasLoader(GetTypeName<T>());
        }
        bool HasLoader(std::string_view typeName) const;

        template <class T>
        static std::string_view GetTypeName()
        {
            return Platform::TypeNameOf<T>();
        }

        void OnUnregister() override;

    private:
        // Creates the loader from the default table; false (logged) when there is none or it failed.
        bool CreateLoader(const std::string& dataTypeName);
        // Constructs, registers and starts a loader; false (logged) when that failed.
        bool CreateLoader(const std::string& dataTypeName, const LoaderFactory& factory);
        void RegisterLoader(std::string_view dataTypeName, std::unique_ptr<IMetadataLoader> loader);
        void UnregisterLoader(std::string_view dataTypeName);
        IMetadataLoader* Find(const std::string& dataTypeName) const;

        static std::unordered_map<std::string, LoaderFactory>& DefaultLoaders();

        std::unordered_map<std::string, std::unique_ptr<IMetadataLoader>> m_loaders;
        std::vector<std::unique_ptr<IMetadataLoader>> m_retired;
    };
}
