/*
 * Runs queued GET requests as coroutines that wait for the transfer and then answer through
 * callbacks. A request enters m_queuedRequests through Enqueue, is taken off by ServiceUpdate and
 * passes through ProcessRequest to RetrieveData, which keeps the transfer in m_activeRequests
 * until it ends. That map entry is the routine's right to answer: cancelling removes it, and the
 * routine then ends silently. A blocking request sets m_blocked, which stops ServiceUpdate from
 * starting anything until ReleaseBlock runs.
 */
#include "framework/remote/WebRequestService.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/HttpRequest.h"

namespace CoreFramework
{
    int32_t WebRequestService::s_currentRequestID = 0;

    // Reserving only avoids rehashing for the first 30 transfers; it is not a limit on how many
    // may be active.
    WebRequestService::WebRequestService() { m_activeRequests.reserve(k_capacity); }

    WebRequestService::~WebRequestService()
    {
        *m_alive = false;
        for (auto& [id, request] : m_activeRequests) request->Abort();
    }

    int32_t WebRequestService::GetNewRequestID() { return s_currentRequestID++; }

    void WebRequestService::ResetRequestIDs() { s_currentRequestID = 0; }

    int32_t WebRequestService::RequestText(const std::string& url, TextCallback callback, ErrorCallback errorCallback)
    {
        return RequestText(url, std::string(), std::move(callback), std::move(errorCallback));
    }

    int32_t WebRequestService::RequestText(const std::string& url, const std::string& checksum, TextCallback callback,
                                           ErrorCallback errorCallback)
    {
        return Enqueue(url, checksum, std::move(callback), nullptr, std::move(errorCallback));
    }

    int32_t WebRequestService::RequestData(const std::string& url, DataCallback callback, ErrorCallback errorCallback)
    {
        return RequestData(url, std::string(), std::move(callback), std::move(errorCallback));
    }

    int32_t WebRequestService::RequestData(const std::string& url, const std::string& checksum, DataCallback callback,
                                           ErrorCallback errorCallback)
    {
        return Enqueue(url, checksum, nullptr, std::move(callback), std::move(errorCallback));
    }

    // The public overloads fill either the text or the data callback and pass null for the other,
    // which later selects the form of the answer.
    int32_t WebRequestService::Enqueue(const std::string& url, const std::string& checksum, TextCallback text,
                                       DataCallback data, ErrorCallback error)
    {
        auto request = std::make_shared<QueuedRequestData>();
        request->m_id = GetNewRequestID();
        request->m_url = url;
        request->m_checksum = checksum;
        request->m_callbackText = std::move(text);
        request->m_callbackData = std::move(data);
        request->m_callbackError = std::move(error);
        m_queuedRequests.push_back(request);
        return request->m_id;
    }

    // Takes effect because ProcessRequest reads the flag when the request starts. A request
    // waiting for its second attempt is back in the queue and can be marked as well.
    void WebRequestService::SetBlockingRequest(int32_t requestID)
    {
        for (auto& request : m_queuedRequests)
        {
            if (request->m_id == requestID)
            {
                request->m_blocking = true;
                return;
            }
        }
    }

    void WebRequestService::CancelRequest(int32_t requestID)
    {
        auto found = m_activeRequests.find(requestID);
        if (found == m_activeRequests.end()) return;
        // This copy keeps the transfer alive after the map entry is erased, so that it can still
        // be aborted.
        std::shared_ptr<Platform::HttpRequest> request = found->second;
        m_activeRequests.erase(found);
        request->Abort();
        // A cancelled blocking request never reaches the closures that would
        // release the block, so the queue would stay held for ever.
        if (requestID == m_blockingRequestID) ReleaseBlock();
    }

    void WebRequestService::ServiceUpdate()
    {
        if (m_blocked || m_queuedRequests.empty()) return;
        Request head = m_queuedRequests.front();
        // Only the head's timer runs, and the requests behind it wait too. With 0.5 s and frames
        // of 0.2 s it goes 0.3, 0.1, -0.1, and the request starts on the fourth update.
        if (head->m_timer > 0)
        {
            head->m_timer -= Platform::Time::DeltaTime();
            return;
        }
        m_queuedRequests.pop_front();
        ProcessRequest(head);
    }

