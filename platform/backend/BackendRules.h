#pragma once

#include "platform/backend/Backend.h"
#include "platform/backend/BackendStore.h"
#include "platform/core/DateTime.h"
#include "platform/push/PushMessages.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Platform
{
    // The player a call is made as: what a login established.
    struct BackendSession
    {
        std::string playerId;
        std::string titleId;
        std::string titleEntityId;
        bool operator==(const BackendSession&) const = default;
    };

    template <class T>
    using BackendOutcome = std::variant<T, BackendError>;

    // The back-end's rules, once for every way of reaching them: each call
    // as the caller (the session of a login, or none) may make it, checked
    // and carried out against a store. The embedded back-end (LocalBackend)
    // runs them for its one client; the server (BackendServer) for every
    // client, with the sessions it keeps in the store.
    //
    // A rules object keeps nothing between calls but what is in the store:
    // any number of them, on any number of connections to one database, are
    // one back-end. Threads: one call at a time per object, as its store.
    class BackendRules
    {
    public:
        // The largest entity file an upload may send.
        static constexpr size_t k_defaultMaxFileBytes = 16u * 1024u * 1024u;
        static constexpr const char* k_contentPath = "/Content";
        static constexpr const char* k_uploadPath = "/Files/Upload/";
        static constexpr const char* k_downloadPath = "/Files/Download/";
        static constexpr const char* k_contentUrlPlaceholder = "{ContentURL}";
        // A day's gain of a cross-game currency a client may claim: about four
        // times the achievement points this game's whole catalogue gives
        // (255), room for the maker's other games.
        static constexpr int64_t k_defaultMaxDailyCurrencyGain = 1000;

        struct Options
        {
            // The game this back-end serves; empty: any title id that is not empty.
            std::string titleId;
            size_t maxFileBytes = k_defaultMaxFileBytes;
            // What "alterGlobalCurrency" may add to one cross-game balance of a player in a server day.
            int64_t maxDailyCurrencyGain = k_defaultMaxDailyCurrencyGain;
            // The address the file and content routes are reached at
            // ("http://127.0.0.1:<port>", without a closing slash); empty
            // while they are not served, when listing or uploading files fails.
            std::function<std::string()> baseUrl;
        };

        BackendRules(BackendStore& store, Options options);

        // Creates what is missing of the back-end's tables.
        static bool CreateSchema(BackendStore& store);

        // Runs one call in one transaction: committed when every statement
        // of it succeeded (a refusal too, which may record what it was), else
        // rolled back and answered k_serviceUnavailable. A transaction that
        // conflicted with another connection's runs again, a few times.
        template <class T>
        BackendOutcome<T> InTransaction(const std::function<BackendOutcome<T>()>& call)
        {
            BackendOutcome<T> outcome = ServiceUnavailable("The back-end's store is unavailable");
            RunInTransaction([&] { outcome = call(); });
            if (m_storeFailed) return ServiceUnavailable("The back-end's store failed");
            return outcome;
        }

        // --- the game's data (no session needed) ---
        // `{ContentURL}` in the values is filled with the content address.
        BackendData TitleData(const std::vector<std::string>& keys);
        BackendData PublisherData(const std::vector<std::string>& keys);
        // Replaces the whole table, or one value.
        void ReplaceTitleData(const BackendData& data);
        void ReplacePublisherData(const BackendData& data);
        void SetTitleData(const std::string& key, const std::string& value);
        void SetPublisherData(const std::string& key, const std::string& value);
        // A key → text table from a seed file's JSON object (a text value as it
        // is, any other value as its compact JSON text); none (logged) when it is no object.
        static std::optional<BackendData> ReadSeed(const std::string& text, const std::string& name);
        // Replaces the title and the publisher data with the packaged seed
        // files of those resource paths, each in a transaction of its own; an
        // empty path, a missing or unreadable file keeps what is stored.
        void LoadSeeds(const std::string& titleResource, const std::string& publisherResource);
        // The content address: the base address and k_contentPath; empty while not served.
        std::string ContentUrl() const;
        std::string Filled(std::string text) const;

        // --- accounts ---
        struct LoginAnswer
        {
            BackendLoginResult result;
            BackendSession session;
        };
        BackendOutcome<LoginAnswer> Login(const BackendLoginRequest& request, DateTime now);
        BackendOutcome<BackendEmpty> Link(const BackendSession* session, BackendCredential credential, const std::string& id, bool force, DateTime now);
        BackendOutcome<BackendEmpty> Unlink(const BackendSession* session, BackendCredential credential);
        BackendOutcome<std::string> UpdateTitleDisplayName(const BackendSession* session, const std::string& name);
        BackendOutcome<BackendEmpty> UpdateAvatarUrl(const BackendSession* session, const std::string& url);
        // A one-time platform code for the account, good for 5 minutes; empty when none can be stored.
        std::string IssueServerAuthCode(const std::string& platformAccountId, DateTime now);

        // --- entity files and profile policies ---
        BackendOutcome<BackendFileList> GetFiles(const BackendSession* session, const BackendEntityKey& entity);
        BackendOutcome<BackendUploadTicket> InitiateFileUpload(const BackendSession* session, const BackendEntityKey& entity, const std::string& fileName,
                                                               DateTime now);
        BackendOutcome<BackendFileList> FinalizeFileUpload(const BackendSession* session, const BackendEntityKey& entity, const std::string& fileName,
                                                           DateTime now);
        BackendOutcome<BackendEmpty> AbortFileUploads(const BackendSession* session, const BackendEntityKey& entity, const std::string& fileName);
        BackendOutcome<BackendEmpty> SetProfilePolicy(const BackendSession* session, const BackendEntityKey& entity,
                                                      const std::vector<BackendPolicyStatement>& statements);
        BackendOutcome<std::vector<BackendPolicyStatement>> GetProfilePolicy(const BackendSession* session, const BackendEntityKey& entity);
        // The content of a pending upload, sent to its address: the HTTP
        // status to answer (200; 404 for no such upload; 413 when too large).
        int ReceiveUpload(const std::string& token, const std::string& body);
        // The stored version of a file its download address names; none when unknown.
        std::optional<std::string> Download(const std::string& token);

        // --- server functions, statistics, friends ---
        BackendOutcome<BackendFunctionResult> ExecuteFunction(const BackendSession* session, const std::string& name, const std::string& argumentJson,
                                                              bool recordEvent, DateTime now);
        BackendOutcome<BackendEmpty> UpdatePlayerStatistics(const BackendSession* session, const std::vector<BackendStatistic>& statistics, DateTime now);
        BackendOutcome<std::vector<BackendLeaderboardEntry>> GetLeaderboard(const BackendSession* session, const BackendLeaderboardRequest& request);
        BackendOutcome<std::vector<BackendFriend>> GetFriendsList(const BackendSession* session);

        // --- pushes ---
        // The pushes waiting for a device token, oldest first; taking them
        // removes them. With `owner`, only when the token is registered to
        // that player (a client over the network may take only its own).
        std::vector<PushMessage> TakePushes(const std::string& token, const BackendSession* owner = nullptr);

        // --- sessions kept in the store (the server's) ---
        // A new random bearer token for the session, good until `expires`;
        // only a digest of it is stored. Empty when it cannot be stored.
        std::string OpenSession(const BackendSession& session, DateTime now, DateTime expires);
        // The session of a token that has not expired.
        std::optional<BackendSession> SessionOf(const std::string& token, DateTime now);

        // --- operators' reads and writes (tools and tests) ---
        std::string DisplayName(const std::string& playerId, const std::string& titleId);
        std::string CredentialOwner(BackendCredential kind, const std::string& credential);

        BackendStore& Store() { return m_store; }

    private:
        static BackendError ServiceUnavailable(std::string message) { return BackendError{BackendErrorCode::k_serviceUnavailable, std::move(message)}; }
        void RunInTransaction(const std::function<void()>& call);
        BackendData ReadTable(bool publisher, const std::vector<std::string>& keys);
        void WriteValue(bool publisher, const std::string& key, const std::string& value);
        std::string CredentialOf(const std::string& playerId, BackendCredential kind);
        std::optional<std::string> RedeemPlatformCode(const std::string& code, DateTime now);
        BackendOutcome<std::string> CredentialFrom(BackendCredential kind, const std::string& id, DateTime now);
        BackendPlayerProfile Profile(const std::string& playerId, const std::string& titleId);
        BackendAccountInfo AccountInfo(const std::string& playerId, const std::string& titleId);
        BackendOutcome<bool> Resolve(const BackendSession* session, const BackendEntityKey& entity);
        std::optional<BackendError> NeedOwn(const BackendSession* session, const BackendEntityKey& entity);
        std::vector<BackendPolicyStatement> Policy(const BackendEntityKey& entity);
        bool MayRead(const BackendEntityKey& entity, const std::string& fileName, const std::string& reader);
        std::string FileUrl(const char* path, const std::string& token) const;

        BackendStore& m_store;
        Options m_options;
        bool m_storeFailed = false;
    };
}
