/*
 * Answers every back-end call inside the process, from a SQLite database and the shared
 * BackendRules. A public method hands Impl::Answer a function, which runs at once in a transaction
 * under the mutex; only the handing out of the reply is delayed. Before and after it come the
 * switches: injected errors, offline, lost replies and latency. An HTTP endpoint serves content,
 * uploads and downloads on threads of its own and shares the database and the mutex with the
 * calls. Open must come before the calls, and Close stops the endpoint before it takes the mutex.
 */
#include "platform/backend/LocalBackend.h"

#include "platform/backend/BackendRules.h"
#include "platform/backend/LocalBackendFunctions.h"
#include "platform/backend/SqliteBackendStore.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/HttpServer.h"

#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <variant>

namespace Platform
{
    namespace
    {
        // Names the row of the endpoint table that remembers the port from one start to the next.
        constexpr const char* k_keyContentPort = "ContentPort";
        // The content folder's manifests name the addresses of the files they list.
        constexpr const char* k_manifestsFolder = "Manifests/";
        // The endpoint's routes are counted and made to fail under these names, in the same maps
        // as the calls, so CallCount and InjectError work for them too.
        constexpr const char* k_uploadEndpointName = "FileUpload";
        constexpr const char* k_downloadEndpointName = "FileDownload";

        std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
        {
            // An empty text is found at every position, so the loop below would never end.
            if (what.empty()) return text;
            size_t at = 0;
            while ((at = text.find(what, at)) != std::string::npos)
            {
                text.replace(at, what.size(), with);
                // Goes on behind the inserted text, so a replacement that contains `what` is not
                // replaced again: "a" by "aa" turns "a" into "aa" and stops.
                at += with.size();
            }
            return text;
        }
    }

    // Everything the calls and the endpoint's threads share. Members are set up in the order of
    // their declaration: `options`, `db` and `endpoint` must stay above `rules`, which is built
    // from them.
    struct LocalBackend::Impl
    {
        explicit Impl(Options given) : options(std::move(given)), rules(db, RulesOptions()) {}

        BackendRules::Options RulesOptions()
        {
            BackendRules::Options rulesOptions;
            rulesOptions.titleId = options.titleId;
            rulesOptions.maxFileBytes = options.maxFileBytes;
            rulesOptions.maxDailyCurrencyGain = options.maxDailyCurrencyGain;
            // A function and not a text, because the address is known only once the endpoint runs
            // and changes when it moves to another port.
            rulesOptions.baseUrl = [this] { return endpoint.BaseUrl(); };
            return rulesOptions;
        }

        Options options;
        // Guards the database, the session and the switches. It is not recursive and is held while
        // a call is computed, so the functions given to Answer must not use public methods that
        // lock.
        mutable std::mutex mutex;
        SqliteBackendStore db;
        HttpServer endpoint;
        BackendRules rules;
        // Atomic because the content route and IsOffline read it without the mutex.
        std::atomic<bool> offline{false};
        double latency = 0;
        // Latencies by call name; an entry replaces the general latency and is not added to it.
        std::map<std::string, double> callLatency;
        TimeSpan serverTimeOffset;
        // Errors waiting by call name, the oldest first; each is used up by one call.
        std::map<std::string, std::deque<BackendError>> injected;
        // How many answers are still to be lost, by call name.
        std::map<std::string, int> lostReplies;
        // Counted by name since the last Open, including the calls that failed.
        std::map<std::string, int> calls;
        // The single session of the client side. The rules get it as the caller of each call, and
        // a null pointer when there is none.
        std::optional<BackendSession> session;

        std::string DatabaseFile() const
        {
            // An explicit file wins over a folder, and a given folder over the application's data
            // folder; the fixed file name is added only to a folder.
            if (!options.databaseFile.empty()) return options.databaseFile;
            std::string folder = options.folder.empty() ? Application::DataFolder() + "/LocalBackend" : options.folder;
            return (std::filesystem::path(folder) / k_databaseFileName).string();
        }

        DateTime ServerNow() const { return Time::UtcNow() + serverTimeOffset; }
        // Points into `session`, so it is good only while the mutex is held. The public methods
        // ask for it inside the function they give to Answer, where that is the case.
        const BackendSession* Caller() const { return session ? &*session : nullptr; }

