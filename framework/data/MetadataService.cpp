/*
 * Resolves game-data loaders by type name, using two maps: a process-wide table of factories and
 * each service's own table of live loaders. A request that finds no live loader copies the factory
 * out, runs it, registers the result and then calls Construct on it. Both replacing and
 * unregistering dispose the old loader and move it to m_retired. No lock guards either map, so
 * calls must not overlap across threads.
 */
#include "framework/data/MetadataService.h"

#include "framework/util/StringFormat.h"
#include "platform/core/Log.h"

#include <exception>

namespace CoreFramework
{
    MetadataService::~MetadataService() = default;

    std::unordered_map<std::string, MetadataService::LoaderFactory>& MetadataService::DefaultLoaders()
    {
        // Built on the first call, so factories can be set during static initialisation, whatever
        // the order of the source files.
        static std::unordered_map<std::string, LoaderFactory> s_defaultMetadataLoaders;
        return s_defaultMetadataLoaders;
    }

    void MetadataService::SetDefaultLoader(std::string_view dataTypeName, LoaderFactory factory)
    {
        DefaultLoaders()[std::string(dataTypeName)] = std::move(factory);
    }

    bool MetadataService::HasDefaultLoader(std::string_view dataTypeName)
    {
        return DefaultLoaders().count(std::string(dataTypeName)) != 0;
    }

    void MetadataService::ClearDefaultLoaders() { DefaultLoaders().clear(); }

    bool MetadataService::HasLoader(std::string_view typeName) const { return m_loaders.count(std::string(typeName)) != 0; }

    IMetadataLoader* MetadataService::Find(const std::string& dataTypeName) const
    {
        auto found = m_loaders.find(dataTypeName);
        return found == m_loaders.end() ? nullptr : found->second.get();
    }

    bool MetadataService::CreateLoader(const std::string& dataTypeName)
    {
        auto found = DefaultLoaders().find(dataTypeName);
        // An entry holding an empty function counts as missing, since calling it would throw.
        if (found == DefaultLoaders().end() || !found->second)
        {
            Platform::Log::Error("No loader is registered and no default loader type is set for " + dataTypeName);
            return false;
        }
        // A copy: constructing a loader may set default loaders itself.
        LoaderFactory factory = found->second;
        return CreateLoader(dataTypeName, factory);
    }

    bool MetadataService::CreateLoader(const std::string& dataTypeName, const LoaderFactory& factory)
    {
        if (HasLoader(dataTypeName)) return true;
        IMetadataLoader* created = nullptr;
        try
        {
            std::unique_ptr<IMetadataLoader> loader = factory();
            if (!loader) throw std::runtime_error("the loader type made no loader");
            // The move below empties the unique_ptr, so this raw pointer is kept for Construct and
            // for the cleanup. The cleanup compares it with the registered loader, so a
            // replacement registered during Construct stays.
            created = loader.get();
            // Registering comes before Construct, so the loader already has its service, and a
            // nested request for the same type finds this instance instead of creating a second.
            RegisterLoader(dataTypeName, std::move(loader));
            created->Construct();
            return true;
        }
        catch (const std::exception& e)
        {
            Platform::Log::Error(StringFormat::Format("Failed to load metadata due to exception '{0}'", e.what()));
        }
        // A loader that failed half-way is not handed out: the next request tries again.
        if (created && Find(dataTypeName) == created) UnregisterLoader(dataTypeName);
        return false;
    }

    void MetadataService::RegisterLoader(std::string_view dataTypeName, std::unique_ptr<IMetadataLoader> loader)
    {
        if (!loader) return;
        loader->SetMetadataService(this);
        // A new name gets a null slot here, which skips the retirement step.
        std::unique_ptr<IMetadataLoader>& slot = m_loaders[std::string(dataTypeName)];
        if (slot)
        {
            slot->Dispose();
            m_retired.push_back(std::move(slot));
        }
        slot = std::move(loader);
    }

    void MetadataService::UnregisterLoader(std::string_view dataTypeName)
    {
        auto found = m_loaders.find(std::string(dataTypeName));
        if (found == m_loaders.end()) return;
        // Erasing the entry would destroy the loader, so ownership moves out first.
        found->second->Dispose();
        m_retired.push_back(std::move(found->second));
        m_loaders.erase(found);
    }

    void MetadataService::OnUnregister()
    {
        // The entries stay in the map, so loaders already handed out remain allocated.
        for (auto& [name, loader] : m_loaders) loader->Dispose();
    }
}
