#pragma once

#include "platform/backend/Backend.h"
#include "platform/push/PushRelay.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    // The game's client of the back-end server (murro-server): every call of
    // `Backend` goes by HTTP through the program's own transfers
    // (HttpRequest), in the form of BackendWire, and holds the session of its
    // last successful login as the bearer token the server gave it (in
    // memory only: a new start logs in again).
    //
    // Calls go out one at a time in the order they were made, each once the
    // one before has its answer (so a call made just after a login carries
    // the login's session), on a thread of the client's own; their replies
    // are read on the main thread as any back-end's. A transfer that fails
    // below HTTP (no connection, time-out) answers k_connectionError, which
    // the online core treats as a call that never arrived and sends again
    // (a queued server function with its call id, a login after its retry
    // delay); a read is tried once more here first, after k_retryDelaySeconds.
    // A call lasts at most k_timeOutSeconds, as the web request service's do.
    // A session the server no longer knows (it expired) is logged in again
    // with the credential of the last login, once, and the call sent again;
    // a platform login's one-time code cannot be, and then the call fails
    // with k_notAuthenticated.
    //
    // It relays pushes too (PushRelay): TakePushes answers what its last
    // fetch brought and fetches anew in the background, so the main thread
    // never waits for the network.
    //
    // Threads: the Backend calls, TakePushes and the switches on the main
    // thread; the transfers on the client's thread.
    class HttpBackend : public Backend, public PushRelay
    {
    public:
        static constexpr double k_timeOutSeconds = 30.0;
        static constexpr double k_retryDelaySeconds = 0.5;

        // `serverUrl`: "https://HOST[:PORT]", or "http://127.0.0.1:PORT" (loopback only).
        explicit HttpBackend(std::string serverUrl);
        ~HttpBackend() override;
        HttpBackend(const HttpBackend&) = delete;
        HttpBackend& operator=(const HttpBackend&) = delete;

        const std::string& ServerUrl() const;

        // --- switches (the program's --offline and --latency) ---
        // Offline: every call fails with k_connectionError, nothing is sent.
        void SetOffline(bool offline);
        // Replies are handed out no earlier than this many seconds of unscaled time after the call.
        void SetLatency(double seconds);

        // Whether a call is being sent or waits to be.
        bool IsBusy() const;

        // --- Backend ---
        std::shared_ptr<BackendReply<DateTime>> GetServerTime() override;
        std::shared_ptr<BackendReply<BackendData>> GetTitleData(const std::vector<std::string>& keys) override;
        std::shared_ptr<BackendReply<BackendData>> GetPublisherData(const std::vector<std::string>& keys) override;
        std::shared_ptr<BackendReply<BackendLoginResult>> Login(const BackendLoginRequest& request) override;
        bool IsLoggedIn() const override;
        void Logout() override;
        std::shared_ptr<BackendReply<BackendEmpty>> Link(BackendCredential credential, const std::string& id, bool force) override;
        std::shared_ptr<BackendReply<BackendEmpty>> Unlink(BackendCredential credential) override;
        std::shared_ptr<BackendReply<std::string>> UpdateTitleDisplayName(const std::string& name) override;
        std::shared_ptr<BackendReply<BackendEmpty>> UpdateAvatarUrl(const std::string& url) override;
        std::shared_ptr<BackendReply<BackendFileList>> GetFiles(const BackendEntityKey& entity) override;
        std::shared_ptr<BackendReply<BackendUploadTicket>> InitiateFileUpload(const BackendEntityKey& entity, const std::string& fileName) override;
        std::shared_ptr<BackendReply<BackendFileList>> FinalizeFileUpload(const BackendEntityKey& entity, const std::string& fileName) override;
        std::shared_ptr<BackendReply<BackendEmpty>> AbortFileUploads(const BackendEntityKey& entity, const std::string& fileName) override;
        std::shared_ptr<BackendReply<BackendEmpty>> SetProfilePolicy(const BackendEntityKey& entity,
                                                                    const std::vector<BackendPolicyStatement>& statements) override;
        std::shared_ptr<BackendReply<std::vector<BackendPolicyStatement>>> GetProfilePolicy(const BackendEntityKey& entity) override;
        std::shared_ptr<BackendReply<BackendFunctionResult>> ExecuteFunction(const std::string& name, const std::string& argumentJson,
                                                                           bool recordEvent = true) override;
        std::shared_ptr<BackendReply<BackendEmpty>> UpdatePlayerStatistics(const std::vector<BackendStatistic>& statistics) override;
        std::shared_ptr<BackendReply<std::vector<BackendLeaderboardEntry>>> GetLeaderboard(const BackendLeaderboardRequest& request) override;
        std::shared_ptr<BackendReply<std::vector<BackendFriend>>> GetFriendsList() override;

        // --- PushRelay ---
        std::vector<PushMessage> TakePushes(const std::string& token) override;

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
    };
}
