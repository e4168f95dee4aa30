#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISerializable.h"
#include "framework/data/JsonValue.h"
#include "framework/util/OrderedDictionary.h"
#include "framework/util/StringExtension.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform
{
    class Sprite;
    class Texture;
}

namespace CoreFramework
{
    class ServerTimeService;
    class WebRequestService;

    // Downloadable content by resource id. Manifests (JSON files listing
    // resources with their URL, MD5 checksum and publication date) fill the
    // manifest table; every resource with a copy in the cache folder is
    // recorded in the downloaded-resource table with the entry that was
    // current when it was fetched. A request is answered from the cache while
    // both entries agree, otherwise the resource is fetched again through
    // WebRequestService, written into the cache, recorded, and only then
    // answered. Every request is answered exactly once, with the data or with
    // nothing (a null or empty value).
    //
    // A resource id is a relative path with extension
    // ("Localisation/English/Framework.json") and also the file's path under
    // "CacheData/"; ids come from downloaded manifests, so they reach the
    // disk only through FileSystem, which refuses absolute and climbing paths
    // and backslashes. An id naming a file the game keeps in that folder
    // itself (the downloader's tables, the clock offset, a file a savable
    // reads) is refused with a warning, and so is a manifest's resource
    // without a checksum: nothing is stored unchecked.
    //
    // Main thread only. Cache reads and writes run on the thread pool and
    // answer in a later frame; a packaged image, and the answer of nothing
    // for a request that cannot be queued, come inside the request call.
    class ResourceDownloaderService : public Service
    {
    public:
        PLATFORM_TYPE(ResourceDownloaderService, "CoreFramework.ResourceDownloaderService")

        using Bytes = std::vector<uint8_t>;
        using TextCallback = std::function<void(std::optional<std::string>)>;
        // The null value stands for nothing.
        using JsonCallback = std::function<void(const Json::JsonValue&)>;
        // Null stands for nothing; the object lives only for the call.
        using JsonDictionaryCallback = std::function<void(const Json::JsonDictionary*)>;
        using DataCallback = std::function<void(std::optional<Bytes>)>;
        using TextureCallback = std::function<void(std::shared_ptr<Platform::Texture>)>;
        using SpriteCallback = std::function<void(std::shared_ptr<Platform::Sprite>)>;

        static constexpr const char* k_keyResources = "Resources";
        static constexpr const char* k_keyManifests = "Manifests";
        static constexpr const char* k_resourceTypeText = "text";
        static constexpr const char* k_resourceTypeBinary = "binary";
        static constexpr const char* k_extensionJson = "json";
        static constexpr const char* k_extensionPng = "png";
        static constexpr const char* k_extensionJpg = "jpg";
        static constexpr int32_t k_retryAmount = 3;
        static constexpr const char* k_cachedDataPath = "Cache/{0}";
        static constexpr const char* k_downloadedManifestPath = "Manifest/DownloadedManifest.json";
        static constexpr const char* k_gameDownloadedManifestPath = "GameManifest/DownloadedManifest.json";
        static constexpr const char* k_gameManifestKey = "GameManifest.json";
        static constexpr const char* k_masterManifestKey = "MasterManifest.json";
        static constexpr Platform::TimeSpan k_defaultExpirationTime{7, 0, 0, 0};
        static constexpr int32_t k_defaultTextureSize = 256;
        // The pattern of "Date", read and written culture-independently.
        static constexpr const char* k_dateFormat = "dd.MM.yyyy HH:mm:ss";

        // One resource entry of a manifest. Entries are shared: after a
        // download the downloaded-resource table holds the very entry the
        // manifest table holds for that id.
        class ResourceData : public Json::ISerializable
        {
        public:
            // Writes "ID", "URL", "Checksum" and "Date", in that order.
            Json::JsonValue Serialize() const override;
            // Missing keys give empty texts, false and the earliest date; a
            // "Date" that does not match k_dateFormat counts as missing.
            void Deserialize(const Json::JsonValue& data) override;

