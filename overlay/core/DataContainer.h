#pragma once

#include "framework/data/JsonValue.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace DazudodarUvevoro
{
    // One cached data set of the server data store (global, user, title or
    // publisher data) and the small state machine that decides when it is
    // fetched and uploaded, and which readers and writers wait for what. It
    // knows nothing of the back-end: its owner plugs in fetch, upload and save.
    //
    // Every write is numbered. A writer waiting for the result of its upload
    // is answered by the first upload that carries its write: the owner tells
    // the container which writes an upload carries at the moment the upload
    // copies the data (MarkCarried); a write made after that waits for the
    // next upload.
    //
    // A container that has no copy of the server's data in its cache (it was
    // loaded empty, or the device copy was set aside) waits with its uploads
    // until a fetch has succeeded (FetchBeforeUpload): an upload then would
    // replace the server's file with only the writes made since.
    //
    // Main thread only.
    class DataContainer
    {
    public:
        using Dictionary = CoreFramework::Json::JsonDictionary;
        using ResultCallback = std::function<void(bool success)>;
        using SuccessCallback = std::function<void(const Dictionary* data)>;
        using ErrorCallback = std::function<void()>;
        using UploadOperation = std::function<void(ResultCallback result)>;
        using RetrieveOperation = std::function<void(const std::optional<std::string>& playerID, SuccessCallback success, ErrorCallback failure)>;
        using SaveOperation = std::function<void()>;

        // Readers waiting for the next successful fetch or offline answer.
        Platform::Event<const Dictionary*> OnDataRetrievedSuccess;
        // Readers waiting for the next failed fetch.
        Platform::Event<> OnDataRetrievedError;

        // Least time between a failed fetch and the next.
        static constexpr double k_tryIntervalSeconds = 2.0;

        DataContainer();
        ~DataContainer();
        DataContainer(const DataContainer&) = delete;
        DataContainer& operator=(const DataContainer&) = delete;

        // One step: an upload when wanted (unless a fetch must come first),
        // else a fetch when dirty and the wait after a failure has passed.
        void Update();
        // Replaces the key's value in the cache, wants an upload and asks for a save.
        void AddPendingUpdates(const std::string& key, Dictionary value);
        // The result of the first upload that carries the latest write goes
        // to the callback, once.
        void AddUploadListener(ResultCallback callback);
        // The upload running now carries every write made so far.
        void MarkCarried() { m_carriedWrite = m_lastWrite; }
        // The number of the latest write; 0 before any.
        uint64_t LastWrite() const { return m_lastWrite; }
        // Whether a successful upload of this run has carried the write (0:
        // what the cache held when the run began).
        bool IsWriteUploaded(uint64_t write) const { return m_uploaded && m_uploadedWrite >= write; }
        void UpdateData();
        void OnDataUploaded(bool success);
        // Creates an empty cache when there is none.
        void Validate();
        // The cache becomes the data; then the success listeners run.
        void CacheData(Dictionary data);
        void TriggerSuccess();
        void TriggerError();
        void Clear();

        // --- the owner's settings ---
        std::optional<std::string> m_playerID = std::string();
        std::string m_fileName;
        UploadOperation UploadData;
        RetrieveOperation RetrieveData;
        SaveOperation SaveData;

        // --- state ---
        // The cache: null when there is none.
        const Dictionary* CachedData() const { return m_cachedData ? &*m_cachedData : nullptr; }
        Dictionary* CachedData() { return m_cachedData ? &*m_cachedData : nullptr; }
        // Replaces the cache as it stands (loading from the cache file); none clears it.
        void SetCachedData(std::optional<Dictionary> data) { m_cachedData = std::move(data); }
        bool IsCacheEmpty() const { return !m_cachedData || m_cachedData->Empty(); }

        bool m_updateRequested = false;
        bool m_updatingData = false;
        bool m_cachingData = false;
        bool m_cacheDirty = false;
        bool m_requestedData = false;
        // The cache holds no copy of the server's data yet: no upload until a
        // fetch has succeeded.
        bool m_fetchBeforeUpload = false;
        // The last upload failed and no write has been uploaded since: the
        // cache file still records the upload as wanted.
        bool m_uploadFailed = false;
        // A fetch has succeeded since the last Clear: the cache holds the server's copy.
        bool m_fetched = false;
        // When the last fetch failed (device clock); the minimum date since a success.
        Platform::DateTime m_lastTry = Platform::DateTime::MinValue();

        // Whether the cache file should record an upload as wanted.
        bool IsUploadPending() const { return m_updateRequested || m_updatingData || m_uploadFailed; }

    private:
        std::optional<Dictionary> m_cachedData;
        uint64_t m_lastWrite = 0;
        uint64_t m_carriedWrite = 0;
        bool m_uploaded = false;
        uint64_t m_uploadedWrite = 0;
        // Writers waiting for an upload result, with the number of their write.
        std::vector<std::pair<uint64_t, ResultCallback>> m_uploadListeners;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