        // --- switches ---

        // Counts the call and answers the error it must fail with, if any.
        // `detail` names the call more closely (a server function's call name)
        // and goes before `name`.
        std::optional<BackendError> Check(const std::string& name, const std::string& detail)
        {
            // Counted before anything can fail, so a call made offline counts as well. A call with
            // a detail counts under both names.
            ++calls[name];
            if (!detail.empty()) ++calls[detail];
            // The closer name goes first: an error injected for one server function is used before
            // one meant for all of them, and only one error is taken per call.
            for (const std::string* key : {&detail, &name})
            {
                if (key->empty()) continue;
                auto it = injected.find(*key);
                if (it != injected.end() && !it->second.empty())
                {
                    // Copied before the pop, which destroys the element.
                    BackendError error = it->second.front();
                    it->second.pop_front();
                    return error;
                }
            }
            // Comes after the injected errors, so one of those is used up even while offline.
            if (offline.load()) return BackendError{BackendErrorCode::k_connectionError, "Could not reach the back-end: offline"};
            if (!db.IsOpen()) return BackendError{BackendErrorCode::k_serviceUnavailable, "The local back-end is not open"};
            return std::nullopt;
        }

        bool TakeLostReply(const std::string& name, const std::string& detail)
        {
            // Answer asks this after the transaction, so the work of a call whose reply is lost
            // stays done. A call that Check refused uses up no loss.
            for (const std::string* key : {&detail, &name})
            {
                auto it = lostReplies.find(*key);
                if (!key->empty() && it != lostReplies.end() && it->second > 0)
                {
                    --it->second;
                    return true;
                }
            }
            return false;
        }

        double ReadyAt(const std::string& name, const std::string& detail) const
        {
            // The closest entry wins: with 2 seconds in general, 0.5 for the name and none for the
            // detail the result is 0.5. An entry of 0 also counts and makes that call immediate.
            double seconds = latency;
            if (auto it = callLatency.find(detail); !detail.empty() && it != callLatency.end()) seconds = it->second;
            else if (auto named = callLatency.find(name); named != callLatency.end()) seconds = named->second;
            return Time::RealtimeSinceStartup() + seconds;
        }

        // An injected endpoint failure as an HTTP status.
        std::optional<int> TakeEndpointError(const char* name)
        {
            auto it = injected.find(name);
            if (it == injected.end() || it->second.empty()) return std::nullopt;
            int code = it->second.front().code;
            it->second.pop_front();
            // A code that is an HTTP error is sent as it stands, so 413 stays 413; one outside 400
            // to 599 becomes 500.
            return code >= 400 && code <= 599 ? code : 500;
        }

        // Runs one call: the switches, then the rules in one transaction
        // (under the lock), then the reply, handed out after the latency.
        // `onDelivered` keeps on the client what only an answer that reaches
        // it brings (the session of a login).
        template <class T>
        std::shared_ptr<BackendReply<T>> Answer(const std::string& name, const std::string& detail, const std::function<BackendOutcome<T>()>& compute,
                                                const std::function<void()>& onDelivered = {})
        {
            auto reply = std::make_shared<BackendReply<T>>(name);
            // Held to the end, so calls and file routes run one after the other and each sees the
            // database and the session as the one before left them.
            std::lock_guard lock(mutex);
            // Counts from the start of the call, so the time the rules take is part of the latency
            // and not added to it.
            double readyAt = ReadyAt(name, detail);
            if (std::optional<BackendError> error = Check(name, detail))
            {
                reply->Fail(std::move(*error), readyAt);
                return reply;
            }
            BackendOutcome<T> outcome = rules.InTransaction<T>(compute);
            // Looked at before the outcome, so a lost reply also hides an error of the rules. The
            // client cannot tell whether the call took effect.
            if (TakeLostReply(name, detail))
                reply->Fail(BackendError{BackendErrorCode::k_connectionError, "The connection was lost before the answer came"}, readyAt);
            else if (BackendError* error = std::get_if<BackendError>(&outcome)) reply->Fail(std::move(*error), readyAt);
            else
            {
                // Runs now and not when the reply is handed out: after a login with latency the
                // session is already in place while the reply still waits.
                if (onDelivered) onDelivered();
                reply->Succeed(std::move(std::get<T>(outcome)), readyAt);
            }
            return reply;
        }