            std::string m_id;
            std::string m_url;
            std::string m_type;
            std::string m_checksum;
            Platform::DateTime m_date = Platform::DateTime::MinValue();
            bool m_autoDownload = false;
            bool m_masterManifest = false;
        };
        using ResourceDataPtr = std::shared_ptr<ResourceData>;

        // One item of a download queue.
        struct QueuedDownloadResource
        {
            ResourceDataPtr m_resourceData;
            int32_t m_index = 1;
            int32_t m_batchAmount = 1;
            int32_t m_retryAmount = k_retryAmount;
            Platform::Action m_callback;
            TextCallback m_callbackText;
            DataCallback m_callbackData;
        };

        // Items served one at a time, head first.
        struct DownloadQueue
        {
            std::list<std::shared_ptr<QueuedDownloadResource>> m_downloadList;
            bool m_downloading = false;
        };

        ResourceDownloaderService();
        ~ResourceDownloaderService() override;

        // Raised when a master manifest has been read.
        Platform::Event<> OnMasterManifestUpdated;
        // Raised when the start-up sequence has ended, before its callback
        // (after OnMasterManifestUpdated when a cached master manifest was read).
        Platform::Event<> OnStarted;

        // --- manifests and tables ---

        // The start-up sequence: reads the cached tables, applies the packaged
        // lists, reads the cached game and master manifests, then allows
        // downloads; the callback runs once at its end.
        void Initialise(Platform::Action callback);
        // Reads a manifest: its resources into the manifest table (with their
        // automatic downloads), then its sub-manifests through the manifest
        // queue. The callback runs once the last sub-manifest of the batch
        // has been read; at once for a null object or one without sub-manifests.
        void LoadManifest(const Json::JsonDictionary* manifest, Platform::Action callback);
        // Reads the packaged text at the path as a manifest; calls back at once when there is none.
        void LoadLocalManifest(const std::string& resourcePath, Platform::Action callback);

        // Adds an entry for a resource that no manifest lists, dated the server
        // clock's current time plus the lifetime; nothing when the table holds
        // the id with the same URL.
        void AddResourceURL(const std::string& resourceID, const std::string& url);
        void AddResourceURL(const std::string& resourceID, const std::string& url, Platform::TimeSpan lifetime);
        // The downloaded-resource table is written at the next update.
        void RequestSave();

        bool HasResourceID(const std::string& resourceID) const;
        // The resource was downloaded and its cache file exists (whether it has changed is not asked).
        bool IsResourceAvailable(const std::string& resourceID) const;
        // Ids of the manifest table, in table order, matching the pattern; every id for an empty pattern.
        std::vector<std::string> GetResourceIDs(std::string_view pattern, StringComparator comparator) const;
        bool IsManifestDownloaded() const { return m_manifestDownloaded; }
        // Listeners run when the last manifest of a batch with this id has been read.
        void AddManifestListener(const std::string& manifestID, Platform::Action callback);
        void RemoveManifestListener(const std::string& manifestID, const Platform::Action& callback);

        // Whether the cached copy must not be used: the manifest table or the
        // downloaded-resource table lacks the id, their URLs or checksums
        // differ, or the download is dated before the manifest entry.
        bool HasResourceChanged(const std::string& resourceID) const;
        // "Cache/<id without extension>", the packaged copy's path.
        static std::string GetCachedPathFromID(std::string_view resourceID);

        // --- requests ---

        void RequestTextFile(const std::string& resourceID, TextCallback callback);
        // The text parsed as JSON; nothing for an empty, missing or unreadable text.
        void RequestJsonFile(const std::string& resourceID, JsonCallback callback);
        // The JSON value when it is an object; nothing otherwise.
        void RequestJsonDictionary(const std::string& resourceID, JsonDictionaryCallback callback);
        void RequestBinaryData(const std::string& resourceID, DataCallback callback);
        // A packaged copy is answered at once while nothing newer is cached;
        // downloaded bytes are decoded (PNG or JPEG, at most
        // Platform::Texture::k_maxDecodedSize on each side); bytes that cannot
        // be decoded log "Could not create texture" and answer nothing.
        void RequestTexture2D(const std::string& resourceID, TextureCallback callback);
        // A new sprite over the whole texture, pivot at the bottom-left corner.
        void RequestNewSprite(const std::string& resourceID, SpriteCallback callback);
        // Marks the web request fetching the resource blocking (only before it has started).
        void SetBlockingRequest(const std::string& resourceID);
        // Cancels the web request fetching the resource; the queued download
        // is dropped and its requester answered once with nothing.
        void CancelResourceRequest(const std::string& resourceID);

