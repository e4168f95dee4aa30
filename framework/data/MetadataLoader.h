#pragma once

#include "framework/data/IMetaDataSerializable.h"
#include "framework/data/ISerializable.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/util/OrderedDictionary.h"
#include "framework/util/StringFormat.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TypeId.h"
#include "platform/engine/Resources.h"

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace CoreFramework
{
    class MetadataService;

    // What every game-data loader shares, whatever its item type: the
    // loading settings, and the link to the MetadataService that owns it.
    class IMetadataLoader
    {
    public:
        PLATFORM_TYPE_NAME("CoreFramework.MetadataLoader")
        virtual Platform::TypeId GetType() const { return Platform::TypeOf<IMetadataLoader>(); }

        enum class LoaderBehaviour
        {
            // Everything (group "") is loaded right after Init.
            LoadAllAtInit = 0,
            // Nothing until a later LoadGroup("") (the downloaders, once the content is ready).
            LoadAllDelayed = 1,
            // GetItem loads a missing item from its own resource, data path + id.
            LoadIndividuallyWhenNeeded = 2,
            // LoadGroup(group) loads the folder "<data path><group>/"; items count their groups.
            LoadInGroups = 3,
        };

        enum class FileType
        {
            // One JSON object whose members are id -> item.
            SingleFile = 0,
            // One text resource per item, named after the item's id.
            SeparateFiles = 1,
        };

        virtual ~IMetadataLoader() = default;
        IMetadataLoader(const IMetadataLoader&) = delete;
        IMetadataLoader& operator=(const IMetadataLoader&) = delete;

        // The printed name of the item type this loader holds.
        virtual std::string_view GetDataTypeName() const = 0;

        // --- for MetadataService ---
        // What the constructor would do once the object is complete: Init,
        // then the first load. Runs right after the loader is registered.
        virtual void Construct() = 0;
        // The service is going: let go of every service the loader listens to.
        virtual void Dispose() {}
        void SetMetadataService(MetadataService* service) { m_metadataService = service; }
        MetadataService* GetMetadataService() const { return m_metadataService; }

    protected:
        IMetadataLoader() = default;

        MetadataService* m_metadataService = nullptr;
    };

    // A packaged text resource: its name (the last part of its path) and its text.
    struct TextResource
    {
        std::string m_name;
        std::string m_text;
    };

    // The items of one game-data type by id, read from packaged text
    // resources in one of the loading behaviours and file layouts above.
    // Subclasses only choose their settings in Init.
    //
    // Items are shared: a caller may keep one after the loader forgets it.
    // Main thread only.
    template <class T>
    class MetadataLoader : public IMetadataLoader
    {
        static_assert(std::derived_from<T, IMetaDataSerializable> && std::derived_from<T, Json::ISerializable> &&
                          std::default_initializable<T>,
                      "A game-data item carries an id, reads itself from JSON and has a constructor without arguments");

    public:
        using Item = T;
        using ItemPtr = std::shared_ptr<T>;

        static constexpr const char* k_pathWithGroupFormat = "{0}{1}/";
        static constexpr const char* k_keyRegistry = "Registry";

        std::string_view GetDataTypeName() const override { return Platform::TypeNameOf<T>(); }

        void Construct() override
        {
            Init();
            if (m_loaderBehaviour == LoaderBehaviour::LoadAllAtInit) LoadGroup("");
        }

        // The item is loaded, or its id is in the registry.
        bool HasItem(const std::string& key) const
        {
            if (m_data.contains(key)) return true;
            for (const std::string& id : m_registry)
                if (id == key) return true;
            return false;
        }

        bool HasGroup(const std::string& group) const { return m_groups.contains(group); }
        bool IsLoaded(const std::string& key) const { return m_data.contains(key); }

        // The item; null (logged) when it is not loaded and cannot be loaded.
        ItemPtr GetItem(const std::string& key)
        {
            ItemPtr loaded;
            if (m_loaderBehaviour == LoaderBehaviour::LoadIndividuallyWhenNeeded && !IsLoaded(key))
            {
                loaded = LoadItem(key);
                if (loaded) AddItem(loaded, "");
            }
            auto found = m_data.find(key);
            if (found != m_data.end()) return found->second;
            Platform::Log::Error(StringFormat::Format("The item {0} is missing from loader of type {1}", key, GetType().name));
            return loaded;
        }

        // The loaded items, in the order they were added.
        std::vector<ItemPtr> GetAllItems() const
        {
            std::vector<ItemPtr> items;
            items.reserve(m_data.size());
            for (const auto& [id, item] : m_data) items.push_back(item);
            return items;
        }

        // The registry when one was read, else the loaded ids.
        std::vector<std::string> GetAllIDs() const { return m_registry.empty() ? GetAllLoadedIDs() : m_registry; }

        std::vector<std::string> GetAllLoadedIDs() const
        {
            std::vector<std::string> ids;
            ids.reserve(m_data.size());
            for (const auto& [id, item] : m_data) ids.push_back(id);
            return ids;
        }

        // An item drawn at random from GetAllIDs(); null (logged) when there is none.
        ItemPtr GetRandomItem()
        {
            std::vector<std::string> ids = GetAllIDs();
            if (ids.empty())
            {
                Platform::Log::Error(StringFormat::Format("Cannot draw a random item from the empty loader of type {0}", GetType().name));
                return nullptr;
            }
            return GetItem(ids[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(ids.size())))]);
        }

        // Adds the item under its id; false (logged) for a missing item or an
        // id that is already loaded, which keeps the item loaded first.
        bool AddItem(ItemPtr item, const std::string& group)
        {
            if (!item) return false;
            const std::string id = item->GetId();
            if (m_data.contains(id))
            {
                Platform::Log::Error(StringFormat::Format("The item {0} is already loaded in loader of type {1}", id, GetType().name));
                return false;
            }
            m_data.insert_or_assign(id, std::move(item));
            if (m_loaderBehaviour == LoaderBehaviour::LoadInGroups) AddItemToGroup(id, group);
            return true;
        }

        void AddItemToGroup(const std::string& key, const std::string& group)
        {
            std::vector<std::string>& ids = m_groups[group];
            for (const std::string& id : ids)
            {
                if (id != key) continue;
                Platform::Log::Warning(StringFormat::Format("The item {0} is already in group {1} of loader {2}", key, group, GetType().name));
                return;
            }
            ids.push_back(key);
            ++m_refCounts[key];
        }

        // One group fewer holds the item; with none left (or outside the group
        // behaviour, where nothing counts) it is forgotten.
        void RemoveItem(const std::string& key)
        {
            auto count = m_refCounts.find(key);
            int32_t left = (count == m_refCounts.end() ? 0 : count->second) - 1;
            if (left > 0)
            {
                count->second = left;
                return;
            }
            if (count != m_refCounts.end()) m_refCounts.erase(count);
            m_data.erase(key);
        }

        // False (logged) for a group that is not recorded.
        bool RemoveGroup(const std::string& group)
        {
            auto found = m_groups.find(group);
            if (found == m_groups.end())
            {
                Platform::Log::Error(StringFormat::Format("The group {0} is not loaded in loader of type {1}", group, GetType().name));
                return false;
            }
            const std::vector<std::string> ids = found->second;
            for (const std::string& id : ids) RemoveItem(id);
            m_groups.erase(group);
            return true;
        }

        void LoadGroup(const std::string& group)
        {
            if (!HasGroup(group)) LoadInternal(group);
        }

        // Reads the id list of a packaged registry file: {"Registry": [ids]}.
        void LoadRegistry(const std::string& path)
        {
            std::optional<std::string> text = Platform::Resources::LoadText(path);
            if (!text)
            {
                Platform::Log::Error(StringFormat::Format("Could not find registry file with path '{0}'", path));
                return;
            }
            Json::JsonValue value = Json::JsonWrapper::Deserialize(*text);
            const Json::JsonValue* registry = value.IsObject() ? value.TryObject()->Find(k_keyRegistry) : nullptr;
            if (!registry) return;
            try
            {
                m_registry = Json::JsonWrapper::AsList<std::string>(*registry);
            }
            catch (const Json::JsonException& e)
            {
                LogParseError(path, e.what());
            }
        }

        void Clear()
        {
            m_data.clear();
            m_refCounts.clear();
            m_groups.clear();
            m_registry.clear();
        }

    protected:
        // Sets m_dataPath, m_loaderBehaviour and m_fileType (and, for a
        // downloader, its resource id before calling the downloader's Init).
        virtual void Init() = 0;

        // Loads the items of a group from packaged resources.
        virtual void LoadInternal(const std::string& group)
        {
            std::string path = m_dataPath;
            if (m_loaderBehaviour == LoaderBehaviour::LoadInGroups) path = StringFormat::Format(k_pathWithGroupFormat, m_dataPath, group);
            if (m_fileType == FileType::SeparateFiles) LoadSeparateFiles(path, group);
            else LoadSingleFile(path, group);
        }

        // One item from its own resource, m_dataPath followed by the key.
        virtual ItemPtr LoadItem(const std::string& key)
        {
            const std::string path = m_dataPath + key;
            std::optional<std::string> text = Platform::Resources::LoadText(path);
            if (!text)
            {
                Platform::Log::Error(StringFormat::Format("Could not find file of type {0} with path '{1}'", GetDataTypeName(), path));
                return nullptr;
            }
            TextResource resource{NameOf(path), std::move(*text)};
            return ParseItem(&resource);
        }

        // An item named after the resource; one whose JSON cannot be read is
        // logged and still answered, as far as it was filled.
        virtual ItemPtr ParseItem(const TextResource* textResource)
        {
            auto item = std::make_shared<T>();
            if (!textResource) return item;
            item->SetId(textResource->m_name);
            try
            {
                item->Deserialize(Json::JsonWrapper::Deserialize(textResource->m_text));
            }
            catch (const std::exception& e)
            {
                LogParseError(textResource->m_name, e.what());
            }
            return item;
        }

        // A new item with the id, read from its JSON value. Bad data is logged
        // and the item kept as far as it was filled, as ParseItem does.
        ItemPtr ReadItem(const std::string& id, const Json::JsonValue& value) const
        {
            auto item = std::make_shared<T>();
            item->SetId(id);
            try
            {
                item->Deserialize(value);
            }
            catch (const std::exception& e)
            {
                LogParseError(id, e.what());
            }
            return item;
        }

        void LogParseError(const std::string& name, const std::string& message) const
        {
            Platform::Log::Error(StringFormat::Format("Could not parse file '{0}' of type {1}.\n{2}", name, GetDataTypeName(), message));
        }

        static std::string NameOf(const std::string& path)
        {
            size_t slash = path.find_last_of('/');
            return slash == std::string::npos ? path : path.substr(slash + 1);
        }

        OrderedDictionary<std::string, ItemPtr> m_data;
        OrderedDictionary<std::string, std::vector<std::string>> m_groups;
        std::unordered_map<std::string, int32_t> m_refCounts;
        std::string m_dataPath;
        LoaderBehaviour m_loaderBehaviour = LoaderBehaviour::LoadAllAtInit;
        FileType m_fileType = FileType::SeparateFiles;
        std::vector<std::string> m_registry;
        // Kept for subclasses; the loader itself never reads it.
        std::string m_filePath;

    private:
        void LoadSeparateFiles(const std::string& folder, const std::string& group)
        {
            for (const std::string& path : Platform::Resources::ListFolder(folder))
            {
                // An id already loaded is skipped, and so joins no further group.
                if (IsLoaded(NameOf(path))) continue;
                std::optional<std::string> text = Platform::Resources::LoadText(path);
                if (!text) continue;
                TextResource resource{NameOf(path), std::move(*text)};
                AddItem(ParseItem(&resource), group);
            }
        }

        void LoadSingleFile(const std::string& path, const std::string& group)
        {
            std::optional<std::string> text = Platform::Resources::LoadText(path);
            if (!text) return;
            Json::JsonValue value = Json::JsonWrapper::Deserialize(*text);
            const Json::JsonDictionary* items = value.TryObject();
            if (!items)
            {
                LogParseError(path, value.IsNull() ? "The text is no readable JSON." : "The JSON value is not an object.");
                return;
            }
            for (const auto& [id, itemValue] : *items)
            {
                if (IsLoaded(id)) continue;
                AddItem(ReadItem(id, itemValue), group);
            }
        }
    };
}
