/*
 * Runs HTTP transfers on one background thread that drives a curl multi handle. Send checks the
 * URL and queues the request under a lock; the worker starts it, collects the response in a
 * Transfer and hands the result to Finish. Finish also takes aborts and refusals from the calling
 * thread: the first result wins, is published by setting m_done last, and does not change
 * afterwards. Headers and time limit must be set before Send, as the worker reads them without a
 * lock. Results read as empty, zero or false until the request is done.
 */
#include "platform/net/HttpRequest.h"

#include "platform/core/Log.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <unordered_map>

namespace Platform
{
    namespace
    {
        // A hostile or broken server must not fill the memory.
        constexpr size_t k_maxBodyBytes = 256u * 1024u * 1024u;

        // 0 means no override. Start reads it when a transfer begins, so a change does not reach
        // running ones.
        std::atomic<double> s_timeOutOverride{0.0};
        // Raised in Send once the URL is accepted, lowered in Finish.
        std::atomic<size_t> s_inFlight{0};

        // Body returns a reference, so before the request is done it needs an empty object that
        // outlives the call.
        const HttpRequest::Bytes& EmptyBytes()
        {
            static const HttpRequest::Bytes empty;
            return empty;
        }

        // Changes ASCII letters alone, so the result does not depend on the locale.
        std::string Lower(std::string text)
        {
            for (char& c : text)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            return text;
        }

        // Decides from the text, without a name lookup: a name other than localhost is refused
        // even if it would resolve to this machine.
        bool IsLoopbackHost(std::string host)
        {
            host = Lower(std::move(host));
            if (host == "localhost") return true;
            // curl gives IPv6 hosts in brackets, which inet_pton does not take.
            if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
            in_addr v4{};
            // In host order the first of the four numbers is the top byte, so the whole 127 block
            // counts as loopback.
            if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
            in6_addr v6{};
            if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return std::memcmp(&v6, &in6addr_loopback, sizeof(v6)) == 0;
            return false;
        }

        // `error` is filled exactly when `allowed` is false.
        struct UrlCheck
        {
            bool allowed = false;
            bool loopbackHttp = false;
            std::string error;
        };

        UrlCheck CheckUrl(const std::string& url)
        {
            UrlCheck check;
            CURLU* handle = curl_url();
            if (!handle)
            {
                check.error = "Could not parse URL";
                return check;
            }
            // Both start as null because the chain below may stop early, and curl_free takes null;
            // one clean-up then serves every outcome.
            char* scheme = nullptr;
            char* host = nullptr;
            // Without flags curl demands a scheme, so a bare host name is refused as malformed and
            // no default is guessed.
            if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
                curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
                curl_url_get(handle, CURLUPART_HOST, &host, 0) != CURLUE_OK)
            {
                check.error = "Malformed URL: " + url;
            }
            else
            {
                std::string schemeText = Lower(scheme);
                if (schemeText == "https")
                {
                    check.allowed = true;
                }
                else if (schemeText == "http" && IsLoopbackHost(host))
                {
                    check.allowed = true;
                    // Start turns the proxy off for this case; https to a loopback host is treated
                    // like any other https.
                    check.loopbackHttp = true;
                }
                else
                {
                    check.error = "Refused " + url + ": only https, or http to a loopback address, is allowed";
                }
            }
            curl_free(scheme);
            curl_free(host);
            curl_url_cleanup(handle);
            return check;
        }

