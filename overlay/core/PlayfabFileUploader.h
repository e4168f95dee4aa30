#pragma once

#include "framework/data/JsonValue.h"
#include "platform/backend/Backend.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    class HttpRequest;
}

namespace DazudodarUvevoro
{
    // Uploads one JSON object as the file of a back-end entity: initiate, HTTP
    // PUT of the text to the upload address, finalise. The first upload of a
    // run starts k_firstUploadDelay seconds after it is asked, every later
    // one k_uploadTimeDelay seconds after the request that scheduled it;
    // requests made while one waits join it. The delay counts scaled frame
    // time (Update), so it stands still while the game is paused.
    //
    // The data is the caller's object, copied as it stands when the upload
    // starts, so changes made while the upload waits go with it; it must live
    // until then. Its text is made on the thread pool.
    //
    // What the back-end is to hold must be on the device's disk first: at the
    // moment the data is copied, the owner's hook (SetDataTaken) saves that
    // state and answers a test of whether its file has been written; the
    // initiate waits for that test. Without a hook the copy goes at once.
    //
    // Main thread only.
    class PlayfabFileUploader
    {
    public:
        using Dictionary = CoreFramework::Json::JsonDictionary;
        // Whether the saved state that holds the copied data is on disk.
        using WrittenTest = std::function<bool()>;
        // Called when the data is copied; answers the test for that copy, or
        // none when the state cannot be saved now (the copy is taken again
        // at the next update).
        using DataTakenHook = std::function<std::optional<WrittenTest>()>;

        Platform::Event<> OnUploadSuccess;
        Platform::Event<> OnUploadError;

        static constexpr float k_uploadTimeDelay = 20.0f;
        static constexpr float k_firstUploadDelay = 1.0f;

        PlayfabFileUploader();
        ~PlayfabFileUploader();
        PlayfabFileUploader(const PlayfabFileUploader&) = delete;
        PlayfabFileUploader& operator=(const PlayfabFileUploader&) = delete;

        void Initialise(const std::string& entityID, const std::string& entityType, const std::string& filename);
        void SetDataTaken(DataTakenHook hook) { m_dataTaken = std::move(hook); }
        // Schedules an upload of the data; refused at once (callbackError)
        // without a file name or with no data or empty data.
        void RequestUpload(const Dictionary* newData, Platform::Action callback, Platform::Action callbackError);
        void ScheduleUpload();
        // Counts the delay down; when it has run out, copies the data and
        // starts the upload once the copy is on disk.
        void Update();
        // Starts the upload now with the data as it stands (or as copied by Update).
        void UploadData();
        void TriggerUploadSuccess();
        void TriggerUploadError();

        // --- state ---
        const std::string& FileName() const { return m_fileName; }
        const Platform::BackendEntityKey& EntityKey() const { return m_entityKey; }
        float UploadTimer() const { return m_uploadTimer; }
        bool IsQueried() const { return m_queried; }
        bool IsUploading() const { return m_uploading; }
        // From the initiate request to the end of the upload.
        bool IsBusy() const { return m_busy; }
        // The data has been copied and waits until its saved state is on disk.
        bool IsWaitingForDisk() const { return m_snapshot != nullptr && !m_busy; }

    private:
        void OnInitiated(const Platform::BackendReply<Platform::BackendUploadTicket>& reply);
        void SendContent(const std::string& url, const std::vector<uint8_t>& content);
        void OnContentSent(const std::shared_ptr<Platform::HttpRequest>& request);
        void OnFinalised(const Platform::BackendReply<Platform::BackendFileList>& reply);
        // The 1350 path: abort the pending operation, then schedule again.
        void AbortAndReschedule();
        // Copies the data and has the owner save it; false when it could not.
        bool TakeData();
        void EndUpload();

        std::string m_fileName;
        Platform::BackendEntityKey m_entityKey;
        const Dictionary* m_dataToUpload = nullptr;
        float m_uploadTimer = k_firstUploadDelay;
        bool m_queried = false;
        bool m_uploading = false;
        bool m_busy = false;
        // An upload of this run has ended: the next ones wait k_uploadTimeDelay.
        bool m_uploadedOnce = false;
        DataTakenHook m_dataTaken;
        // The copy being uploaded, and the test its start waits for.
        std::shared_ptr<CoreFramework::Json::JsonValue> m_snapshot;
        WrittenTest m_written;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
