/*
 * Serves the back-end's rules over HTTP: JSON calls, file uploads and downloads, and static
 * content. Each request that needs the store takes one pooled connection, builds a short-lived
 * BackendRules on it and runs its work in a single transaction, whose outcome becomes the HTTP
 * answer. Calls go from HandleCall through Dispatch, which reads the arguments, picks the rule and
 * wraps what it returns. Start listens first, then fixes the public address, prepares the store
 * and sets `ready`; until then the handlers answer that the server is starting. The request
 * threads share the connection pool, which a mutex guards, and settings that stay unchanged while
 * requests are served.
 */
#include "platform/backend/BackendServer.h"

#include "platform/backend/BackendWire.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/HttpServer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform
{
    namespace
    {
        // Content below this folder has the content address filled in before it is sent; other
        // content goes out as it is stored.
        constexpr const char* k_manifestsFolder = "Manifests/";
        // Prepare waits 100 ms longer after each failed try, so five failures take 100 + 200 + 300
        // + 400 + 500 = 1500 ms of waiting before it gives up.
        constexpr int k_schemaAttempts = 5;

        // Returned as a refusal and not thrown, so the transaction around Dispatch ends normally.
        BackendError InvalidArguments(const std::string& call)
        {
            return BackendError{BackendErrorCode::k_invalidParams, "The arguments of " + call + " are missing or of the wrong kind"};
        }

        // The body must already be JSON text; it is sent as given.
        HttpServer::Response Json(int status, std::string body)
        {
            HttpServer::Response response;
            response.status = status;
            response.contentType = "application/json";
            response.body = std::move(body);
            // Answers name sessions and players: no cache keeps them.
            response.headers.emplace_back("Cache-Control", "no-store");
            return response;
        }

        // The body is an object with the one field "error"; the status follows from the error
        // through BackendWire::StatusOf.
        HttpServer::Response ErrorResponse(const BackendError& error)
        {
            BackendWire::Writer out;
            out.Add("error", error);
            return Json(BackendWire::StatusOf(error), out.Text());
        }

        // Replaces from left to right in one pass. `what` must not be empty: an empty text is
        // found at every position, and the loop would not end.
        std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
        {
            size_t at = 0;
            while ((at = text.find(what, at)) != std::string::npos)
            {
                text.replace(at, what.size(), with);
                // Continues behind the inserted text, so a replacement that contains `what` is not
                // replaced again: "a" to "aa" in "aba" gives "aabaa".
                at += with.size();
            }
            return text;
        }

        bool EqualsIgnoringCase(std::string_view a, std::string_view b)
        {
            // The sizes are compared first because std::equal reads as many characters of b as a
            // has.
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
        }

        // The bearer token of the request; empty without one.
        std::string BearerToken(const HttpServer::Request& request)
        {
            for (const auto& [name, value] : request.headers)
            {
                if (!EqualsIgnoringCase(name, "Authorization")) continue;
                constexpr std::string_view k_scheme = "Bearer ";
                // The scheme matches in any case, and at least one character must follow it:
                // "bearer abc" gives "abc", while "Bearer " alone gives no token. An Authorization
                // header of another scheme is passed over and the search goes on.
                if (value.size() > k_scheme.size() && EqualsIgnoringCase(std::string_view(value).substr(0, k_scheme.size()), k_scheme))
                    return value.substr(k_scheme.size());
            }
            return {};
        }

        // Puts a value under "result", the field that successful calls answer with; a login adds
        // its session fields beside it.
        template <class T>
        std::string Result(const T& value)
        {
            BackendWire::Writer out;
            out.Add("result", value);
            return out.Text();
        }

        std::string EmptyResult()
        {
            BackendWire::Writer out;
            out.AddEmpty("result");
            return out.Text();
        }

        // The answer's text from a rule's outcome.
        template <class T>
        BackendOutcome<std::string> Answered(BackendOutcome<T> outcome)
        {
            // A refusal passes through unchanged, so HandleCall can still choose the status from
            // its code.
            if (BackendError* error = std::get_if<BackendError>(&outcome)) return *error;
            // Decided at compile time: for BackendEmpty the other branch is discarded, so Result
            // is not instantiated for a type that carries no value.
            if constexpr (std::is_same_v<T, BackendEmpty>) return EmptyResult();
            else return Result(std::get<T>(outcome));
        }
    }

    // What the HTTP handlers work on. They hold a plain pointer to it, so it must outlive the
    // running HTTP server.
    struct BackendServer::Impl
    {
        explicit Impl(Options given) : options(std::move(given)) {}

        Options options;
        HttpServer http;
        // Written once before `ready`; requests read it only after.
        std::string publicUrl;
        // Start stores true with release order after the public address, the tables and the seeds
        // are done; a handler that loads true with acquire order therefore sees all of that
        // finished.
        std::atomic<bool> ready{false};

        // The store's connections, each used by one request at a time.
        std::mutex poolMutex;
        // Signalled when a connection comes back and when a failed connect gives up its place;
        // both can let a waiting Take go on.
        std::condition_variable poolFree;
        std::vector<std::unique_ptr<BackendStore>> idle;
        // Counts the idle connections, the lent ones and those still being opened. It must not
        // exceed maxConnections.
        size_t connections = 0;
        // Set by Start before the HTTP server runs, so the request threads can read it without a
        // race.
        size_t maxConnections = 1;

        // Holds one connection for a scope and hands it back on every way out, early returns
        // included. It can be neither copied nor moved; Take can still return one because the
        // returned object is built directly in the caller's variable.
        class Lease
        {
        public:
            Lease(Impl& impl, std::unique_ptr<BackendStore> store) : m_impl(impl), m_store(std::move(store)) {}
            ~Lease()
            {
                // An empty lease returns nothing: Take has already given its place back when the
                // connect failed.
                if (m_store) m_impl.Return(std::move(m_store));
            }
            Lease(const Lease&) = delete;
            Lease& operator=(const Lease&) = delete;
            BackendStore* operator->() const { return m_store.get(); }
            BackendStore& operator*() const { return *m_store; }
            explicit operator bool() const { return m_store != nullptr; }

        private:
            Impl& m_impl;
            std::unique_ptr<BackendStore> m_store;
        };

        // Gives an idle connection if there is one, else opens a new one while the limit allows,
        // else blocks until a place is free. The lease is empty when connecting fails, so callers
        // must test it. A thread must not take a second lease while it holds one: with a limit of
        // 1 it would wait for itself.
        Lease Take()
        {
            std::unique_lock lock(poolMutex);
            while (idle.empty() && connections >= maxConnections) poolFree.wait(lock);
            if (!idle.empty())
            {
                // The connection returned last is lent first.
                std::unique_ptr<BackendStore> store = std::move(idle.back());
                idle.pop_back();
                return Lease(*this, std::move(store));
            }
            // The place is claimed before the lock is released, so threads that connect at the
            // same time cannot go over the limit together.
            ++connections;
            // Connecting can be slow; without the lock held, other requests can take and return
            // connections meanwhile.
            lock.unlock();
            std::string error;
            std::unique_ptr<BackendStore> store = BackendStore::Connect(options.storeUrl, error);
            if (!store)
            {
                Log::Error("BackendServer: " + error);
                // Gives the claimed place back and wakes one waiter, which may then try to connect
                // itself. Without this, each failure would shrink the pool for good.
                std::lock_guard relock(poolMutex);
                --connections;
                poolFree.notify_one();
            }
            return Lease(*this, std::move(store));
        }

        void Return(std::unique_ptr<BackendStore> store)
        {
            std::lock_guard lock(poolMutex);
            idle.push_back(std::move(store));
            poolFree.notify_one();
        }

        // Reads publicUrl, so it is called only after Start has set it: by the handlers once
        // `ready` is true, and by Prepare.
        BackendRules::Options RulesOptions() const
        {
            BackendRules::Options rules;
            rules.titleId = options.titleId;
            rules.maxFileBytes = options.maxFileBytes;
            rules.maxDailyCurrencyGain = options.maxDailyCurrencyGain;
            // The address is copied into the function, which then depends on nothing in this
            // object.
            rules.baseUrl = [url = publicUrl] { return url; };
            return rules;
        }

        // The clock from the options, when given, replaces the system's time for sessions, codes
        // and the server time call alike.
        DateTime Now() const { return options.clock ? options.clock() : Time::SystemUtcNow(); }

        // One call's answer, as the caller the session names (none: no valid session).
        BackendOutcome<std::string> Dispatch(BackendRules& rules, const std::string& name, const BackendWire::Reader& in, const BackendSession* caller,
                                             DateTime now)
        {
            namespace Wire = BackendWire;
            // Answered before any rule is asked, so it works without a session.
            if (name == Wire::k_getServerTime) return Result(now);
            if (name == Wire::k_getTitleData || name == Wire::k_getPublisherData)
            {
                // Without "keys" the list stays empty and goes to the rules like that; "keys" of
                // the wrong kind is refused, not taken as absent.
                std::vector<std::string> keys;
                if (in.Has("keys"))
                {
                    std::optional<std::vector<std::string>> given = in.Texts("keys");
                    if (!given) return InvalidArguments(name);
                    keys = std::move(*given);
                }
                return Result(name == Wire::k_getTitleData ? rules.TitleData(keys) : rules.PublisherData(keys));
            }
            if (name == Wire::k_login)
            {
                std::optional<BackendLoginRequest> request = in.LoginRequest("request");
                if (!request) return InvalidArguments(name);
                BackendOutcome<BackendRules::LoginAnswer> login = rules.Login(*request, now);
                if (BackendError* error = std::get_if<BackendError>(&login)) return *error;
                const BackendRules::LoginAnswer& answer = std::get<BackendRules::LoginAnswer>(login);
                // One value goes both into the stored session and into the answer, so client and
                // server agree on when the session ends.
                const DateTime expires = now + options.sessionLifetime;
                std::string token = rules.OpenSession(answer.session, now, expires);
                // A login without a stored session would be of no use to the client, so the whole
                // call fails.
                if (token.empty()) return BackendError{BackendErrorCode::k_serviceUnavailable, "The session could not be stored"};
                Wire::Writer out;
                out.Add("result", answer.result).Add("session", token).Add("expires", expires);
                return out.Text();
            }
            if (name == Wire::k_link || name == Wire::k_unlink)
            {
                std::optional<std::string> credentialName = in.Text("credential");
                // A missing name and an unknown one both end as no credential and get the same
                // refusal.
                std::optional<BackendCredential> credential = credentialName ? Wire::CredentialNamed(*credentialName) : std::nullopt;
                if (!credential) return InvalidArguments(name);
                // Unlinking needs no id, so it is answered before "id" is demanded.
                if (name == Wire::k_unlink) return Answered(rules.Unlink(caller, *credential));
                std::optional<std::string> id = in.Text("id");
                if (!id) return InvalidArguments(name);
                // An absent "force" counts as false.
                return Answered(rules.Link(caller, *credential, *id, in.Boolean("force").value_or(false), now));
            }
            if (name == Wire::k_updateTitleDisplayName)
            {
                std::optional<std::string> displayName = in.Text("name");
                if (!displayName) return InvalidArguments(name);
                return Answered(rules.UpdateTitleDisplayName(caller, *displayName));
            }
            if (name == Wire::k_updateAvatarUrl)
            {
                std::optional<std::string> url = in.Text("url");
                if (!url) return InvalidArguments(name);
                return Answered(rules.UpdateAvatarUrl(caller, *url));
            }
            if (name == Wire::k_getFiles || name == Wire::k_getProfilePolicy || name == Wire::k_setProfilePolicy)
            {
                std::optional<BackendEntityKey> entity = in.Entity("entity");
                if (!entity) return InvalidArguments(name);
                if (name == Wire::k_getFiles) return Answered(rules.GetFiles(caller, *entity));
                if (name == Wire::k_getProfilePolicy) return Answered(rules.GetProfilePolicy(caller, *entity));
                // Read only for setting a policy; the two reading calls have already returned.
                std::optional<std::vector<BackendPolicyStatement>> statements = in.PolicyStatements("statements");
                if (!statements) return InvalidArguments(name);
                return Answered(rules.SetProfilePolicy(caller, *entity, *statements));
            }
            if (name == Wire::k_initiateFileUpload || name == Wire::k_finalizeFileUpload || name == Wire::k_abortFileUploads)
            {
                std::optional<BackendEntityKey> entity = in.Entity("entity");
                std::optional<std::string> fileName = in.Text("fileName");
                if (!entity || !fileName) return InvalidArguments(name);
                if (name == Wire::k_initiateFileUpload) return Answered(rules.InitiateFileUpload(caller, *entity, *fileName, now));
                if (name == Wire::k_finalizeFileUpload) return Answered(rules.FinalizeFileUpload(caller, *entity, *fileName, now));
                return Answered(rules.AbortFileUploads(caller, *entity, *fileName));
            }
            if (name == Wire::k_executeFunction)
            {
                std::optional<std::string> function = in.Text("name");
                // An absent argument is allowed and one of the wrong kind is refused, which is why
                // Has is asked first.
                std::optional<std::string> argument = in.Has("argument") ? in.Text("argument") : std::optional<std::string>("");
                if (!function || !argument) return InvalidArguments(name);
                // The event is recorded unless the call says otherwise.
                return Answered(rules.ExecuteFunction(caller, *function, *argument, in.Boolean("recordEvent").value_or(true), now));
            }
            if (name == Wire::k_updatePlayerStatistics)
            {
                std::optional<std::vector<BackendStatistic>> statistics = in.Statistics("statistics");
                if (!statistics) return InvalidArguments(name);
                return Answered(rules.UpdatePlayerStatistics(caller, *statistics, now));
            }
            if (name == Wire::k_getLeaderboard)
            {
                std::optional<BackendLeaderboardRequest> request = in.LeaderboardRequest("request");
                if (!request) return InvalidArguments(name);
                return Answered(rules.GetLeaderboard(caller, *request));
            }
            if (name == Wire::k_getFriendsList) return Answered(rules.GetFriendsList(caller));
            if (name == Wire::k_takePushes)
            {
                // This check must stay here: TakePushes takes a null owner to mean that no
                // ownership is checked, so passing on a missing caller would hand out any device's
                // pushes.
                if (!caller) return BackendError{BackendErrorCode::k_notAuthenticated, "Not logged in"};
                std::optional<std::string> token = in.Text("token");
                if (!token) return InvalidArguments(name);
                return Result(rules.TakePushes(*token, caller));
            }
            // HandleCall turns this code into a 404.
            return BackendError{BackendErrorCode::k_unknown, "No back-end call named " + name};
        }

        // Checks the body before it takes a connection, so a malformed call neither waits for the
        // pool nor occupies it. A refusal by a rule comes back as an outcome, with the transaction
        // committed.
        HttpServer::Response HandleCall(const HttpServer::Request& request)
        {
            if (!ready.load(std::memory_order_acquire)) return ErrorResponse({BackendErrorCode::k_serviceUnavailable, "The server is starting"});
            BackendWire::Reader in(request.body);
            if (!in.IsObject()) return ErrorResponse({BackendErrorCode::k_invalidParams, "A call's body is a JSON object of valid UTF-8"});
            Lease store = Take();
            if (!store) return ErrorResponse({BackendErrorCode::k_serviceUnavailable, "The back-end's store is unavailable"});
            BackendRules rules(*store, RulesOptions());
            const std::string token = BearerToken(request);
            // Read once, outside the transaction: a rerun after a conflict then works with the
            // same time, as do the session check and the rule within one call.
            const DateTime now = Now();
            // This function can run several times when transactions conflict, so it keeps its
            // state local. The session is looked up in the same transaction as the call it
            // permits.
            BackendOutcome<std::string> outcome = rules.InTransaction<std::string>([&]() -> BackendOutcome<std::string> {
                std::optional<BackendSession> session;
                // An unknown or expired token leaves no session; the call still goes on, and the
                // rule decides whether it needs a caller.
                if (!token.empty()) session = rules.SessionOf(token, now);
                return Dispatch(rules, request.relative, in, session ? &*session : nullptr, now);
            });
            if (BackendError* error = std::get_if<BackendError>(&outcome))
            {
                // Keeps the usual error body but sets the status to 404.
                if (error->code == BackendErrorCode::k_unknown) return Json(404, ErrorResponse(*error).body);
                return ErrorResponse(*error);
            }
            return Json(200, std::move(std::get<std::string>(outcome)));
        }

        // Answers in plain text, unlike the calls. The rule reports an HTTP status and not an
        // error, so the transaction's function hands it out through `status`.
        HttpServer::Response ReceiveUpload(const HttpServer::Request& request)
        {
            if (!ready.load(std::memory_order_acquire)) return HttpServer::Response::Text("the server is starting", 503);
            Lease store = Take();
            if (!store) return HttpServer::Response::Text("the back-end's store is unavailable", 503);
            BackendRules rules(*store, RulesOptions());
            int status = 503;
            BackendOutcome<BackendEmpty> stored = rules.InTransaction<BackendEmpty>([&]() -> BackendOutcome<BackendEmpty> {
                status = rules.ReceiveUpload(request.relative, request.body);
                return BackendEmpty{};
            });
            // The rule may have reported 200 before the transaction failed; the upload was then
            // not kept, and the client must not be told that it was.
            if (std::holds_alternative<BackendError>(stored)) status = 503;
            switch (status)
            {
            case 200: return HttpServer::Response::Status(200);
            case 404: return HttpServer::Response::Text("no such upload", 404);
            case 413: return HttpServer::Response::Text("file too large", 413);
            default: return HttpServer::Response::Text("the back-end's store is unavailable", 503);
            }
        }

        HttpServer::Response ServeDownload(const HttpServer::Request& request)
        {
            if (!ready.load(std::memory_order_acquire)) return HttpServer::Response::Text("the server is starting", 503);
            Lease store = Take();
            if (!store) return HttpServer::Response::Text("the back-end's store is unavailable", 503);
            BackendRules rules(*store, RulesOptions());
            std::optional<std::string> content;
            BackendOutcome<BackendEmpty> read = rules.InTransaction<BackendEmpty>([&]() -> BackendOutcome<BackendEmpty> {
                // Assigned anew on each run, so a rerun leaves nothing of an earlier try behind.
                content = rules.Download(request.relative);
                return BackendEmpty{};
            });
            // A failed read is told apart from an unknown file, so a client does not take a store
            // failure for a missing file.
            if (std::holds_alternative<BackendError>(read)) return HttpServer::Response::Text("the back-end's store is unavailable", 503);
            if (!content) return HttpServer::Response::Text("no such file", 404);
            HttpServer::Response response;
            response.body = std::move(*content);
            response.headers.emplace_back("Cache-Control", "no-store");
            return response;
        }

        // Reads from the content folder and takes no connection, so it does not compete with calls
        // for the pool.
        HttpServer::Response ServeContent(const HttpServer::Request& request) const
        {
            if (!ready.load(std::memory_order_acquire)) return HttpServer::Response::Text("the server is starting", 503);
            HttpServer::Response response = HttpServer::ServeFile(options.contentFolder, request.relative);
            // rfind with position 0 tests for a prefix: "Manifests/a.json" matches,
            // "x/Manifests/a.json" does not. In a match, "{ContentURL}/a.bin" becomes the public
            // address followed by "/Content/a.bin".
            if (response.status == 200 && request.relative.rfind(k_manifestsFolder, 0) == 0)
                response.body = ReplaceAll(std::move(response.body), BackendRules::k_contentUrlPlaceholder, publicUrl + BackendRules::k_contentPath);
            return response;
        }

        // The schema and the seed data, on a first connection.
        bool Prepare(std::string& error)
        {
            // Held until the function returns. The handlers do not touch the pool before `ready`,
            // so this is the first connection, and it returns to the pool for the requests.
            Lease store = Take();
            if (!store)
            {
                error = "cannot open the store (the log says why)";
                return false;
            }
            // Servers starting together on one database make its tables at
            // the same moment; the one that comes second finds them made.
            bool made = false;
            for (int attempt = 1; attempt <= k_schemaAttempts && !made; ++attempt)
            {
                made = BackendRules::CreateSchema(*store);
                if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
            }
            if (!made)
            {
                error = "cannot make the back-end's tables in the store";
                return false;
            }
            BackendRules rules(*store, RulesOptions());
            // Runs at each start, after the tables exist. It reports no result, so a seed that
            // cannot be read does not keep the server from starting.
            rules.LoadSeeds(options.titleDataResource, options.publisherDataResource);
            return true;
        }
    };

    // Only registers the routes; nothing listens and no store is opened before Start.
    BackendServer::BackendServer(Options options) : m_impl(std::make_unique<Impl>(std::move(options)))
    {
        Impl* impl = m_impl.get();
        impl->http.Post(BackendWire::k_callPath, [impl](const HttpServer::Request& request) { return impl->HandleCall(request); },
                        BackendWire::k_maxCallBytes);
        // The HTTP layer gets the same size limit that RulesOptions passes to the rules.
        impl->http.Put(BackendRules::k_uploadPath, [impl](const HttpServer::Request& request) { return impl->ReceiveUpload(request); },
                       impl->options.maxFileBytes);
        impl->http.Get(BackendRules::k_downloadPath, [impl](const HttpServer::Request& request) { return impl->ServeDownload(request); });
        impl->http.Get(std::string(BackendRules::k_contentPath) + "/", [impl](const HttpServer::Request& request) { return impl->ServeContent(request); });
    }

    // Stops serving before the Impl that the handlers point to is destroyed.
    BackendServer::~BackendServer() { Stop(); }

    // Returns true at once when already running, without looking at the address or port given. On
    // failure it returns false with the reason in `error`, and the server is not left listening.
    bool BackendServer::Start(const std::string& address, int port, std::string& error)
    {
        if (IsRunning()) return true;
        if (!BackendStore::IsStoreUrl(m_impl->options.storeUrl))
        {
            error = "not a store address: sqlite:PATH or postgresql://...";
            return false;
        }
        // hardware_concurrency may return 0 when the count is unknown; the floor of 8 covers that.
        // Four hardware threads give 8, and six give 12.
        const int threads = m_impl->options.threads > 0 ? m_impl->options.threads
                                                         : std::max(8, 2 * static_cast<int>(std::thread::hardware_concurrency()));
        // One SQLite connection is as fast as several: its writers take turns anyway.
        m_impl->maxConnections = m_impl->options.storeUrl.starts_with("sqlite:") ? 1 : static_cast<size_t>(threads);
        m_impl->http.SetThreadCount(threads);
        // Listening comes before the store is prepared because BaseUrl, the fallback for the
        // public address, is read from the running server. Requests that arrive in between get a
        // 503.
        if (!m_impl->http.Start(address, port))
        {
            error = "cannot listen on " + address + ":" + std::to_string(port);
            return false;
        }
        std::string url = m_impl->options.publicUrl.empty() ? m_impl->http.BaseUrl() : m_impl->options.publicUrl;
        while (!url.empty() && url.back() == '/') url.pop_back();
        // Stored without closing slashes, since the paths added to it begin with one.
        m_impl->publicUrl = url;
        if (!m_impl->Prepare(error))
        {
            // Closes the listener again and drops the connection that Prepare may have put into
            // the pool.
            Stop();
            return false;
        }
        m_impl->ready.store(true, std::memory_order_release);
        return true;
    }

    // Stops the HTTP server first, then empties the pool and sets its count to 0, so a later Start
    // opens new connections. No lease may still be out at that point: one returned afterwards
    // would enter `idle` without being counted.
    void BackendServer::Stop()
    {
        m_impl->http.Stop();
        m_impl->ready.store(false);
        std::lock_guard lock(m_impl->poolMutex);
        m_impl->idle.clear();
        m_impl->connections = 0;
    }

    bool BackendServer::IsRunning() const { return m_impl->http.IsRunning(); }
    int BackendServer::Port() const { return m_impl->http.Port(); }
    // The address of the listener itself; PublicUrl can differ from it when the options name
    // another one.
    std::string BackendServer::Url() const { return m_impl->http.BaseUrl(); }
    // Empty until a Start has got as far as listening; Stop does not clear it.
    std::string BackendServer::PublicUrl() const { return m_impl->publicUrl; }
}