        // Ill-formed UTF-8 becomes U+FFFD, one per maximal bad subsequence's first byte.
        std::string SanitisedUtf8(const uint8_t* data, size_t size)
        {
            std::string out;
            out.reserve(size);
            size_t i = 0;
            if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) i = 3;
            static const char k_replacement[] = "\xEF\xBF\xBD";
            while (i < size)
            {
                uint8_t c = data[i];
                if (c < 0x80)
                {
                    out += static_cast<char>(c);
                    ++i;
                    continue;
                }
                size_t length = 0;
                // Limits for the second byte alone, which some lead bytes narrow: E0 and F0 raise
                // the lower one against overlong forms, ED lowers the upper one against
                // surrogates, and F4 against values past U+10FFFF.
                uint8_t low = 0x80, high = 0xBF;
                if (c >= 0xC2 && c <= 0xDF) length = 2;
                else if (c >= 0xE0 && c <= 0xEF)
                {
                    length = 3;
                    if (c == 0xE0) low = 0xA0;
                    if (c == 0xED) high = 0x9F;
                }
                else if (c >= 0xF0 && c <= 0xF4)
                {
                    length = 4;
                    if (c == 0xF0) low = 0x90;
                    if (c == 0xF4) high = 0x8F;
                }
                // Stray continuation bytes, C0, C1 and F5 upwards can start no sequence.
                if (length == 0)
                {
                    out += k_replacement;
                    ++i;
                    continue;
                }
                // Counts the bytes that fit so far, the lead included. For E2 82 41 it stops at 2,
                // since 41 is below 80: one U+FFFD stands for E2 82, and 41 is then read afresh as
                // the letter A.
                size_t good = 1;
                while (good < length && i + good < size)
                {
                    uint8_t next = data[i + good];
                    uint8_t lo = good == 1 ? low : 0x80, hi = good == 1 ? high : 0xBF;
                    if (next < lo || next > hi) break;
                    ++good;
                }
                if (good == length) out.append(reinterpret_cast<const char*>(data + i), length);
                else out += k_replacement;
                i += good;
            }
            return out;
        }
    }

    // The one thread that runs every transfer through a curl multi handle.
    class HttpWorker
    {
    public:
        static HttpWorker& Instance()
        {
            static HttpWorker worker;
            return worker;
        }

        // The shared pointer keeps the request alive while it is queued or running, even if the
        // caller drops its own.
        void Submit(std::shared_ptr<HttpRequest> request, bool loopbackHttp)
        {
            {
                std::lock_guard lock(m_mutex);
                m_incoming.push_back({std::move(request), loopbackHttp});
            }
            // Ends the worker's wait at once. curl remembers a wake-up that comes before the wait,
            // so none is lost between the worker's look at the queue and its poll.
            curl_multi_wakeup(m_multi);
        }

        void Wake() { curl_multi_wakeup(m_multi); }

        // The worker thread uses the multi handle, and curl allows other threads no more than the
        // wake-up, so the number is stored for Run to apply.
        void SetMaxConnectionsPerServer(long connections)
        {
            std::lock_guard lock(m_mutex);
            m_maxConnections = connections;
            m_maxConnectionsChanged = true;
            curl_multi_wakeup(m_multi);
        }

    private:
        struct Pending
        {
            std::shared_ptr<HttpRequest> request;
            bool loopbackHttp;
        };

        // curl holds raw pointers to this and to its error buffer while the transfer runs, so it
        // lives on the heap and must be freed after the easy handle.
        struct Transfer
        {
            std::shared_ptr<HttpRequest> request;
            CURL* easy = nullptr;
            curl_slist* headers = nullptr;
            HttpRequest::Bytes body;
            size_t uploadOffset = 0;
            bool tooLarge = false;
            std::string statusLine;
            char errorBuffer[CURL_ERROR_SIZE] = {};
        };

        HttpWorker()
        {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            m_multi = curl_multi_init();
            // Like a browser: a few connections per server, reused; further
            // transfers wait for one. A small local server has only a few
            // threads, each held by its connection.
            curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, m_maxConnections);
            // Started last, because Run uses m_multi straight away.
            m_thread = std::thread([this] { Run(); });
        }

        ~HttpWorker()
        {
            {
                std::lock_guard lock(m_mutex);
                m_stopping = true;
            }
            curl_multi_wakeup(m_multi);
            // The thread must be gone before the multi handle it uses is cleaned up.
            if (m_thread.joinable()) m_thread.join();
            curl_multi_cleanup(m_multi);
        }

        static size_t OnBody(char* data, size_t size, size_t count, void* user)
        {
            auto* transfer = static_cast<Transfer*>(user);
            size_t bytes = size * count;
            // Returning fewer bytes than offered makes curl fail the transfer with a write error;
            // the flag lets Complete give the real reason.
            if (transfer->body.size() + bytes > k_maxBodyBytes)
            {
                transfer->tooLarge = true;
                return 0;
            }
            transfer->body.insert(transfer->body.end(), data, data + bytes);
            return bytes;
        }

        static size_t OnHeader(char* data, size_t size, size_t count, void* user)
        {
            auto* transfer = static_cast<Transfer*>(user);
            size_t bytes = size * count;
            // curl does not end the data with a null, so the length has to come along.
            std::string_view line(data, bytes);
            if (line.substr(0, 5) == "HTTP/")
            {
                while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
                // Trimmed because Complete may use it as the error text: "HTTP/2 404 " becomes
                // "HTTP/2 404".
                transfer->statusLine = std::string(line);
                // A new response (after a redirect or a 100 Continue) starts over.
                transfer->body.clear();
            }
            return bytes;
        }

        // Hands over the next piece: with 100 bytes to send and room for 64, successive calls
        // return 64, 36 and then 0, which tells curl that the body has ended.
        static size_t OnUpload(char* buffer, size_t size, size_t count, void* user)
        {
            auto* transfer = static_cast<Transfer*>(user);
            const HttpRequest::Bytes& source = transfer->request->m_uploadBody;
            size_t room = size * count;
            size_t left = source.size() - transfer->uploadOffset;
            size_t bytes = std::min(room, left);
            std::memcpy(buffer, source.data() + transfer->uploadOffset, bytes);
            transfer->uploadOffset += bytes;
            return bytes;
        }

        void Start(Pending pending)
        {
            auto transfer = std::make_unique<Transfer>();
            transfer->request = std::move(pending.request);
            HttpRequest& request = *transfer->request;
            if (request.IsDone()) return; // aborted before the worker saw it
            CURL* easy = curl_easy_init();
            if (!easy)
            {
                request.Finish(HttpRequest::Failure("Could not create a transfer"));
                return;
            }
            transfer->easy = easy;
            curl_easy_setopt(easy, CURLOPT_URL, request.m_url.c_str());
            curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
#if LIBCURL_VERSION_NUM >= 0x075500
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            // CheckUrl sees the first URL alone; this holds the redirects after it to https, even
            // those to a loopback host.
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
#else
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTPS));
#endif
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
            // Loopback traffic goes straight to the local server, never through a proxy.
            if (pending.loopbackHttp) curl_easy_setopt(easy, CURLOPT_PROXY, "");

            double seconds = s_timeOutOverride.load();
            if (seconds <= 0) seconds = request.m_timeOutSeconds;
            // The override goes before the request's own limit. The result is at least 1, since
            // curl takes 0 as no limit and 0.0004 seconds would round down to it.
            long milliseconds = std::max(1L, static_cast<long>(seconds * 1000.0));
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds);

            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpWorker::OnBody);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
            curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpWorker::OnHeader);
            curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());

            // curl copies each string into the list but does not copy the list itself, which
            // therefore stays in the Transfer until the easy handle is gone.
            for (const auto& [name, value] : request.m_headers)
                transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
            if (request.m_method == HttpRequest::Method::Put)
            {
                curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
                curl_easy_setopt(easy, CURLOPT_READFUNCTION, &HttpWorker::OnUpload);
                curl_easy_setopt(easy, CURLOPT_READDATA, transfer.get());
                // A body sent on a kept connection that the server is closing
                // fails ("Broken pipe") and is not sent again, as a GET's
                // request would be: an upload always takes a new connection.
                curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
                curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.m_uploadBody.size()));
                transfer->headers = curl_slist_append(transfer->headers, ("Content-Type: " + request.m_contentType).c_str());
                // No 100-continue round trip: the servers we talk to take the body at once.
                transfer->headers = curl_slist_append(transfer->headers, "Expect:");
            }
            else if (request.m_method == HttpRequest::Method::Post)
            {
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.m_uploadBody.size()));
                // curl does not copy the body: it reads from m_uploadBody, which the Transfer's
                // shared pointer keeps alive. The size is given because the body may hold zero
                // bytes.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.m_uploadBody.empty() ? "" : reinterpret_cast<const char*>(request.m_uploadBody.data()));
                // A call is not sent twice on its own (a kept connection the
                // server is closing would fail it half-sent): always a new connection.
                curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
                // A redirect must not turn the POST into a GET that runs nothing.
                curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
                transfer->headers = curl_slist_append(transfer->headers, ("Content-Type: " + request.m_contentType).c_str());
                transfer->headers = curl_slist_append(transfer->headers, "Expect:");
            }
            if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

            curl_multi_add_handle(m_multi, easy);
            // Moving the unique_ptr into the map leaves the Transfer at its address, so the
            // pointers given to curl stay valid.
            m_transfers.emplace(easy, std::move(transfer));
        }

        // The order matters: take the easy handle off the multi handle, close it, then free the
        // headers and the Transfer it points to.
        void Remove(CURL* easy)
        {
            auto it = m_transfers.find(easy);
            if (it == m_transfers.end()) return;
            curl_multi_remove_handle(m_multi, easy);
            curl_easy_cleanup(easy);
            curl_slist_free_all(it->second->headers);
            m_transfers.erase(it);
        }

        void Complete(CURL* easy, CURLcode code)
        {
            auto it = m_transfers.find(easy);
            if (it == m_transfers.end()) return;
            Transfer& transfer = *it->second;
            HttpRequest::Outcome outcome;
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            outcome.responseCode = status;
            if (code == CURLE_OK)
            {
                // An answer of 400 or more is a finished transfer, not a network error; its text
                // is the status line, such as "HTTP/1.1 404 Not Found".
                if (status >= 400) outcome.error = transfer.statusLine.empty() ? "HTTP " + std::to_string(status) : transfer.statusLine;
            }
            else
            {
                outcome.networkError = true;
                if (code == CURLE_OPERATION_TIMEDOUT)
                {
                    outcome.timedOut = true;
                    outcome.error = "Request timeout";
                }
                else if (transfer.tooLarge)
                {
                    outcome.error = "Response too large";
                }
                else
                {
                    outcome.error = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code);
                }
            }
            // Whatever arrived is passed on, also after a failure.
            outcome.body = std::move(transfer.body);
            // Has to come before Remove, which destroys `transfer`. If an abort came first, Finish
            // drops this outcome.
            transfer.request->Finish(std::move(outcome));
            Remove(easy);
        }

        void Run()
        {
            while (true)
            {
                std::vector<Pending> incoming;
                {
                    std::lock_guard lock(m_mutex);
                    if (m_stopping) break;
                    // Taken over in one swap, so the lock is not held while transfers start.
                    incoming.swap(m_incoming);
                    if (m_maxConnectionsChanged) curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, m_maxConnections);
                    m_maxConnectionsChanged = false;
                }
                for (Pending& pending : incoming) Start(std::move(pending));

                // Aborted requests are already done: drop their transfers.
                std::vector<CURL*> aborted;
                // Collected first, since Remove erases from the map being walked.
                for (auto& [easy, transfer] : m_transfers)
                    if (transfer->request->IsDone()) aborted.push_back(easy);
                for (CURL* easy : aborted) Remove(easy);

                int running = 0;
                curl_multi_perform(m_multi, &running);
                int queued = 0;
                // The message does not outlive the removal of its handle in Complete, so its
                // fields are passed by value.
                while (CURLMsg* message = curl_multi_info_read(m_multi, &queued))
                    if (message->msg == CURLMSG_DONE) Complete(message->easy_handle, message->data.result);

                // Returns early on socket activity or a wake-up; one second is the longest it
                // sleeps.
                curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
            }
            // On shutdown the transfers still running end as aborted, which releases threads
            // waiting for them.
            for (auto& [easy, transfer] : m_transfers)
            {
                curl_multi_remove_handle(m_multi, easy);
                curl_easy_cleanup(easy);
                curl_slist_free_all(transfer->headers);
                transfer->request->Finish(HttpRequest::Failure("Request aborted", true));
            }
            m_transfers.clear();
        }

        std::mutex m_mutex;
        std::vector<Pending> m_incoming;
        bool m_stopping = false;
        long m_maxConnections = 6;
        bool m_maxConnectionsChanged = false;
        CURLM* m_multi = nullptr;
        // Touched by the worker thread alone, hence without the lock.
        std::unordered_map<CURL*, std::unique_ptr<Transfer>> m_transfers;
        std::thread m_thread;
    };

    HttpRequest::HttpRequest(Method method, std::string url) : m_method(method), m_url(std::move(url)) {}
    HttpRequest::~HttpRequest() = default;

    // Made with a shared owner, which shared_from_this in Send needs.
    std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url)
    {
        return std::shared_ptr<HttpRequest>(new HttpRequest(Method::Get, std::move(url)));
    }

    std::shared_ptr<HttpRequest> HttpRequest::Put(std::string url, Bytes body, std::string contentType)
    {
        auto request = std::shared_ptr<HttpRequest>(new HttpRequest(Method::Put, std::move(url)));
        request->m_uploadBody = std::move(body);
        request->m_contentType = contentType.empty() ? "application/octet-stream" : std::move(contentType);
        return request;
    }

    std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string body, std::string contentType)
    {
        auto request = std::shared_ptr<HttpRequest>(new HttpRequest(Method::Post, std::move(url)));
        request->m_uploadBody.assign(body.begin(), body.end());
        request->m_contentType = contentType.empty() ? "application/json" : std::move(contentType);
        return request;
    }

    bool HttpRequest::IsAllowedUrl(const std::string& url) { return CheckUrl(url).allowed; }

    void HttpRequest::SetMaxConnectionsPerServer(long connections) { HttpWorker::Instance().SetMaxConnectionsPerServer(connections > 0 ? connections : 6); }

    void HttpRequest::SetTimeOut(double seconds)
    {
        if (m_sent) return;
        m_timeOutSeconds = seconds > 0 ? seconds : k_defaultTimeOutSeconds;
    }

    // Repeated names are kept as separate lines. A refused header is dropped, and the request can
    // still be sent.
    void HttpRequest::SetHeader(const std::string& name, const std::string& value)
    {
        if (m_sent) return;
        // A line break would let a value add headers of its own.
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
        {
            Log::Warning("HttpRequest: header " + name + " refused");
            return;
        }
        m_headers.emplace_back(name, value);
    }

    // Works once. A refused URL ends the request here, without the worker and without being
    // counted.
    void HttpRequest::Send()
    {
        if (m_sent) return;
        m_sent = true;
        UrlCheck check = CheckUrl(m_url);
        if (!check.allowed)
        {
            Finish(Failure(check.error));
            return;
        }
        // Set before Submit, since the worker may finish the request before Submit returns and has
        // to count it out.
        m_counted = true;
        s_inFlight.fetch_add(1);
        HttpWorker::Instance().Submit(shared_from_this(), check.loopbackHttp);
    }

    // The request is done as soon as this returns; the worker drops the transfer on its next
    // round, which Wake brings forward.
    void HttpRequest::Abort()
    {
        if (!m_sent || IsDone()) return;
        Finish(Failure("Request aborted", true));
        HttpWorker::Instance().Wake();
    }

    // Aborts and refused URLs are marked as network errors too.
    HttpRequest::Outcome HttpRequest::Failure(std::string error, bool aborted)
    {
        Outcome outcome;
        outcome.networkError = true;
        outcome.aborted = aborted;
        outcome.error = std::move(error);
        return outcome;
    }

    // The first caller wins, so an abort and a completion may race.
    void HttpRequest::Finish(Outcome outcome)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_done.load(std::memory_order_relaxed)) return;
            m_outcome = std::move(outcome);
            // Counted out before it shows as done, so a waiter never sees it in flight.
            if (m_counted) s_inFlight.fetch_sub(1);
            // Release order makes the whole outcome visible to a thread whose acquiring load sees
            // m_done set, so results can be read without the lock.
            m_done.store(true, std::memory_order_release);
        }
        m_doneSignal.notify_all();
    }

    bool HttpRequest::IsNetworkError() const { return IsDone() && m_outcome.networkError; }
    // Never true together with IsNetworkError: a connection lost in the middle of a 404 answer
    // counts as a network error.
    bool HttpRequest::IsHttpError() const { return IsDone() && !m_outcome.networkError && m_outcome.responseCode >= 400; }
    bool HttpRequest::IsTimedOut() const { return IsDone() && m_outcome.timedOut; }
    bool HttpRequest::IsAborted() const { return IsDone() && m_outcome.aborted; }
    long HttpRequest::ResponseCode() const { return IsDone() ? m_outcome.responseCode : 0; }
    std::string HttpRequest::Error() const { return IsDone() ? m_outcome.error : std::string(); }
    const HttpRequest::Bytes& HttpRequest::Body() const { return IsDone() ? m_outcome.body : EmptyBytes(); }

    std::string HttpRequest::Text() const
    {
        const Bytes& body = Body();
        return SanitisedUtf8(body.data(), body.size());
    }

    // False means the time ran out; the request itself goes on. The predicate covers spurious
    // wake-ups and a request that finished before the wait.
    bool HttpRequest::Wait(double seconds) const
    {
        std::unique_lock lock(m_mutex);
        m_doneSignal.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_done.load(); });
        return m_done.load();
    }

    void HttpRequest::SetTimeOutOverride(double seconds) { s_timeOutOverride.store(seconds > 0 ? seconds : 0); }
    double HttpRequest::TimeOutOverride() { return s_timeOutOverride.load(); }
    size_t HttpRequest::InFlightCount() { return s_inFlight.load(); }
}
