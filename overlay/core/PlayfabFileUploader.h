#pragma once

#include "framework/data/JsonValue.h"
#include "platform/backend/Backend.h"
#include "platform/core/Event.h"

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
    class HttpRequest;
}

namespace DazudodarUvevoro
{
    // Uploads one JSON object as the file of a back-end entity: initiate, HTTP
    // PUT of the text to the upload address, finalise. The first upload after
    // construction starts k_firstUploadDelay seconds after it is asked, every
    // later one k_uploadTimeDelay seconds after the request that scheduled
    // it; requests made while one waits join it. The delay counts scaled
    // frame time (Update), so it stands still while the game is paused.
    //
    // The data is the caller's object, taken as it stands when the upload
    // starts, so changes made while the upload waits go with it; it must live
    // until then. Its text is made on the thread pool.
    //
    // Main thread only.
    class PlayfabFileUploader
    {
    public:
        using Dictionary = CoreFramework::Json::JsonDictionary;

        Platform::Event<> OnUploadSuccess;
        Platform::Event<> OnUploadError;

        static constexpr float k_uploadTimeDelay = 20.0f;
        static constexpr float k_firstUploadDelay = 1.0f;

        PlayfabFileUploader();
        ~PlayfabFileUploader();
        PlayfabFileUploader(const PlayfabFileUploader&) = delete;
        PlayfabFileUploader& operator=(const PlayfabFileUploader&) = delete;

        void Initialise(const std::string& entityID, const std::string& entityType, const std::string& filename);
        // Schedules an upload of the data; refused at once (callbackError)
        // without a file name or with no data or empty data.
        void RequestUpload(const Dictionary* newData, Platform::Action callback, Platform::Action callbackError);
        void ScheduleUpload();
        // Counts the delay down and starts the upload when it has run out.
        void Update();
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

    private:
        void OnInitiated(const Platform::BackendReply<Platform::BackendUploadTicket>& reply);
        void SendContent(const std::string& url, const std::vector<uint8_t>& content);
        void OnContentSent(const std::shared_ptr<Platform::HttpRequest>& request);
        void OnFinalised(const Platform::BackendReply<Platform::BackendFileList>& reply);
        // The 1350 path: abort the pending operation, then schedule again.
        void AbortAndReschedule();

        std::string m_fileName;
        Platform::BackendEntityKey m_entityKey;
        const Dictionary* m_dataToUpload = nullptr;
        float m_uploadTimer = k_firstUploadDelay;
        bool m_queried = false;
        bool m_uploading = false;
        bool m_busy = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
