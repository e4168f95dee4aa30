#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Platform
{
    // One HTTP transfer (GET, PUT of bytes, POST of a body) run by a worker thread.
    //
    // A request is made, optionally configured, then sent; it shows when it has
    // finished through IsDone(), which the main thread polls (a routine waits
    // for it with `WaitUntil`). Nothing here calls back: the request never
    // touches game state from the worker thread. Once IsDone() is true every
    // result below is fixed; before that the results read as empty.
    //
    // Only https URLs are fetched, or http to a loopback address (127.0.0.0/8,
    // ::1, localhost) for tests and the program's own local servers. Any other
    // URL finishes inside Send() with a network error saying why. Certificate
    // checks are always on. Redirects are followed to https addresses only.
    //
    // A worker keeps the request alive while it runs, so the caller may drop
    // its reference at any time; Abort() ends it early.
    class HttpRequest : public std::enable_shared_from_this<HttpRequest>
    {
    public:
        enum class Method { Get, Put, Post };
        using Bytes = std::vector<uint8_t>;

        static constexpr double k_defaultTimeOutSeconds = 30.0;

        static std::shared_ptr<HttpRequest> Get(std::string url);
        // A PUT of the bytes to an upload address.
        static std::shared_ptr<HttpRequest> Put(std::string url, Bytes body, std::string contentType = "application/octet-stream");
        // A POST of the body (a back-end call's JSON).
        static std::shared_ptr<HttpRequest> Post(std::string url, std::string body, std::string contentType = "application/json");

        HttpRequest(const HttpRequest&) = delete;
        HttpRequest& operator=(const HttpRequest&) = delete;
        ~HttpRequest();

        // --- before Send ---
        // The whole transfer's time limit, connection included; at most this
        // many seconds pass before it ends with a network error. Values of 0
        // or below mean the default.
        void SetTimeOut(double seconds);
        double TimeOut() const { return m_timeOutSeconds; }
        // An extra request header; a second call with the same name adds another line.
        void SetHeader(const std::string& name, const std::string& value);

        // Starts the transfer on the worker. A second call does nothing.
        void Send();
        // Ends the transfer: it is done at once, as a network error "Request
        // aborted", and whatever the worker receives afterwards is dropped.
        // Aborting a finished request changes nothing.
        void Abort();

        const std::string& Url() const { return m_url; }
        Method GetMethod() const { return m_method; }
        bool IsSent() const { return m_sent; }

        // --- results (fixed once done) ---
        bool IsDone() const { return m_done.load(std::memory_order_acquire); }
        // The transfer failed below HTTP: refused URL, no connection, TLS
        // failure, time-out, abort.
        bool IsNetworkError() const;
        // The server answered with a status of 400 or above.
        bool IsHttpError() const;
        bool IsTimedOut() const;
        bool IsAborted() const;
        // The HTTP status, 0 when no answer came.
        long ResponseCode() const;
        // Why the request failed ("HTTP/1.1 404 Not Found", "Request timeout",
        // "Request aborted", the transport's message); empty on success.
        std::string Error() const;
        // The response body as received (also for HTTP errors).
        const Bytes& Body() const;
        // The body as UTF-8 text: a leading byte-order mark is dropped and
        // ill-formed sequences become U+FFFD.
        std::string Text() const;

        // Blocks the calling thread until the request is done or the seconds
        // have passed; answers IsDone(). For tests and tools only: the game
        // waits with a routine and never blocks its main thread.
        bool Wait(double seconds) const;

        // --- test settings ---
        // Every request sent from now on uses this time-out in place of its
        // own (so tests need not wait 30 s); 0 restores the requests' own.
        static void SetTimeOutOverride(double seconds);
        static double TimeOutOverride();
        // Requests sent and not yet done.
        static size_t InFlightCount();
        // Whether Send would fetch the URL: https, or http to a loopback address.
        static bool IsAllowedUrl(const std::string& url);
        // How many connections the transfers hold to one server at most (6,
        // as a browser); a tool that stands for many devices asks for more.
        static void SetMaxConnectionsPerServer(long connections);

    private:
        HttpRequest(Method method, std::string url);
        friend class HttpWorker;

        struct Outcome
        {
            bool networkError = false;
            bool timedOut = false;
            bool aborted = false;
            long responseCode = 0;
            std::string error;
            Bytes body;
        };
        static Outcome Failure(std::string error, bool aborted = false);
        // Settles the request once; later calls are ignored.
        void Finish(Outcome outcome);

        const Method m_method;
        const std::string m_url;
        Bytes m_uploadBody;
        std::string m_contentType;
        std::vector<std::pair<std::string, std::string>> m_headers;
        double m_timeOutSeconds = k_defaultTimeOutSeconds;
        bool m_sent = false;
        bool m_counted = false; // handed to the worker, so counted in flight

        mutable std::mutex m_mutex;
        mutable std::condition_variable m_doneSignal;
        std::atomic<bool> m_done{false};
        Outcome m_outcome;
        void* m_transfer = nullptr; // the worker's handle while in flight
    };
}