        // --- the endpoint's file routes (on the server's threads) ---

        HttpServer::Response ReceiveUpload(const HttpServer::Request& request)
        {
            // Taken on a server thread, so an upload waits for a call being computed and the other
            // way round.
            std::lock_guard lock(mutex);
            ++calls[k_uploadEndpointName];
            if (offline.load()) return HttpServer::Response::Text("offline", 503);
            if (std::optional<int> status = TakeEndpointError(k_uploadEndpointName)) return HttpServer::Response::Status(*status);
            if (!db.IsOpen()) return HttpServer::Response::Status(503);
            // Starts as busy, so if the transaction never gets to run the function below, the
            // sender is told so and not that the file was stored.
            int status = 503;
            BackendOutcome<BackendEmpty> stored = rules.InTransaction<BackendEmpty>([&]() -> BackendOutcome<BackendEmpty> {
                // The status leaves through the captured variable. Even a refusal returns
                // BackendEmpty, so to the transaction it is a normal end; a BackendError in
                // `stored` therefore means that the transaction itself failed.
                status = rules.ReceiveUpload(request.relative, request.body);
                return BackendEmpty{};
            });
            // A database held by another device of the same back-end answers
            // busy; the sender sees a server error and may send again.
            if (std::holds_alternative<BackendError>(stored) || status == 503) return HttpServer::Response::Text("the database is busy", 503);
            if (status == 413) return HttpServer::Response::Text("file too large", 413);
            if (status == 404) return HttpServer::Response::Text("no such upload", 404);
            // Every status not handled above goes out as 200, so a new kind of refusal in the
            // rules needs a line of its own here.
            return HttpServer::Response::Status(200);
        }

        HttpServer::Response ServeDownload(const HttpServer::Request& request)
        {
            std::lock_guard lock(mutex);
            ++calls[k_downloadEndpointName];
            if (offline.load()) return HttpServer::Response::Text("offline", 503);
            if (std::optional<int> status = TakeEndpointError(k_downloadEndpointName)) return HttpServer::Response::Status(*status);
            if (!db.IsOpen()) return HttpServer::Response::Status(503);
            std::optional<std::string> content = rules.Download(request.relative);
            // Only a missing file is a 404; an empty one is served with an empty body.
            if (!content) return HttpServer::Response::Text("no such file", 404);
            HttpServer::Response response;
            response.body = std::move(*content);
            return response;
        }

        // Starts the endpoint on the port it had at the last start, when that
        // is free: the addresses in manifests cached by an earlier run stay
        // valid, so their files are served from the cache instead of fetched again.
        bool StartEndpoint()
        {
            // Lets Open and the public StartEndpoint both call this; a running endpoint keeps its
            // port. The caller must hold the mutex, as the port is read from and written to the
            // database.
            if (endpoint.IsRunning()) return true;
            int remembered = 0;
            if (db.IsOpen())
            {
                BackendStore::Statement query(db, "SELECT value FROM endpoint WHERE key = ?1;");
                // Text that is no number gives 0, which counts as no port remembered.
                if (query.Text(1, k_keyContentPort).Next()) remembered = std::atoi(query.TextAt(0).c_str());
            }
            // Tried only when it can be a port at all; otherwise, or when that port fails, the
            // start without an argument below takes over.
            bool started = remembered > 0 && remembered < 65536 && endpoint.Start(remembered);
            if (!started && remembered > 0)
                Log::Info("LocalBackend: the content port " + std::to_string(remembered) + " of the last start is taken; the content moves to another");
            started = started || endpoint.Start();
            // Written only when the port changed. If 50001 was remembered but taken and the
            // endpoint came up on 50017, the row now says 50017 and the next start tries that one.
            if (started && db.IsOpen() && endpoint.Port() != remembered)
                BackendStore::Statement(db, "INSERT INTO endpoint (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value;")
                    .Text(1, k_keyContentPort)
                    .Text(2, std::to_string(endpoint.Port()))
                    .Run();
            return started;
        }
    };

    const std::vector<std::string>& LocalBackend::GlobalCurrencies()
    {
        static const std::vector<std::string> currencies = {"AP"};
        return currencies;
    }

