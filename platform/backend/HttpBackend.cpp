/*
 * Turns each back-end call into one HTTP POST whose JSON answer is read into a typed reply. A
 * public method builds the request body on the caller's thread and gives it to Impl::Call, which
 * queues it on a single worker. There Send posts it, repeats it where that is allowed and renews
 * an expired session, and the reply settles from the parsed answer. Token, player and renewal
 * credential are shared between the caller's thread and the worker under one mutex, which is never
 * held during a transfer. Push fetches use the same queue but leave their result in a map for the
 * next TakePushes.
 */
#include "platform/backend/HttpBackend.h"

#include "platform/backend/BackendWire.h"
#include "platform/core/Log.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/Time.h"
#include "platform/net/HttpRequest.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace Platform
{
    namespace
    {
        // A transfer is given this much longer than its own time-out before it is given up.
        constexpr double k_waitSlackSeconds = 5.0;

        // Send retries on k_connectionError, so this is kept for the cases where no HTTP answer
        // came at all.
        BackendError Unreached(const std::string& why) { return BackendError{BackendErrorCode::k_connectionError, "Could not reach the back-end: " + why}; }

        // The error of an answer that carries none of its own (a proxy's, or no server of ours).
        BackendError FromStatus(long status)
        {
            // The same call would be refused again however often it is sent, so it counts as a bad
            // call and not as an outage.
            if (status == 413) return BackendError{BackendErrorCode::k_invalidParams, "The call is too large for the server"};
            // These may pass with time, so a 502 or a 429 reads as an unavailable service. Send
            // does not repeat them itself: it retries on k_connectionError alone.
            if (status >= 500 || status == 404 || status == 408 || status == 429)
                return BackendError{BackendErrorCode::k_serviceUnavailable, "The server answered HTTP " + std::to_string(status)};
            // The rest, for example a bare 403, or a 204 where 200 was expected.
            return BackendError{BackendErrorCode::k_unknown, "The server answered HTTP " + std::to_string(status)};
        }

        // Runs `fill` before it returns, so the callers' lambdas may capture their arguments by
        // reference. What gets queued is the finished text.
        std::string Body(const std::function<void(BackendWire::Writer&)>& fill)
        {
            BackendWire::Writer writer;
            // Body({}) passes an empty function, and calling an empty std::function would throw.
            if (fill) fill(writer);
            return writer.Text();
        }
    }

    // The part both threads work on. The worker's lambdas hold a plain pointer to it, which holds
    // up because the worker ends before the other members are destroyed.
    struct HttpBackend::Impl
    {
        explicit Impl(std::string url) : serverUrl(std::move(url))
        {
            while (!serverUrl.empty() && serverUrl.back() == '/') serverUrl.pop_back();
        }

        ~Impl()
        {
            {
                // Flag and abort share one locked block, as the check and the registration in Post
                // do. A Post that comes later sees `stopping`; one that came earlier is found in
                // `current`.
                std::lock_guard lock(mutex);
                stopping = true;
                if (current) current->Abort();
            }
            // The worker (destroyed first, below) fails what is still queued at once.
        }

        // Exactly one of the two is set: Call reads through `answer` without a test once `error`
        // is empty.
        struct Exchange
        {
            std::optional<BackendError> error;
            std::unique_ptr<BackendWire::Reader> answer;
        };

        std::string serverUrl;
        // Offline, latency and pending are atomics so that they can be read without the mutex.
        std::atomic<bool> offline{false};
        std::atomic<double> latency{0.0};
        // Counts queued and running work. It goes down only after the reply has settled, so zero
        // means that no reply is still waiting for the worker.
        std::atomic<int> pending{0};

        // Guards the members from here down to pushFetchQueued. It is not recursive and Post takes
        // it, so nothing may call Post or Send while holding it.
        mutable std::mutex mutex;
        bool stopping = false;
        // The transfer under way, empty between transfers. Shared, so that the destructor can
        // abort it while Post waits on it.
        std::shared_ptr<HttpRequest> current;
        // The session: its bearer token and player, and the login that made it.
        std::string token;
        // Kept so that Renew can tell whether the new login reached the same player.
        std::string playerId;
        // Empty without a login, after a logout, after a platform login and after a renewal that
        // failed; Renew then gives up without sending anything.
        std::optional<BackendLoginRequest> renewal;
        // Keyed by the device's push token, not by the session token above.
        std::map<std::string, std::vector<PushMessage>> fetchedPushes;
        // One flag for all push tokens, so at most one fetch is queued or running at a time.
        bool pushFetchQueued = false;

        // Last, so that it is destroyed first: its thread ends while the rest still stands.
        ThreadPool worker{1};

        // Latency counts from the call, not from the answer. A call made at 10.0 with a latency of
        // 2 is ready at 12.0 at the earliest; if its transfer ends at 13.0, the latency adds
        // nothing.
        double ReadyAt() const { return Time::RealtimeSinceStartup() + latency.load(); }

        // One POST, its answer parsed; on the worker.
        Exchange Post(const std::string& call, const std::string& body, const std::string& bearer)
        {
            auto request = HttpRequest::Post(serverUrl + BackendWire::k_callPath + call, body);
            request->SetTimeOut(k_timeOutSeconds);
            // An empty bearer sends no header at all. Renew relies on that: the token it has is
            // the one the server just refused.
            if (!bearer.empty()) request->SetHeader("Authorization", "Bearer " + bearer);
            {
                std::lock_guard lock(mutex);
                // Calls still queued when the client closes end here, without touching the
                // network.
                if (stopping) return {Unreached("the client is closing"), nullptr};
                current = request;
            }
            request->Send();
            // The request's own time-out of 30 seconds should end it first; this wait of 35
            // seconds only bounds the case where it does not.
            if (!request->Wait(k_timeOutSeconds + k_waitSlackSeconds)) request->Abort();
            {
                std::lock_guard lock(mutex);
                // From here on the destructor has nothing to abort.
                current.reset();
            }
            // Comes before the status is looked at, because a transfer that failed below HTTP has
            // none.
            if (request->IsNetworkError()) return {Unreached(request->Error()), nullptr};
            const HttpRequest::Bytes& bytes = request->Body();
            // Parsed before the status is judged, since a refused call may carry the server's own
            // error in its body.
            auto answer = std::make_unique<BackendWire::Reader>(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            if (request->ResponseCode() == 200)
            {
                // For example a proxy's HTML page sent with status 200. It is no connection error,
                // so Send does not repeat the call.
                if (!answer->IsObject()) return {BackendError{BackendErrorCode::k_unknown, "The server's answer to " + call + " is no JSON object"}, nullptr};
                return {std::nullopt, std::move(answer)};
            }
            // The server's own error goes before the status because it can say k_notAuthenticated,
            // the code that makes Send renew the session. FromStatus never gives that code, so a
            // 401 without a readable error renews nothing.
            if (std::optional<BackendError> error = answer->Error("error")) return {std::move(*error), nullptr};
            return {FromStatus(request->ResponseCode()), nullptr};
        }

        // Logs in again with the last login's credential after its session
        // expired; true when the session is the same player's again.
        bool Renew(const std::string& expiredToken)
        {
            // Copies are taken under the lock and used after it is released, because Post below
            // needs the mutex itself.
            std::optional<BackendLoginRequest> request;
            std::string player;
            {
                std::lock_guard lock(mutex);
                // Another call renewed it meanwhile, or a logout forgot it.
                if (token != expiredToken) return !token.empty();
                request = renewal;
                player = playerId;
            }
            // No credential was kept that could log in a second time.
            if (!request) return false;
            BackendLoginRequest quiet = *request;
            // Only the player id and the new token are used, so the extra parts of the answer are
            // not asked for.
            quiet.withProfile = quiet.withAccountInfo = false;
            // Goes through Post and not Send: Send would answer a refused login with another
            // renewal.
            Exchange login = Post(BackendWire::k_login, Body([&](BackendWire::Writer& w) { w.Add("request", quiet); }), "");
            std::optional<BackendLoginResult> result = login.answer ? login.answer->LoginResult("result") : std::nullopt;
            std::optional<std::string> fresh = login.answer ? login.answer->Text("session") : std::nullopt;
            std::lock_guard lock(mutex);
            // The lock was open during the transfer. A Logout in that time emptied the token, and
            // the new session is then dropped instead of undoing the logout.
            if (token != expiredToken) return !token.empty();
            // The credential may have moved to another account meanwhile: never become another player unasked.
            if (!result || !fresh || result->playerId != player) return false;
            // Only the token changes: it is the same player, and the kept credential has just
            // proved to work.
            token = *fresh;
            Log::Info("HttpBackend: the session had expired; logged in again");
            return true;
        }

        // A call with its retries and, once, a renewed session; on the worker.
        Exchange Send(const std::string& call, const std::string& body, bool retryable)
        {
            // Allows one renewal per call. Without it a server that refuses every new token would
            // keep this loop going forever.
            bool renewed = false;
            for (int attempt = 1;; ++attempt)
            {
                std::string bearer;
                {
                    std::lock_guard lock(mutex);
                    // Read anew on each round and not when the call was queued, so a call queued
                    // behind a login, or repeated after a renewal, carries the new token.
                    bearer = token;
                }
                Exchange exchange = Post(call, body, bearer);
                // A lost answer does not show whether the server did the work, so only calls
                // marked retryable are repeated. Renewals count as attempts too: a call refused on
                // attempt 1 and cut off on attempt 2 is not tried again, while one cut off first
                // and refused second still gets its third.
                if (exchange.error && exchange.error->code == BackendErrorCode::k_connectionError && retryable && attempt < 2)
                {
                    // Sleeps on the only worker, so the calls behind this one wait as well and the
                    // order is kept.
                    std::this_thread::sleep_for(std::chrono::duration<double>(k_retryDelaySeconds));
                    continue;
                }
                if (exchange.error && exchange.error->code == BackendErrorCode::k_notAuthenticated && !bearer.empty() && !renewed)
                {
                    renewed = true;
                    if (Renew(bearer)) continue;
                    std::lock_guard lock(mutex);
                    // The renewal failed, so the session ends and IsLoggedIn turns false. The
                    // comparison spares a token that has replaced the refused one in the meantime.
                    // The caller gets the first k_notAuthenticated, not the error of the renewal.
                    if (token == bearer)
                    {
                        token.clear();
                        renewal.reset();
                    }
                }
                return exchange;
            }
        }

        // Takes the typed result out of the answer; nullopt means that it is missing or malformed,
        // and Call makes an error of it.
        template <class T>
        using ReadResult = std::function<std::optional<T>(const BackendWire::Reader&)>;

        // Queues one call; its reply settles on the worker once the answer is read.
        template <class T>
        std::shared_ptr<BackendReply<T>> Call(const std::string& replyName, const char* call, std::string body, ReadResult<T> read, bool retryable,
                                              std::function<void(const BackendWire::Reader&)> onAnswer = {})
        {
            auto reply = std::make_shared<BackendReply<T>>(replyName);
            // Taken when the call is made, so time spent in the queue counts towards the latency.
            const double readyAt = ReadyAt();
            // Looked at only here: a call queued before the switch was set still goes out.
            if (offline.load())
            {
                reply->Fail(Unreached("offline"), readyAt);
                return reply;
            }
            // Raised before the work is queued, so the worker can never lower it first.
            ++pending;
            // `call` is kept as a bare pointer and must outlive the queue; the callers pass
            // BackendWire's constants.
            worker.Enqueue([this, reply, call, body = std::move(body), read = std::move(read), retryable, onAnswer = std::move(onAnswer), readyAt] {
                Exchange exchange = Send(call, body, retryable);
                if (exchange.error) reply->Fail(std::move(*exchange.error), readyAt);
                else if (std::optional<T> value = read(*exchange.answer))
                {
                    // Runs before the reply settles, so whoever sees a login succeed also finds
                    // its session in place. It runs only after `read` succeeded, which Login's
                    // handler depends on.
                    if (onAnswer) onAnswer(*exchange.answer);
                    reply->Succeed(std::move(*value), readyAt);
                }
                else
                    reply->Fail(BackendError{BackendErrorCode::k_unknown, std::string("The server's answer to ") + call + " could not be read"}, readyAt);
                --pending;
            });
            return reply;
        }

        template <class T>
        static ReadResult<T> Empty()
        {
            // For calls that return nothing. "result" must still be there, so that some other JSON
            // object sent with status 200 does not pass for success.
            return [](const BackendWire::Reader& in) -> std::optional<T> {
                if (!in.Has("result")) return std::nullopt;
                return T{};
            };
        }
    };

    HttpBackend::HttpBackend(std::string serverUrl) : m_impl(std::make_unique<Impl>(std::move(serverUrl))) {}
    // Defined here because the unique_ptr needs the complete Impl to delete it.
    HttpBackend::~HttpBackend() = default;

    const std::string& HttpBackend::ServerUrl() const { return m_impl->serverUrl; }

    void HttpBackend::SetOffline(bool offline) { m_impl->offline.store(offline); }
    // A negative value, or NaN, becomes 0. Calls already made keep the time they were given.
    void HttpBackend::SetLatency(double seconds) { m_impl->latency.store(seconds > 0 ? seconds : 0); }
    bool HttpBackend::IsBusy() const { return m_impl->pending.load() > 0; }

    std::shared_ptr<BackendReply<DateTime>> HttpBackend::GetServerTime()
    {
        return m_impl->Call<DateTime>(BackendCallName::k_getServerTime, BackendWire::k_getServerTime, Body({}),
                                      [](const BackendWire::Reader& in) { return in.Time("result"); }, true);
    }

    std::shared_ptr<BackendReply<BackendData>> HttpBackend::GetTitleData(const std::vector<std::string>& keys)
    {
        return m_impl->Call<BackendData>(BackendCallName::k_getTitleData, BackendWire::k_getTitleData, Body([&](BackendWire::Writer& w) { w.Add("keys", keys); }),
                                         [](const BackendWire::Reader& in) { return in.Data("result"); }, true);
    }

    std::shared_ptr<BackendReply<BackendData>> HttpBackend::GetPublisherData(const std::vector<std::string>& keys)
    {
        return m_impl->Call<BackendData>(BackendCallName::k_getPublisherData, BackendWire::k_getPublisherData,
                                         Body([&](BackendWire::Writer& w) { w.Add("keys", keys); }),
                                         [](const BackendWire::Reader& in) { return in.Data("result"); }, true);
    }

    std::shared_ptr<BackendReply<BackendLoginResult>> HttpBackend::Login(const BackendLoginRequest& request)
    {
        Impl* impl = m_impl.get();
        // A one-time platform code cannot log in twice: such a session is not renewed.
        std::optional<BackendLoginRequest> renewal;
        // When it stays empty, the handler below also clears the credential of an earlier login,
        // so an expired platform session is never renewed as the player before it.
        if (request.credential != BackendCredential::PlatformAccount) renewal = request;
        return m_impl->Call<BackendLoginResult>(
            std::string(BackendCallName::k_loginWith) + BackendCredentialName(request.credential), BackendWire::k_login,
            Body([&](BackendWire::Writer& w) { w.Add("request", request); }), [](const BackendWire::Reader& in) { return in.LoginResult("result"); }, false,
            [impl, renewal](const BackendWire::Reader& in) {
                // Token, player and credential change in one locked step, so a renewal never pairs
                // one player's token with another's id.
                std::lock_guard lock(impl->mutex);
                // An answer without a session leaves the token empty, which counts as not logged
                // in.
                impl->token = in.Text("session").value_or("");
                // Read through without a test: Call runs this only after the same member was read
                // successfully.
                impl->playerId = in.LoginResult("result")->playerId;
                impl->renewal = renewal;
            });
    }

    bool HttpBackend::IsLoggedIn() const
    {
        std::lock_guard lock(m_impl->mutex);
        return !m_impl->token.empty();
    }

    void HttpBackend::Logout()
    {
        // Only forgets the session on this side; nothing is sent. Calls still in the queue then go
        // out without a bearer.
        std::lock_guard lock(m_impl->mutex);
        m_impl->token.clear();
        m_impl->playerId.clear();
        m_impl->renewal.reset();
    }

    std::shared_ptr<BackendReply<BackendEmpty>> HttpBackend::Link(BackendCredential credential, const std::string& id, bool force)
    {
        // The credential's name is part of the reply's name only; on the wire all credentials
        // share one call and the name travels in the body.
        return m_impl->Call<BackendEmpty>(std::string(BackendCallName::k_link) + BackendCredentialName(credential), BackendWire::k_link, Body([&](BackendWire::Writer& w) {
                                              w.Add("credential", BackendCredentialName(credential)).Add("id", id).Add("force", force);
                                          }),
                                          Impl::Empty<BackendEmpty>(), false);
    }

    std::shared_ptr<BackendReply<BackendEmpty>> HttpBackend::Unlink(BackendCredential credential)
    {
        return m_impl->Call<BackendEmpty>(std::string(BackendCallName::k_unlink) + BackendCredentialName(credential), BackendWire::k_unlink,
                                          Body([&](BackendWire::Writer& w) { w.Add("credential", BackendCredentialName(credential)); }),
                                          Impl::Empty<BackendEmpty>(), false);
    }

    std::shared_ptr<BackendReply<std::string>> HttpBackend::UpdateTitleDisplayName(const std::string& name)
    {
        return m_impl->Call<std::string>(BackendCallName::k_updateTitleDisplayName, BackendWire::k_updateTitleDisplayName,
                                         Body([&](BackendWire::Writer& w) { w.Add("name", name); }),
                                         [](const BackendWire::Reader& in) { return in.Text("result"); }, false);
    }

    std::shared_ptr<BackendReply<BackendEmpty>> HttpBackend::UpdateAvatarUrl(const std::string& url)
    {
        return m_impl->Call<BackendEmpty>(BackendCallName::k_updateAvatarUrl, BackendWire::k_updateAvatarUrl, Body([&](BackendWire::Writer& w) { w.Add("url", url); }),
                                          Impl::Empty<BackendEmpty>(), false);
    }

    std::shared_ptr<BackendReply<BackendFileList>> HttpBackend::GetFiles(const BackendEntityKey& entity)
    {
        return m_impl->Call<BackendFileList>(BackendCallName::k_getFiles, BackendWire::k_getFiles, Body([&](BackendWire::Writer& w) { w.Add("entity", entity); }),
                                             [](const BackendWire::Reader& in) { return in.FileList("result"); }, true);
    }

    std::shared_ptr<BackendReply<BackendUploadTicket>> HttpBackend::InitiateFileUpload(const BackendEntityKey& entity, const std::string& fileName)
    {
        // The steps of an upload are sent once. When the answer is lost, the caller gets
        // k_connectionError and decides how to go on.
        return m_impl->Call<BackendUploadTicket>(BackendCallName::k_initiateFileUpload, BackendWire::k_initiateFileUpload,
                                                 Body([&](BackendWire::Writer& w) { w.Add("entity", entity).Add("fileName", fileName); }),
                                                 [](const BackendWire::Reader& in) { return in.UploadTicket("result"); }, false);
    }

    std::shared_ptr<BackendReply<BackendFileList>> HttpBackend::FinalizeFileUpload(const BackendEntityKey& entity, const std::string& fileName)
    {
        return m_impl->Call<BackendFileList>(BackendCallName::k_finalizeFileUpload, BackendWire::k_finalizeFileUpload,
                                             Body([&](BackendWire::Writer& w) { w.Add("entity", entity).Add("fileName", fileName); }),
                                             [](const BackendWire::Reader& in) { return in.FileList("result"); }, false);
    }

    std::shared_ptr<BackendReply<BackendEmpty>> HttpBackend::AbortFileUploads(const BackendEntityKey& entity, const std::string& fileName)
    {
        return m_impl->Call<BackendEmpty>(BackendCallName::k_abortFileUploads, BackendWire::k_abortFileUploads,
                                          Body([&](BackendWire::Writer& w) { w.Add("entity", entity).Add("fileName", fileName); }),
                                          Impl::Empty<BackendEmpty>(), false);
    }

    std::shared_ptr<BackendReply<BackendEmpty>> HttpBackend::SetProfilePolicy(const BackendEntityKey& entity,
                                                                             const std::vector<BackendPolicyStatement>& statements)
    {
        return m_impl->Call<BackendEmpty>(BackendCallName::k_setProfilePolicy, BackendWire::k_setProfilePolicy,
                                          Body([&](BackendWire::Writer& w) { w.Add("entity", entity).Add("statements", statements); }),
                                          Impl::Empty<BackendEmpty>(), false);
    }

    std::shared_ptr<BackendReply<std::vector<BackendPolicyStatement>>> HttpBackend::GetProfilePolicy(const BackendEntityKey& entity)
    {
        return m_impl->Call<std::vector<BackendPolicyStatement>>(BackendCallName::k_getProfilePolicy, BackendWire::k_getProfilePolicy,
                                                                 Body([&](BackendWire::Writer& w) { w.Add("entity", entity); }),
                                                                 [](const BackendWire::Reader& in) { return in.PolicyStatements("result"); }, true);
    }

    std::shared_ptr<BackendReply<BackendFunctionResult>> HttpBackend::ExecuteFunction(const std::string& name, const std::string& argumentJson,
                                                                                    bool recordEvent)
    {
        // Not retried here, because the function may have run although its answer was lost.
        return m_impl->Call<BackendFunctionResult>(
            BackendCallName::k_executeFunction, BackendWire::k_executeFunction,
            Body([&](BackendWire::Writer& w) { w.Add("name", name).Add("argument", argumentJson).Add("recordEvent", recordEvent); }),
            [](const BackendWire::Reader& in) { return in.FunctionResult("result"); }, false);
    }

    std::shared_ptr<BackendReply<BackendEmpty>> HttpBackend::UpdatePlayerStatistics(const std::vector<BackendStatistic>& statistics)
    {
        return m_impl->Call<BackendEmpty>(BackendCallName::k_updatePlayerStatistics, BackendWire::k_updatePlayerStatistics,
                                          Body([&](BackendWire::Writer& w) { w.Add("statistics", statistics); }), Impl::Empty<BackendEmpty>(), false);
    }

    std::shared_ptr<BackendReply<std::vector<BackendLeaderboardEntry>>> HttpBackend::GetLeaderboard(const BackendLeaderboardRequest& request)
    {
        return m_impl->Call<std::vector<BackendLeaderboardEntry>>(BackendCallName::k_getLeaderboard, BackendWire::k_getLeaderboard,
                                                                  Body([&](BackendWire::Writer& w) { w.Add("request", request); }),
                                                                  [](const BackendWire::Reader& in) { return in.LeaderboardEntries("result"); }, true);
    }

    std::shared_ptr<BackendReply<std::vector<BackendFriend>>> HttpBackend::GetFriendsList()
    {
        return m_impl->Call<std::vector<BackendFriend>>(BackendCallName::k_getFriendsList, BackendWire::k_getFriendsList, Body({}),
                                                        [](const BackendWire::Reader& in) { return in.Friends("result"); }, true);
    }

    std::vector<PushMessage> HttpBackend::TakePushes(const std::string& token)
    {
        Impl* impl = m_impl.get();
        std::vector<PushMessage> taken;
        {
            std::lock_guard lock(impl->mutex);
            // Indexing makes an empty entry for a token not seen before; the erase removes it, so
            // the map does not grow with each poll. The first call for a token therefore returns
            // nothing and starts a fetch, whose pushes a later call returns.
            taken = std::move(impl->fetchedPushes[token]);
            impl->fetchedPushes.erase(token);
            // A device without a connection, or without a session the server could check, fetches nothing.
            if (impl->pushFetchQueued || impl->offline.load() || impl->token.empty()) return taken;
            // Set in the same locked block as the test above, so two callers cannot both queue a
            // fetch.
            impl->pushFetchQueued = true;
        }
        ++impl->pending;
        impl->worker.Enqueue([impl, token] {
            Impl::Exchange exchange = impl->Send(BackendWire::k_takePushes, Body([&](BackendWire::Writer& w) { w.Add("token", token); }), true);
            std::optional<std::vector<PushMessage>> pushes = exchange.answer ? exchange.answer->Pushes("result") : std::nullopt;
            {
                std::lock_guard lock(impl->mutex);
                // Cleared after a failed fetch too; otherwise no further fetch would ever be
                // queued.
                impl->pushFetchQueued = false;
                if (pushes)
                    for (PushMessage& push : *pushes) impl->fetchedPushes[token].push_back(std::move(push));
            }
            --impl->pending;
        });
        return taken;
    }
}
