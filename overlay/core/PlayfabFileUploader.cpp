/*
 * Sends one JSON object to the back-end as a file, in a chain of asynchronous steps in which each
 * completion callback starts the next step. RequestUpload stores the data pointer and schedules;
 * Update counts the delay down, copies the data and waits until the copy may go; UploadData,
 * OnInitiated, SendContent, OnContentSent and OnFinalised carry it through. The chain has to end
 * in TriggerUploadSuccess, TriggerUploadError or AbortAndReschedule, because these clear m_busy
 * and no scheduled upload starts while it is set. m_queried stands for a scheduled upload, m_busy
 * for an initiated one, m_uploading for one past a successful initiate.
 */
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

    // The name and the key are read again at the initiate, the finalise and the abort, so they
    // have to stay the same while an upload runs.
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
        // Only the pointer is kept, so the latest request decides which object is copied, also for
        // requests that joined earlier.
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

    // A delay that still runs is left alone: with 12 seconds to go, another call keeps the 12.
    // m_uploadTimer starts at k_firstUploadDelay, so the first call of a run finds it positive and
    // does not set it.
    void PlayfabFileUploader::ScheduleUpload()
    {
        m_queried = true;
        // The first upload of a run keeps its short delay also when it meets
        // a pending one (1350) and is scheduled again.
        if (m_uploadTimer <= 0) m_uploadTimer = m_uploadedOnce || m_busy ? k_uploadTimeDelay : k_firstUploadDelay;
    }

    void PlayfabFileUploader::Update()
    {
        if (m_uploading || !m_queried) return;
        if (m_uploadTimer > 0)
        {
            // With a delay of 1.0 and frames of 0.4 seconds the timer goes 0.6, 0.2, -0.2, and the
            // third call goes on to the copy in the same frame.
            m_uploadTimer -= Platform::Time::DeltaTime();
            if (m_uploadTimer > 0) return;
        }
        // The delay of a follow-up request may run out while the initiate of the previous upload
        // is still unanswered; its start is held here until that upload ends.
        if (m_busy) return;
        if (!m_snapshot && !TakeData()) return;
        // The back-end gets only what a restart would upload again.
        if (m_written && !m_written()) return;
        UploadData();
    }

    // The hook and the copy run in one call with nothing in between, so the state the owner saves
    // and the snapshot that is uploaded agree. On false nothing has been stored, and Update tries
    // again at its next call.
    bool PlayfabFileUploader::TakeData()
    {
        if (!m_dataToUpload) return false;
        WrittenTest written;
        if (m_dataTaken)
        {
            std::optional<WrittenTest> test = m_dataTaken();
            if (!test) return false;
            written = std::move(*test);
        }
        m_snapshot = std::make_shared<CoreFramework::Json::JsonValue>(*m_dataToUpload);
        m_written = std::move(written);
        return true;
    }

    void PlayfabFileUploader::UploadData()
    {
        // A direct call, without Update before it, has no snapshot yet; the copy is then made
        // here, and neither the hook nor the disk test is asked.
        if (!m_snapshot && m_dataToUpload) m_snapshot = std::make_shared<CoreFramework::Json::JsonValue>(*m_dataToUpload);
        m_written = nullptr;
        // Cleared at the start and not at the end, so that a request made during the upload sets
        // it again and gets an upload of its own.
        m_queried = false;
        m_busy = true;
        auto reply = Backend::Instance().InitiateFileUpload(m_entityKey, m_fileName);
        std::function<void(const Platform::BackendReply<Platform::BackendUploadTicket>&)> then =
            [this](const Platform::BackendReply<Platform::BackendUploadTicket>& done) { OnInitiated(done); };
        // When WhenDone answers false the upload is ended as failed; otherwise m_busy would stay
        // set and block the uploads after it.
        if (!PlayFabExtension::WhenDone(reply, m_alive, then)) TriggerUploadError();
    }

    void PlayfabFileUploader::OnInitiated(const Platform::BackendReply<Platform::BackendUploadTicket>& reply)
    {
        if (reply.IsError())
        {
            if (reply.Error().code == k_filePending) return AbortAndReschedule();
            Platform::Log::Warning(reply.Error().message);
            return TriggerUploadError();
        }
        if (reply.Result().uploadUrl.empty())
        {
            Platform::Log::Warning("No upload address for " + m_fileName);
            return TriggerUploadError();
        }
        if (!m_snapshot)
        {
            Platform::Log::Error("Nothing to upload as " + m_fileName);
            return TriggerUploadError();
        }
        // From here until the upload ends Update returns at its first line, so the delay of a
        // follow-up request stands still.
        m_uploading = true;
        // The copy taken when the upload started goes; its text is made on
        // the thread pool, which a record of a megabyte would otherwise keep
        // the frame waiting for.
        auto text = PlayFabExtension::RunInBackground<Platform::HttpRequest::Bytes>([data = m_snapshot] {
            std::string json = CoreFramework::Json::JsonWrapper::Serialize(*data);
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
        // The callback holds a share of the request, which keeps it alive until the callback has
        // been released.
        std::function<void(const Platform::HttpRequest&)> then = [this, request](const Platform::HttpRequest&) { OnContentSent(request); };
        if (!PlayFabExtension::WhenDone(request, m_alive, then)) TriggerUploadError();
    }

    void PlayfabFileUploader::OnContentSent(const std::shared_ptr<Platform::HttpRequest>& request)
    {
        // The upload is finalised only after the PUT went through; a failed PUT ends here and
        // leaves the operation initiated on the back-end.
        if (request->IsNetworkError() || request->IsHttpError())
        {
            Platform::Log::Warning(request->Error());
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
        Platform::Log::Warning(reply.Error().message);
        TriggerUploadError();
    }

    void PlayfabFileUploader::AbortAndReschedule()
    {
        auto reply = Backend::Instance().AbortFileUploads(m_entityKey, m_fileName);
        std::function<void(const Platform::BackendReply<Platform::BackendEmpty>&)> then =
            [this](const Platform::BackendReply<Platform::BackendEmpty>& done) {
                if (done.IsError())
                {
                    Platform::Log::Warning(done.Error().message);
                    return TriggerUploadError();
                }
                // The upload is no longer running: the delay must count down
                // again, the listeners wait for the rescheduled one, and the
                // data is copied again when it starts.
                m_uploading = false;
                m_busy = false;
                m_snapshot.reset();
                ScheduleUpload();
            };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then)) TriggerUploadError();
    }

    // Neither m_queried nor m_uploadTimer is touched, so an upload scheduled meanwhile survives
    // the end of this one.
    void PlayfabFileUploader::EndUpload()
    {
        m_uploading = false;
        m_busy = false;
        m_uploadedOnce = true;
        m_snapshot.reset();
        m_written = nullptr;
    }

    void PlayfabFileUploader::TriggerUploadSuccess()
    {
        // The state is reset before the listeners run, so one that calls RequestUpload finds
        // m_uploading false and has its callbacks registered for the next upload.
        EndUpload();
        auto listeners = OnUploadSuccess.TakeAll();
        for (auto& listener : listeners) listener();
    }

    void PlayfabFileUploader::TriggerUploadError()
    {
        EndUpload();
        auto listeners = OnUploadError.TakeAll();
        for (auto& listener : listeners) listener();
    }
}