    void WebRequestService::OnUnregister()
    {
        *m_alive = false;
        for (auto& [id, request] : m_activeRequests) request->Abort();
        m_activeRequests.clear();
        m_queuedRequests.clear();
    }

    void WebRequestService::ProcessRequest(const Request& request)
    {
        // ServiceUpdate gets here only while nothing blocks, so writing false cannot lift another
        // request's block. The id -1 stands for no blocking request, as the counter starts at 0
        // and goes up.
        m_blocked = request->m_blocking;
        m_blockingRequestID = request->m_blocking ? request->m_id : -1;
        if (!GlobalDirector::ExecuteRoutine(RetrieveData(request)))
        {
            // Without the global director nothing would ever pick the result up.
            Platform::Log::Error("Web request to " + request->m_url + " could not start");
            OnRequestFailed(*request);
        }
    }

    Platform::Routine WebRequestService::RetrieveData(Request request)
    {
        // Taken before the wait, because the service may be gone when the routine resumes and no
        // member may be touched until this has been checked.
        std::weak_ptr<bool> alive = m_alive;
        const int32_t id = request->m_id;
        // The count outlives a single run of this routine: it is 1 on the first start and 2 on the
        // retry, which keeps the same id.
        int32_t& attempts = m_requestAttempts[id];
        ++attempts;

        std::shared_ptr<Platform::HttpRequest> http = Platform::HttpRequest::Get(request->m_url);
        http->SetTimeOut(k_timeOutSeconds);
        m_activeRequests[id] = http;
        http->Send();

        std::function<bool()> finished = [http] { return http->IsDone(); };
        Platform::WaitUntil untilFinished(finished);
        co_await untilFinished;

        if (alive.expired() || !*alive.lock()) co_return;
        auto active = m_activeRequests.find(id);
        // Comparing the transfer as well as the id matters because a retry uses the same id with a
        // new HttpRequest.
        if (active == m_activeRequests.end() || active->second != http) co_return; // cancelled

        // This comes before the test for transfer errors, so a request with a checksum is also
        // retried after a failed transfer if the body does not match.
        if (!request->m_checksum.empty())
        {
            std::string checksum = FileSystem::CalculateChecksum(http->Body());
            if (checksum != request->m_checksum)
            {
                // With a limit of 2, the first mismatch (1 < 2) queues a retry and the second (2 <
                // 2 is false) reports failure.
                if (m_requestAttempts[id] < k_attemptsLimit)
                {
                    CancelRequest(id);
                    // The block must be off during the pause, since a blocked ServiceUpdate
                    // returns before it counts the retry timer down. ProcessRequest sets it again
                    // on the second start.
                    if (request->m_blocking) ReleaseBlock();
                    request->m_timer = k_retryTime;
                    m_queuedRequests.push_front(request);
                }
                else
                {
                    m_requestAttempts.erase(id);
                    m_activeRequests.erase(id);
                    OnRequestFailed(*request);
                }
                co_return;
            }
        }

        // Both entries go before any callback runs, so a callback that asks IsActive already sees
        // the request as finished.
        m_requestAttempts.erase(id);
        m_activeRequests.erase(id);
        if (http->IsNetworkError() || http->IsHttpError())
        {
            // No network is the player's everyday; a server answering with an
            // error status is a fault of the server or of what names the address.
            const std::string message = "Web request to " + request->m_url + " failed: " + http->Error();
            if (http->IsHttpError()) Platform::Log::Error(message);
            else Platform::Log::Warning(message);
            OnRequestFailed(*request);
        }
        else
        {
            OnRequestSucceeded(*request, *http);
        }
    }

    void WebRequestService::ReleaseBlock()
    {
        m_blocked = false;
        m_blockingRequestID = -1;
    }

    void WebRequestService::OnRequestSucceeded(const QueuedRequestData& request, const Platform::HttpRequest& response)
    {
        if (request.m_blocking) ReleaseBlock();
        if (request.m_callbackText) request.m_callbackText(response.Text());
        if (request.m_callbackData) request.m_callbackData(response.Body());
    }

    void WebRequestService::OnRequestFailed(const QueuedRequestData& request)
    {
        // Transfers that were already running when a blocking request started may end during the
        // block; not being marked, they leave it in place.
        if (request.m_blocking) ReleaseBlock();
        if (request.m_callbackError) request.m_callbackError();
    }
}
