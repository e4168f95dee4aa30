#pragma once

#include "framework/core/Service.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform
{
    class HttpRequest;
}

namespace CoreFramework
{
    // The framework's only HTTP client: GET requests queued and started at
    // most one per frame, each answered once through its callbacks (the body
    // as text or as bytes on success, the failure callback otherwise). A
    // request may carry the MD5 digest its body must have; a body that
    // differs is fetched once more after k_retryTime seconds of scaled time.
    // A blocking request holds back every other start while it runs.
    //
    // Main thread only: the transfers run on the platform's HTTP worker and
    // the transfer routine (on the global director) picks their results up on
    // the main thread.
    class WebRequestService : public Service
    {
    public:
        PLATFORM_TYPE(WebRequestService, "CoreFramework.WebRequestService")

        using Bytes = std::vector<uint8_t>;
        using TextCallback = std::function<void(const std::string&)>;
        using DataCallback = std::function<void(const Bytes&)>;
        using ErrorCallback = std::function<void()>;

        static constexpr int32_t k_capacity = 30;
        static constexpr int32_t k_attemptsLimit = 2;
        static constexpr int32_t k_timeOutSeconds = 30;
        static constexpr float k_retryTime = 0.5f;

        // One request waiting to start (or back at the head for its second attempt).
        struct QueuedRequestData
        {
            int32_t m_id = -1;
            std::string m_url;
            std::string m_checksum;
            float m_timer = 0;
            bool m_blocking = false;
            TextCallback m_callbackText;
            DataCallback m_callbackData;
            ErrorCallback m_callbackError;
        };

        WebRequestService();
        ~WebRequestService() override;

        // Queue a GET and answer its id; nothing is sent in this call. Every
        // callback may be empty. An empty checksum means the body is not checked.
        int32_t RequestText(const std::string& url, TextCallback callback, ErrorCallback errorCallback);
        int32_t RequestText(const std::string& url, const std::string& checksum, TextCallback callback, ErrorCallback errorCallback);
        int32_t RequestData(const std::string& url, DataCallback callback, ErrorCallback errorCallback);
        int32_t RequestData(const std::string& url, const std::string& checksum, DataCallback callback, ErrorCallback errorCallback);

        // Marks the first queued request with that id as blocking; a request
        // that has already started is not affected.
        void SetBlockingRequest(int32_t requestID);
        // A request in flight is aborted and none of its callbacks will run;
        // when it was blocking, the block is released. A request still queued
        // is not affected and will run.
        void CancelRequest(int32_t requestID);

        void ServiceUpdate() override;
        void OnUnregister() override;

        // The next request id: 0, 1, 2, ... for the whole run, never reused.
        static int32_t GetNewRequestID();
        // A new run's ids start at 0 again (tests).
        static void ResetRequestIDs();

        // --- state, for tests and diagnostics ---
        size_t QueuedCount() const { return m_queuedRequests.size(); }
        size_t ActiveCount() const { return m_activeRequests.size(); }
        bool IsBlocked() const { return m_blocked; }
        bool IsActive(int32_t requestID) const { return m_activeRequests.count(requestID) != 0; }

    private:
        using Request = std::shared_ptr<QueuedRequestData>;

        int32_t Enqueue(const std::string& url, const std::string& checksum, TextCallback text, DataCallback data,
                        ErrorCallback error);
        void ProcessRequest(const Request& request);
        Platform::Routine RetrieveData(Request request);
        void OnRequestSucceeded(const QueuedRequestData& request, const Platform::HttpRequest& response);
        void OnRequestFailed(const QueuedRequestData& request);
        void ReleaseBlock();

        static int32_t s_currentRequestID;

        std::unordered_map<int32_t, std::shared_ptr<Platform::HttpRequest>> m_activeRequests;
        std::unordered_map<int32_t, int32_t> m_requestAttempts;
        std::list<Request> m_queuedRequests;
        // The blocking request in flight, so that cancelling it can release the block.
        int32_t m_blockingRequestID = -1;
        bool m_blocked = false;
        // Lets routines and callbacks still pending tell that the service is gone.
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    };
}
