#include "overlay/core/PlayfabFileUploader.h"

#include "framework/data/JsonWrapper.h"
#include "overlay/core/PlayFabExtension.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/HttpRequest.h"

namespace DazudodarUvevoro
{
    using Platform::Backend;
    using Platform::BackendErrorCode::k_filePending;

    PlayfabFileUploader::PlayfabFileUploader() = default;
    PlayfabFileUploader::~PlayfabFileUploader() = default;

    void PlayfabFileUploader::Initialise(const std::string& entityID, const std::string& entityType, const std::string& filename)
    {
        m_fileName = filename;
        m_entityKey = {entityID, entityType};
    }

    void PlayfabFileUploader::RequestUpload(const Dictionary* newData, Platform::Action callback, Platform::Action callbackError)
    {
        if (m_fileName.empty() || !newData || newData->Empty())
        {
            callbackError();
            return;
        }
        m_dataToUpload = newData;
        if (!m_uploading)
        {
            OnUploadSuccess.Add(std::move(callback));
            OnUploadError.Add(std::move(callbackError));
            // The request joins the scheduled upload without restarting its delay.
            if (m_queried) return;
        }
        ScheduleUpload();
    }

    void PlayfabFileUploader::ScheduleUpload()
    {
        m_queried = true;
        if (m_uploadTimer <= 0) m_uploadTimer = k_uploadTimeDelay;
    }

    void PlayfabFileUploader::Update()
    {
        if (m_uploading || !m_queried || m_uploadTimer <= 0) return;
        m_uploadTimer -= Platform::Time::DeltaTime();
        if (m_uploadTimer <= 0) UploadData();
    }

    void PlayfabFileUploader::UploadData()
    {
        m_queried = false;
        m_busy = true;
        auto reply = Backend::Instance().InitiateFileUpload(m_entityKey, m_fileName);
        std::function<void(const Platform::BackendReply<Platform::BackendUploadTicket>&)> then =
            [this](const Platform::BackendReply<Platform::BackendUploadTicket>& done) { OnInitiated(done); };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then)) TriggerUploadError();
    }

    void PlayfabFileUploader::OnInitiated(const Platform::BackendReply<Platform::BackendUploadTicket>& reply)
    {
        if (reply.IsError())
        {
            if (reply.Error().code == k_filePending) return AbortAndReschedule();
            Platform::Log::Error(reply.Error().message);
            return TriggerUploadError();
        }
        if (reply.Result().uploadUrl.empty())
        {
            Platform::Log::Error("No upload address for " + m_fileName);
            return TriggerUploadError();
        }
        if (!m_dataToUpload)
        {
            Platform::Log::Error("Nothing to upload as " + m_fileName);
            return TriggerUploadError();
        }
        m_uploading = true;
        // The data as it is now goes, so that every write made while the
        // upload waited goes with it; its text is made on the thread pool,
        // which a record of a megabyte would otherwise keep the frame waiting for.
        auto text = PlayFabExtension::RunInBackground<Platform::HttpRequest::Bytes>(
            [data = CoreFramework::Json::JsonValue(*m_dataToUpload)] {
                std::string json = CoreFramework::Json::JsonWrapper::Serialize(data);
                return Platform::HttpRequest::Bytes(json.begin(), json.end());
            });
        const std::string url = reply.Result().uploadUrl;
        std::function<void(const PlayFabExtension::BackgroundResult<Platform::HttpRequest::Bytes>&)> send =
            [this, url](const PlayFabExtension::BackgroundResult<Platform::HttpRequest::Bytes>& done) { SendContent(url, done.value); };
        if (!PlayFabExtension::WhenDone(text, m_alive, send)) TriggerUploadError();
    }

    void PlayfabFileUploader::SendContent(const std::string& url, const Platform::HttpRequest::Bytes& content)
    {
        if (content.empty()) return TriggerUploadError();
        // The HTTP layer sends only to https or loopback.
        auto request = Platform::HttpRequest::Put(url, content, "application/json");
        request->Send();
        std::function<void(const Platform::HttpRequest&)> then = [this, request](const Platform::HttpRequest&) { OnContentSent(request); };
        if (!PlayFabExtension::WhenDone(request, m_alive, then)) TriggerUploadError();
    }

    void PlayfabFileUploader::OnContentSent(const std::shared_ptr<Platform::HttpRequest>& request)
    {
        if (request->IsNetworkError() || request->IsHttpError())
        {
            Platform::Log::Error(request->Error());
            return TriggerUploadError();
        }
        auto reply = Backend::Instance().FinalizeFileUpload(m_entityKey, m_fileName);
        std::function<void(const Platform::BackendReply<Platform::BackendFileList>&)> then =
            [this](const Platform::BackendReply<Platform::BackendFileList>& done) { OnFinalised(done); };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then)) TriggerUploadError();
    }

    void PlayfabFileUploader::OnFinalised(const Platform::BackendReply<Platform::BackendFileList>& reply)
    {
        if (!reply.IsError()) return TriggerUploadSuccess();
        if (reply.Error().code == k_filePending) return AbortAndReschedule();
        Platform::Log::Error(reply.Error().message);
        TriggerUploadError();
    }

    void PlayfabFileUploader::AbortAndReschedule()
    {
        auto reply = Backend::Instance().AbortFileUploads(m_entityKey, m_fileName);
        std::function<void(const Platform::BackendReply<Platform::BackendEmpty>&)> then =
            [this](const Platform::BackendReply<Platform::BackendEmpty>& done) {
                if (done.IsError())
                {
                    Platform::Log::Error(done.Error().message);
                    return TriggerUploadError();
                }
                // The upload is no longer running: the delay must count down
                // again, and the listeners wait for the rescheduled one.
                m_uploading = false;
                m_busy = false;
                ScheduleUpload();
            };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then)) TriggerUploadError();
    }

    void PlayfabFileUploader::TriggerUploadSuccess()
    {
        m_uploading = false;
        m_busy = false;
        auto listeners = OnUploadSuccess.TakeAll();
        for (auto& listener : listeners) listener();
    }

    void PlayfabFileUploader::TriggerUploadError()
    {
        m_uploading = false;
        m_busy = false;
        auto listeners = OnUploadError.TakeAll();
        for (auto& listener : listeners) listener();
    }
}
