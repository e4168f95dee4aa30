#pragma once

#include "platform/backend/Backend.h"
#include "platform/push/PushMessages.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
    // What the back-end's calls look like on the network, the one form the
    // server (BackendServer) reads and the client (HttpBackend) writes and
    // the other way round. A call is a POST of a JSON object to
    // "/Backend/<name>" (k_callPath and the names below); its answer is
    // {"result": ...} with status 200, or {"error": {"code", "message",
    // "playerId"}} with a status that says the kind of failure (400 wrong
    // arguments, 401 no session, 403 not allowed, 404 nothing of that name,
    // 409 a state that does not allow it, 503 the back-end cannot answer now).
    // Times are ticks of UTC (100 ns since 0001-01-01), as whole numbers.
    //
    // Readers take only what they know and answer none for a value of the
    // wrong kind; texts are UTF-8 (the server refuses anything else).
    namespace BackendWire
    {
        constexpr const char* k_callPath = "/Backend/";
        // The calls' names in the path. A login answers its session's bearer
        // token beside the result: {"result": ..., "session": TOKEN}; every
        // later call carries it as "Authorization: Bearer TOKEN".
        constexpr const char* k_getServerTime = "GetServerTime";
        constexpr const char* k_getTitleData = "GetTitleData";
        constexpr const char* k_getPublisherData = "GetPublisherData";
        constexpr const char* k_login = "Login";
        constexpr const char* k_link = "Link";
        constexpr const char* k_unlink = "Unlink";
        constexpr const char* k_updateTitleDisplayName = "UpdateTitleDisplayName";
        constexpr const char* k_updateAvatarUrl = "UpdateAvatarUrl";
        constexpr const char* k_getFiles = "GetFiles";
        constexpr const char* k_initiateFileUpload = "InitiateFileUpload";
        constexpr const char* k_finalizeFileUpload = "FinalizeFileUpload";
        constexpr const char* k_abortFileUploads = "AbortFileUploads";
        constexpr const char* k_setProfilePolicy = "SetProfilePolicy";
        constexpr const char* k_getProfilePolicy = "GetProfilePolicy";
        constexpr const char* k_executeFunction = "ExecuteFunction";
        constexpr const char* k_updatePlayerStatistics = "UpdatePlayerStatistics";
        constexpr const char* k_getLeaderboard = "GetLeaderboard";
        constexpr const char* k_getFriendsList = "GetFriendsList";
        // The pushes waiting for one of the caller's own device tokens.
        constexpr const char* k_takePushes = "TakePushes";

        // The largest call body the server reads.
        constexpr size_t k_maxCallBytes = 256 * 1024;

        // The HTTP status of an error's kind.
        int StatusOf(const BackendError& error);

        // A JSON object's text, made of named members in order. Values go in
        // through the Add overloads; an object or list of them nests.
        class Writer
        {
        public:
            Writer();
            ~Writer();
            Writer(const Writer&) = delete;
            Writer& operator=(const Writer&) = delete;

            // Members of the object being written (the outermost at first).
            Writer& Add(std::string_view key, std::string_view text);
            Writer& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
            Writer& Add(std::string_view key, const std::string& text) { return Add(key, std::string_view(text)); }
            Writer& Add(std::string_view key, int64_t value);
            Writer& Add(std::string_view key, int value) { return Add(key, static_cast<int64_t>(value)); }
            Writer& Add(std::string_view key, bool value);
            Writer& Add(std::string_view key, DateTime value) { return Add(key, value.Ticks()); }
            Writer& Add(std::string_view key, const BackendEntityKey& entity);
            Writer& Add(std::string_view key, const std::vector<std::string>& texts);
            Writer& Add(std::string_view key, const BackendData& data);
            // The members of the value's JSON form.
            Writer& Add(std::string_view key, const BackendLoginRequest& request);
            Writer& Add(std::string_view key, const BackendLoginResult& result);
            Writer& Add(std::string_view key, const BackendFileList& list);
            Writer& Add(std::string_view key, const BackendUploadTicket& ticket);
            Writer& Add(std::string_view key, const std::vector<BackendPolicyStatement>& statements);
            Writer& Add(std::string_view key, const BackendFunctionResult& result);
            Writer& Add(std::string_view key, const std::vector<BackendStatistic>& statistics);
            Writer& Add(std::string_view key, const BackendLeaderboardRequest& request);
            Writer& Add(std::string_view key, const std::vector<BackendLeaderboardEntry>& entries);
            Writer& Add(std::string_view key, const std::vector<BackendFriend>& friends);
            Writer& Add(std::string_view key, const std::vector<PushMessage>& pushes);
            Writer& Add(std::string_view key, const BackendError& error);
            Writer& AddEmpty(std::string_view key);

            // The text; the writer is done after it.
            std::string Text();

        private:
            struct Impl;
            Impl* m_impl;
        };

        // A parsed JSON document and typed reads of its members.
        class Reader
        {
        public:
            // Parses the text; IsObject() tells whether it was a JSON object
            // of valid UTF-8 within the nesting limit.
            explicit Reader(std::string_view text);
            ~Reader();
            Reader(const Reader&) = delete;
            Reader& operator=(const Reader&) = delete;

            bool IsObject() const;
            bool Has(std::string_view key) const;
            std::optional<std::string> Text(std::string_view key) const;
            std::optional<int64_t> Integer(std::string_view key) const;
            std::optional<bool> Boolean(std::string_view key) const;
            std::optional<DateTime> Time(std::string_view key) const;
            std::optional<BackendEntityKey> Entity(std::string_view key) const;
            std::optional<std::vector<std::string>> Texts(std::string_view key) const;
            std::optional<BackendData> Data(std::string_view key) const;
            std::optional<BackendLoginRequest> LoginRequest(std::string_view key) const;
            std::optional<BackendLoginResult> LoginResult(std::string_view key) const;
            std::optional<BackendFileList> FileList(std::string_view key) const;
            std::optional<BackendUploadTicket> UploadTicket(std::string_view key) const;
            std::optional<std::vector<BackendPolicyStatement>> PolicyStatements(std::string_view key) const;
            std::optional<BackendFunctionResult> FunctionResult(std::string_view key) const;
            std::optional<std::vector<BackendStatistic>> Statistics(std::string_view key) const;
            std::optional<BackendLeaderboardRequest> LeaderboardRequest(std::string_view key) const;
            std::optional<std::vector<BackendLeaderboardEntry>> LeaderboardEntries(std::string_view key) const;
            std::optional<std::vector<BackendFriend>> Friends(std::string_view key) const;
            std::optional<std::vector<PushMessage>> Pushes(std::string_view key) const;
            std::optional<BackendError> Error(std::string_view key) const;

        private:
            struct Impl;
            Impl* m_impl;
        };

        // The credential of its name (BackendCredentialName); none for another text.
        std::optional<BackendCredential> CredentialNamed(std::string_view name);
    }
}
