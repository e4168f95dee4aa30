/*
 * Decides, one step per Update call, whether a cached data set is uploaded or fetched, and tells
 * the waiting readers and writers how it went. AddPendingUpdates changes the cache and requests an
 * upload; UpdateData starts it and OnDataUploaded answers the writers whose write it carried. A
 * fetch ends in TriggerSuccess or TriggerError, which settle the flags before calling the readers.
 * The flags for a running upload and a running fetch keep Update from starting a second operation
 * meanwhile.
 */
#include "overlay/core/DataContainer.h"

#include "platform/core/Time.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    DataContainer::DataContainer() = default;
    DataContainer::~DataContainer() = default;

    void DataContainer::Update()
    {
        if (m_updatingData) return;
        // The device's writes go before a fetch, so that the device's copy
        // wins; but a cache without the server's copy waits for its fetch.
        if (UploadData && m_updateRequested && !m_fetchBeforeUpload)
        {
            UpdateData();
            return;
        }
        if (!m_playerID || !m_cacheDirty || m_cachingData || !RetrieveData) return;
        // The comparison is strict: after a failure at second 10 the next try comes only later
        // than second 12. The minimum date lets a first fetch through at once.
        if (!(m_lastTry.AddSeconds(k_tryIntervalSeconds) < Platform::Time::Now())) return;

        // Set before the call, because an operation that answers immediately clears the flag from
        // inside it.
        m_cachingData = true;
        // The callbacks capture this and may arrive after the container is destroyed; the weak
        // pointer has expired by then and they return without touching a member.
        std::weak_ptr<int> alive = m_alive;
        // An answer without entries leaves the cache as it is and only notifies the readers, while
        // one with entries replaces the cache.
        RetrieveData(
            m_playerID,
            [this, alive](const Dictionary* data) {
                if (alive.expired()) return;
                m_cachingData = false;
                m_fetchBeforeUpload = false;
                m_fetched = true;
                // A file that is no object counts as one without entries.
                if (!data || data->Empty()) TriggerSuccess();
                else CacheData(*data);
            },
            [this, alive] {
                if (alive.expired()) return;
                m_cachingData = false;
                TriggerError();
            });
    }

    void DataContainer::AddPendingUpdates(const std::string& key, Dictionary value)
    {
        Validate();
        m_cachedData->Set(key, std::move(value));
        ++m_lastWrite;
        m_updateRequested = true;
        if (SaveData) SaveData();
    }

    void DataContainer::AddUploadListener(ResultCallback callback)
    {
        // Tied to the latest write at this moment, so a writer has to add its data first and its
        // listener second.
        if (callback) m_uploadListeners.emplace_back(m_lastWrite, std::move(callback));
    }

    void DataContainer::UpdateData()
    {
        // Cleared before the upload starts, so that a write made while it runs sets the flag again
        // and gets an upload of its own.
        m_updateRequested = false;
        m_updatingData = true;
        // An owner that copies the data later says so again then.
        MarkCarried();
        std::weak_ptr<int> alive = m_alive;
        UploadData([this, alive](bool success) {
            if (!alive.expired()) OnDataUploaded(success);
        });
    }

    void DataContainer::OnDataUploaded(bool success)
    {
        // The flags are settled before SaveData, since IsUploadPending reads them: after a failure
        // m_uploadFailed keeps the upload recorded as wanted.
        m_updatingData = false;
        m_uploadFailed = !success;
        if (success)
        {
            m_uploaded = true;
            m_uploadedWrite = std::max(m_uploadedWrite, m_carriedWrite);
        }
        if (SaveData) SaveData();
        // Writes this upload did not carry wait for the next one, which they asked for.
        std::vector<ResultCallback> answered;
        // With write 4 carried and write 5 made during the upload, the listener of 4 is answered
        // now and that of 5 stays. A failure answers the carried ones too, with false.
        std::erase_if(m_uploadListeners, [&](std::pair<uint64_t, ResultCallback>& listener) {
            if (listener.first > m_carriedWrite) return false;
            answered.push_back(std::move(listener.second));
            return true;
        });
        // Called only after the list is settled, because a callback may add a new listener and so
        // change m_uploadListeners.
        for (auto& listener : answered) listener(success);
    }

    void DataContainer::Validate()
    {
        if (!m_cachedData) m_cachedData.emplace();
    }

    void DataContainer::CacheData(Dictionary data)
    {
        m_cachedData = std::move(data);
        m_lastTry = Platform::DateTime::MinValue();
        if (SaveData) SaveData();
        TriggerSuccess();
    }

    void DataContainer::TriggerSuccess()
    {
        // A cache still waiting for the server's copy stays dirty, so that
        // the next update while logged in fetches it.
        m_cacheDirty = m_fetchBeforeUpload;
        m_requestedData = false;
        // One outcome settles the wait, so readers registered for the other are dropped.
        // TriggerError does the same the other way round.
        OnDataRetrievedError.Clear();
        auto listeners = OnDataRetrievedSuccess.TakeAll();
        for (auto& listener : listeners) listener(CachedData());
    }

    void DataContainer::TriggerError()
    {
        m_requestedData = false;
        // Starts the wait that Update checks. m_cacheDirty is left set, so the fetch is tried
        // again afterwards.
        m_lastTry = Platform::Time::Now();
        OnDataRetrievedSuccess.Clear();
        auto listeners = OnDataRetrievedError.TakeAll();
        for (auto& listener : listeners) listener();
    }

    void DataContainer::Clear()
    {
        // Leaves an empty dictionary rather than none, so CachedData() is not null after this.
        m_cachedData.emplace();
        m_updateRequested = false;
        m_updatingData = false;
        m_cachingData = false;
        m_cacheDirty = false;
        m_requestedData = false;
        m_fetchBeforeUpload = false;
        m_uploadFailed = false;
        m_fetched = false;
        m_lastTry = Platform::DateTime::MinValue();
        m_playerID = std::string();
        // Write numbers go on counting instead of returning to 0. With m_uploaded false,
        // IsWriteUploaded denies every write until the next successful upload.
        m_carriedWrite = m_lastWrite;
        m_uploaded = false;
        m_uploadedWrite = 0;
        // Waiting writers and readers are dropped without an answer.
        m_uploadListeners.clear();
        OnDataRetrievedSuccess.Clear();
        OnDataRetrievedError.Clear();
    }
}