    // The key under which a single server function is counted, delayed or made to fail, while
    // k_executeFunction alone stands for all of them. ExecuteFunction passes the same text as its
    // detail, so both must be built here.
    std::string LocalBackend::FunctionCallName(const std::string& functionName) { return std::string(BackendCallName::k_executeFunction) + "/" + functionName; }

    LocalBackend::LocalBackend() : LocalBackend(Options()) {}

    LocalBackend::LocalBackend(Options options) : m_impl(std::make_unique<Impl>(std::move(options)))
    {
        // Settled once, at construction; a later change of the environment variable has no effect
        // on this object.
        if (m_impl->options.contentFolder.empty()) m_impl->options.contentFolder = DefaultContentFolder();
        const std::string folder = m_impl->options.contentFolder;
        // The routes keep this pointer and a copy of the folder. They are registered only here,
        // and a restart of the endpoint does not register them again.
        Impl* impl = m_impl.get();
        m_impl->endpoint.Get(std::string(k_contentPath) + "/", [impl, folder](const HttpServer::Request& request) {
            // Unlike the upload and download routes this one does not take the mutex, so content
            // is served while a call is being computed.
            if (impl->offline.load()) return HttpServer::Response::Text("offline", 503);
            HttpServer::Response response = HttpServer::ServeFile(folder, request.relative);
            // True only when the path begins with the manifests folder; other files go out
            // unchanged. The address is filled in at each request, so it names the port in use
            // now, whatever the file on disk was made for.
            if (response.status == 200 && request.relative.rfind(k_manifestsFolder, 0) == 0)
                response.body = ReplaceAll(std::move(response.body), k_contentUrlPlaceholder, impl->rules.ContentUrl());
            return response;
        });
        m_impl->endpoint.Put(k_uploadPath, [impl](const HttpServer::Request& request) { return impl->ReceiveUpload(request); });
        m_impl->endpoint.Get(k_downloadPath, [impl](const HttpServer::Request& request) { return impl->ServeDownload(request); });
    }

    // Stops the endpoint's threads while the members their routes use still exist.
    LocalBackend::~LocalBackend() { Close(); }

    std::string LocalBackend::DefaultContentFolder()
    {
        const char* env = std::getenv("MURRO_CONTENT");
        // A variable that is set but empty counts as unset, and the folder fixed at build time is
        // used.
        return env && *env ? env : MURRO_CONTENT_DIR;
    }