        // --- service ---
        void OnCompleteInitialisation() override;
        void ServiceUpdate() override;
        // Both write the downloaded-resource table at once when a save is due.
        void OnServicePause() override;
        void OnUnregister() override;

        // --- state, for tests and diagnostics ---
        const OrderedDictionary<std::string, ResourceDataPtr>& GetManifestTable() const { return m_resourcesManifest; }
        const OrderedDictionary<std::string, ResourceDataPtr>& GetDownloadedTable() const { return m_downloadedResources; }
        bool IsDownloadAllowed() const { return m_tryToDownload; }
        // A save of the downloaded-resource table is due or still being written.
        bool IsSavingTable() const;
        size_t PendingDownloads() const;

    private:
        using LoadedCallback = std::function<void()>;

        void LoadResources(const Json::JsonDictionary& manifest, LoadedCallback then);
        void LoadManifests(const Json::JsonDictionary& manifest, Platform::Action callback);
        void AutoDownload(const ResourceDataPtr& entry, LoadedCallback report);
        void UpdateManifestDownloads();
        void UpdateTextDownloads();
        void UpdateDataDownloads();
        void ProcessDownload(DownloadQueue& queue, bool text);
        void OnManifestAnswer(const std::shared_ptr<QueuedDownloadResource>& head, const Json::JsonDictionary* manifest);

        bool TryLoadTextFile(const std::string& resourceID, TextCallback callback);
        bool TryLoadBinaryFile(const std::string& resourceID, DataCallback callback);
        void QueueDownload(DownloadQueue& queue, const std::string& resourceID, TextCallback text, DataCallback data);
        void FinishHead(DownloadQueue& queue, const std::shared_ptr<QueuedDownloadResource>& head);

        void AddDownloadedResource(const ResourceDataPtr& entry);
        // Writes the table on the thread pool, or at once when asked.
        void SaveDownloadedManifest(bool immediately = false);
        // Writes a save that is due or handed over, and waits for one in progress.
        void FlushTable();
        // Applies a packaged list; true when it finished at once, else the
        // callback runs once its copies are written.
        bool LoadCachedManifest(const std::string& packagedListPath, LoadedCallback callback);
        bool IsResourceExpired(const ResourceData& stored, const ResourceData& packaged) const;
        void ReadDownloadedTable(const std::string& path);
        void FinishInitialise(Platform::Action callback);
        Platform::DateTime ServerNow() const;

        OrderedDictionary<std::string, ResourceDataPtr> m_resourcesManifest;
        OrderedDictionary<std::string, ResourceDataPtr> m_downloadedResources;
        // Node-based, so a listener list stays put while others are added.
        std::unordered_map<std::string, Platform::Event<>> m_manifestChangeDelegates;
        DownloadQueue m_manifestsToDownload;
        DownloadQueue m_textToDownload;
        DownloadQueue m_dataToDownload;
        ServerTimeService* m_serverTimeService = nullptr;
        WebRequestService* m_webRequestService = nullptr;
        std::unordered_map<std::string, int32_t> m_resourcesRequested;
        bool m_manifestDownloaded = false;
        bool m_saveManifest = false;
        bool m_tryToDownload = false;
        // The table's writer on the thread pool; shared with its tasks.
        struct TableWriter;
        std::shared_ptr<TableWriter> m_tableWriter;
        // Lets file and web callbacks still pending tell that the service is gone.
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    };
}