    std::string LocalBackend::DatabaseFile() const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->DatabaseFile();
    }

    bool LocalBackend::Open()
    {
        // Before the lock, because Close takes the mutex itself. It also makes a second Open a
        // clean restart on the same file.
        Close();
        std::lock_guard lock(m_impl->mutex);
        std::string file = m_impl->DatabaseFile();
        std::error_code ec;
        // An error is not looked at here: without the folder, opening the database on the next
        // line fails and Open returns false.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        if (!m_impl->db.Open(file)) return false;
        if (!BackendRules::CreateSchema(m_impl->db))
        {
            Log::Error("LocalBackend: " + file + " is not a usable database");
            // Closed again, so that IsOpen is false and calls answer that the service is
            // unavailable, instead of running on a file without its tables.
            m_impl->db.Close();
            return false;
        }
        // Needs the tables, so it comes after the schema.
        m_impl->rules.LoadSeeds(m_impl->options.titleDataResource, m_impl->options.publisherDataResource);
        // Only the call counts and the session start anew. Latencies, the offline switch, the time
        // offset and waiting injected errors stay as they were set.
        m_impl->calls.clear();
        m_impl->session.reset();
        // A failed start is logged but does not fail Open: the calls work without the endpoint,
        // only the transfers of files do not.
        if (m_impl->options.startEndpoint && !m_impl->StartEndpoint())
            Log::Error("LocalBackend: the content endpoint could not start; downloads will fail");
        return true;
    }

    void LocalBackend::Close()
    {
        // The endpoint's handlers take the lock: stop them first.
        m_impl->endpoint.Stop();
        std::lock_guard lock(m_impl->mutex);
        m_impl->db.Close();
    }

    bool LocalBackend::IsOpen() const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->db.IsOpen();
    }

    std::shared_ptr<BackendReply<DateTime>> LocalBackend::GetServerTime()
    {
        // The clock is read when the call runs, under the mutex, and includes the offset set with
        // SetServerTimeOffset.
        return m_impl->Answer<DateTime>(BackendCallName::k_getServerTime, "", [&]() -> BackendOutcome<DateTime> { return m_impl->ServerNow(); });
    }

    std::shared_ptr<BackendReply<BackendData>> LocalBackend::GetTitleData(const std::vector<std::string>& keys)
    {
        // No caller is passed, so title data can be read before a login, and so can publisher data
        // below.
        return m_impl->Answer<BackendData>(BackendCallName::k_getTitleData, "", [&]() -> BackendOutcome<BackendData> { return m_impl->rules.TitleData(keys); });
    }

    std::shared_ptr<BackendReply<BackendData>> LocalBackend::GetPublisherData(const std::vector<std::string>& keys)
    {
        return m_impl->Answer<BackendData>(BackendCallName::k_getPublisherData, "",
                                           [&]() -> BackendOutcome<BackendData> { return m_impl->rules.PublisherData(keys); });
    }

    std::shared_ptr<BackendReply<BackendLoginResult>> LocalBackend::Login(const BackendLoginRequest& request)
    {
        // A login whose answer is lost leaves the client with the session it had.
        std::optional<BackendSession> established;
        const DateTime now = m_impl->ServerNow();
        return m_impl->Answer<BackendLoginResult>(
            std::string(BackendCallName::k_loginWith) + BackendCredentialName(request.credential), "",
            [&]() -> BackendOutcome<BackendLoginResult> {
                BackendOutcome<BackendRules::LoginAnswer> answer = m_impl->rules.Login(request, now);
                if (BackendError* error = std::get_if<BackendError>(&answer)) return *error;
                BackendRules::LoginAnswer& login = std::get<BackendRules::LoginAnswer>(answer);
                established = login.session;
                return std::move(login.result);
            },
            [&] { m_impl->session = established; });
    }

    bool LocalBackend::IsLoggedIn() const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->session.has_value();
    }

    void LocalBackend::Logout()
    {
        // Touches only the client's side: the database is not changed, and later calls reach the
        // rules without a caller.
        std::lock_guard lock(m_impl->mutex);
        m_impl->session.reset();
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::Link(BackendCredential credential, const std::string& id, bool force)
    {
        const DateTime now = m_impl->ServerNow();
        return m_impl->Answer<BackendEmpty>(std::string(BackendCallName::k_link) + BackendCredentialName(credential), "",
                                            [&] { return m_impl->rules.Link(m_impl->Caller(), credential, id, force, now); });
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::Unlink(BackendCredential credential)
    {
        return m_impl->Answer<BackendEmpty>(std::string(BackendCallName::k_unlink) + BackendCredentialName(credential), "",
                                            [&] { return m_impl->rules.Unlink(m_impl->Caller(), credential); });
    }

    std::shared_ptr<BackendReply<std::string>> LocalBackend::UpdateTitleDisplayName(const std::string& name)
    {
        return m_impl->Answer<std::string>(BackendCallName::k_updateTitleDisplayName, "",
                                           [&] { return m_impl->rules.UpdateTitleDisplayName(m_impl->Caller(), name); });
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::UpdateAvatarUrl(const std::string& url)
    {
        return m_impl->Answer<BackendEmpty>(BackendCallName::k_updateAvatarUrl, "", [&] { return m_impl->rules.UpdateAvatarUrl(m_impl->Caller(), url); });
    }

    std::shared_ptr<BackendReply<BackendFileList>> LocalBackend::GetFiles(const BackendEntityKey& entity)
    {
        return m_impl->Answer<BackendFileList>(BackendCallName::k_getFiles, "", [&] { return m_impl->rules.GetFiles(m_impl->Caller(), entity); });
    }

    std::shared_ptr<BackendReply<BackendUploadTicket>> LocalBackend::InitiateFileUpload(const BackendEntityKey& entity, const std::string& fileName)
    {
        const DateTime now = m_impl->ServerNow();
        // Opens an upload of three steps: the ticket comes from here, the content goes to the
        // endpoint's upload route, and FinalizeFileUpload ends it. The content itself never passes
        // through these calls.
        return m_impl->Answer<BackendUploadTicket>(BackendCallName::k_initiateFileUpload, "",
                                                   [&] { return m_impl->rules.InitiateFileUpload(m_impl->Caller(), entity, fileName, now); });
    }

    std::shared_ptr<BackendReply<BackendFileList>> LocalBackend::FinalizeFileUpload(const BackendEntityKey& entity, const std::string& fileName)
    {
        const DateTime now = m_impl->ServerNow();
        return m_impl->Answer<BackendFileList>(BackendCallName::k_finalizeFileUpload, "",
                                               [&] { return m_impl->rules.FinalizeFileUpload(m_impl->Caller(), entity, fileName, now); });
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::AbortFileUploads(const BackendEntityKey& entity, const std::string& fileName)
    {
        return m_impl->Answer<BackendEmpty>(BackendCallName::k_abortFileUploads, "",
                                            [&] { return m_impl->rules.AbortFileUploads(m_impl->Caller(), entity, fileName); });
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::SetProfilePolicy(const BackendEntityKey& entity,
                                                                              const std::vector<BackendPolicyStatement>& statements)
    {
        return m_impl->Answer<BackendEmpty>(BackendCallName::k_setProfilePolicy, "",
                                            [&] { return m_impl->rules.SetProfilePolicy(m_impl->Caller(), entity, statements); });
    }

    std::shared_ptr<BackendReply<std::vector<BackendPolicyStatement>>> LocalBackend::GetProfilePolicy(const BackendEntityKey& entity)
    {
        return m_impl->Answer<std::vector<BackendPolicyStatement>>(BackendCallName::k_getProfilePolicy, "",
                                                                   [&] { return m_impl->rules.GetProfilePolicy(m_impl->Caller(), entity); });
    }

    std::shared_ptr<BackendReply<BackendFunctionResult>> LocalBackend::ExecuteFunction(const std::string& name, const std::string& argumentJson,
                                                                                     bool recordEvent)
    {
        const DateTime now = m_impl->ServerNow();
        // The only call that passes a detail, so that switches can be set for one function. With
        // both names set, the function's own entry goes first.
        return m_impl->Answer<BackendFunctionResult>(BackendCallName::k_executeFunction, FunctionCallName(name), [&] {
            return m_impl->rules.ExecuteFunction(m_impl->Caller(), name, argumentJson, recordEvent, now);
        });
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalBackend::UpdatePlayerStatistics(const std::vector<BackendStatistic>& statistics)
    {
        const DateTime now = m_impl->ServerNow();
        return m_impl->Answer<BackendEmpty>(BackendCallName::k_updatePlayerStatistics, "",
                                            [&] { return m_impl->rules.UpdatePlayerStatistics(m_impl->Caller(), statistics, now); });
    }

    std::shared_ptr<BackendReply<std::vector<BackendLeaderboardEntry>>> LocalBackend::GetLeaderboard(const BackendLeaderboardRequest& request)
    {
        return m_impl->Answer<std::vector<BackendLeaderboardEntry>>(BackendCallName::k_getLeaderboard, "",
                                                                    [&] { return m_impl->rules.GetLeaderboard(m_impl->Caller(), request); });
    }

    std::shared_ptr<BackendReply<std::vector<BackendFriend>>> LocalBackend::GetFriendsList()
    {
        return m_impl->Answer<std::vector<BackendFriend>>(BackendCallName::k_getFriendsList, "", [&] { return m_impl->rules.GetFriendsList(m_impl->Caller()); });
    }

    std::string LocalBackend::IssueServerAuthCode(const std::string& platformAccountId)
    {
        // From here on the methods work on the store directly and not through Answer: they are not
        // counted or delayed, and no injected error is used up by them.
        std::lock_guard lock(m_impl->mutex);
        // Without a database there is nowhere to keep a code, so the result is empty.
        if (!m_impl->db.IsOpen()) return {};
        return m_impl->rules.IssueServerAuthCode(platformAccountId, m_impl->ServerNow());
    }

    // Asks the endpoint for its address each time, so a text kept from before a restart may name
    // an old port.
    std::string LocalBackend::ContentUrl() const { return m_impl->rules.ContentUrl(); }
    bool LocalBackend::StartEndpoint()
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->StartEndpoint();
    }
    // Takes no lock, because a route still running may be waiting for the mutex, and stopping the
    // endpoint while holding it could then wait forever.
    void LocalBackend::StopEndpoint() { m_impl->endpoint.Stop(); }
    HttpServer& LocalBackend::Endpoint() { return m_impl->endpoint; }

    void LocalBackend::SetTitleData(const std::string& key, const std::string& value)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->rules.SetTitleData(key, value);
    }

    void LocalBackend::SetPublisherData(const std::string& key, const std::string& value)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->rules.SetPublisherData(key, value);
    }

    bool LocalBackend::SetAvatarUrl(const std::string& playerId, const std::string& url)
    {
        std::lock_guard lock(m_impl->mutex);
        BackendStore::Statement(m_impl->db, "UPDATE players SET avatar_url = ?1 WHERE player_id = ?2;").Text(1, url).Text(2, playerId).Run();
        // False when no row has this player id.
        return m_impl->db.Changes() > 0;
    }

    std::string LocalBackend::AvatarUrl(const std::string& playerId) const
    {
        std::lock_guard lock(m_impl->mutex);
        BackendStore::Statement query(m_impl->db, "SELECT avatar_url FROM players WHERE player_id = ?1;");
        // An unknown player gives an empty text, the same as one without an avatar.
        return query.Text(1, playerId).Next() ? query.TextAt(0) : std::string();
    }

    std::string LocalBackend::TitleDisplayName(const std::string& playerId, const std::string& titleId) const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->rules.DisplayName(playerId, titleId);
    }

    std::string LocalBackend::PlayerIdOf(BackendCredential credential, const std::string& id) const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->rules.CredentialOwner(credential, id);
    }

    bool LocalBackend::SetGlobalBalance(const std::string& playerId, const std::string& currency, int64_t amount)
    {
        std::lock_guard lock(m_impl->mutex);
        BackendStore::Statement known(m_impl->db, "SELECT 1 FROM players WHERE player_id = ?1;");
        // The insert below would otherwise add a balance for a player who does not exist.
        if (!known.Text(1, playerId).Next()) return false;
        // Sets the balance and does not add to it: 100 and then 40 leaves 40.
        return BackendStore::Statement(m_impl->db, "INSERT INTO global_bank (player_id, currency, amount) VALUES (?1, ?2, ?3) "
                                                      "ON CONFLICT (player_id, currency) DO UPDATE SET amount = excluded.amount;")
            .Text(1, playerId)
            .Text(2, currency)
            .Int(3, amount)
            .Run();
    }

    int64_t LocalBackend::GlobalBalance(const std::string& playerId, const std::string& currency) const
    {
        std::lock_guard lock(m_impl->mutex);
        BackendStore::Statement query(m_impl->db, "SELECT amount FROM global_bank WHERE player_id = ?1 AND currency = ?2;");
        // No row means 0, so an unknown player and one who never held the currency look the same.
        return query.Text(1, playerId).Text(2, currency).Next() ? query.IntAt(0) : 0;
    }

    std::string LocalBackend::SendPlayerMessage(const std::string& playerId, const std::string& messageJson)
    {
        std::lock_guard lock(m_impl->mutex);
        // Goes straight to the player's messages and needs no session, so it works for any player
        // id and not only for the one logged in.
        return LocalBackendFunctions::InsertMessage(m_impl->db, playerId, "", messageJson, m_impl->ServerNow());
    }

    std::optional<LocalBackend::StoredFile> LocalBackend::FileOf(const BackendEntityKey& entity) const
    {
        std::lock_guard lock(m_impl->mutex);
        // Takes one row without asking for a file name or an order, so it suits entities that have
        // a single file.
        BackendStore::Statement query(m_impl->db, "SELECT file_name, content FROM files WHERE entity_type = ?1 AND entity_id = ?2;");
        if (!query.Text(1, entity.type).Text(2, entity.id).Next()) return std::nullopt;
        return StoredFile{query.TextAt(0), query.TextAt(1)};
    }

    std::vector<PushMessage> LocalBackend::TakePushes(const std::string& token)
    {
        std::lock_guard lock(m_impl->mutex);
        // A device without a connection receives nothing.
        if (m_impl->offline.load() || !m_impl->db.IsOpen()) return {};
        // Filled from inside the transaction, and still empty when the transaction cannot run; the
        // caller then simply sees no pushes this time.
        std::vector<PushMessage> pushes;
        m_impl->rules.InTransaction<BackendEmpty>([&]() -> BackendOutcome<BackendEmpty> {
            pushes = m_impl->rules.TakePushes(token);
            return BackendEmpty{};
        });
        return pushes;
    }

    std::vector<std::string> LocalBackend::PushTokens(const std::string& playerId) const
    {
        std::lock_guard lock(m_impl->mutex);
        std::vector<std::string> tokens;
        // Oldest registration first. {rowOrder} settles ties between equal times; it is no SQL by
        // itself, so the query has to go through the store's Statement.
        BackendStore::Statement query(m_impl->db, "SELECT token FROM push_tokens WHERE player_id = ?1 ORDER BY registered, {rowOrder};");
        query.Text(1, playerId);
        while (query.Next()) tokens.push_back(query.TextAt(0));
        return tokens;
    }

    std::vector<std::string> LocalBackend::RecordedEvents(const std::string& playerId) const
    {
        std::lock_guard lock(m_impl->mutex);
        std::vector<std::string> events;
        BackendStore::Statement query(m_impl->db, "SELECT name FROM events WHERE player_id = ?1 ORDER BY id;");
        query.Text(1, playerId);
        while (query.Next()) events.push_back(query.TextAt(0));
        return events;
    }

    std::vector<LocalBackend::RecordedCall> LocalBackend::RecordedCalls(const std::string& playerId) const
    {
        std::lock_guard lock(m_impl->mutex);
        std::vector<RecordedCall> calls;
        BackendStore::Statement query(m_impl->db, "SELECT call_id, function_name, error FROM function_calls WHERE player_id = ?1 ORDER BY created, {rowOrder};");
        query.Text(1, playerId);
        while (query.Next()) calls.push_back({query.TextAt(0), query.TextAt(1), query.IsNullAt(2)});
        return calls;
    }

    void LocalBackend::SetLatency(double seconds)
    {
        std::lock_guard lock(m_impl->mutex);
        // Affects later calls only; a reply already made keeps its time.
        m_impl->latency = seconds > 0 ? seconds : 0;
    }

    void LocalBackend::SetLatency(const std::string& callName, double seconds)
    {
        std::lock_guard lock(m_impl->mutex);
        // Setting 0 does not remove the entry: it makes this call immediate even when the general
        // latency is higher.
        m_impl->callLatency[callName] = seconds > 0 ? seconds : 0;
    }

    // Without the mutex, so it takes effect at once, even while a call is being computed.
    void LocalBackend::SetOffline(bool offline) { m_impl->offline.store(offline); }
    bool LocalBackend::IsOffline() const { return m_impl->offline.load(); }

    void LocalBackend::InjectError(const std::string& callName, BackendError error, int count)
    {
        std::lock_guard lock(m_impl->mutex);
        // Adds to what is already waiting: error A twice and then B once gives the next three
        // calls A, A and B. A count of 0 or less adds nothing.
        for (int i = 0; i < count; ++i) m_impl->injected[callName].push_back(error);
    }

    void LocalBackend::LoseReplies(const std::string& callName, int count)
    {
        std::lock_guard lock(m_impl->mutex);
        // Adds up over several calls, starting from 0 for a new name.
        m_impl->lostReplies[callName] += count;
    }

    void LocalBackend::ClearInjectedErrors()
    {
        std::lock_guard lock(m_impl->mutex);
        // Clears waiting errors and lost replies only; latencies and the offline switch stay.
        m_impl->injected.clear();
        m_impl->lostReplies.clear();
    }

    void LocalBackend::SetServerTimeOffset(TimeSpan offset)
    {
        std::lock_guard lock(m_impl->mutex);
        // Replaces the earlier offset. At 12:00 UTC an offset of one hour makes the server's time
        // 13:00. When replies are handed out does not depend on it, as that uses the time since
        // startup.
        m_impl->serverTimeOffset = offset;
    }

    int LocalBackend::CallCount(const std::string& callName) const
    {
        std::lock_guard lock(m_impl->mutex);
        auto it = m_impl->calls.find(callName);
        // Looked up without indexing, so a name never called gives 0 and leaves no entry behind.
        return it == m_impl->calls.end() ? 0 : it->second;
    }
}
