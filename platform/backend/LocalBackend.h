#pragma once

#include "platform/backend/Backend.h"
#include "platform/backend/BackendRules.h"
#include "platform/core/DateTime.h"
#include "platform/push/PushRelay.h"
#include "platform/social/ServerAuthCodeIssuer.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    class HttpServer;

    // The embedded back-end: its data lives in a SQLite database in its own
    // folder, and a loopback HTTP endpoint serves the downloadable content
    // folder and the entity files, so the game's downloads and uploads travel
    // over real HTTP. Its rules are the back-end's own (BackendRules), which
    // the server runs too; each call is one transaction of the database.
    //
    // One instance is one client: it holds the session of its own last login
    // in memory, while accounts, links, files, policies, statistics, friends,
    // messages and banks live in the database. Two instances opened on the
    // same database file are two devices of one back-end.
    //
    // Title data and publisher data come from two packaged files, read again
    // at every Open so that editing them takes effect at the next start:
    // "LocalBackend/TitleData" and "LocalBackend/PublisherData" among the
    // packaged resources, each a JSON object from key to value. A text value is
    // kept as it is; any other JSON value is kept as its compact JSON text. In
    // every value handed out, "{ContentURL}" stands for the address of the
    // content folder on the endpoint ("http://127.0.0.1:<port>/Content"), since
    // the port is chosen at run time: a manifest list points at
    // "{ContentURL}/Manifests/...". The endpoint fills it in the same way in
    // the manifests it serves from the content folder's "Manifests/", and it
    // asks for the port of its last start first (kept in its database), so
    // that the addresses a cached manifest names stay the same from run to run.
    //
    // Entity files: an upload address is "<endpoint>/Files/Upload/<token>", a
    // download address "<endpoint>/Files/Download/<token>", each token random
    // and good for that one upload or that one stored version of the file.
    //
    // Server functions, run in C++ as the logged-in player. Each checks its
    // arguments; a refusal answers the function error and also the result
    // {"success": false, "error": <name>, "message": <text>}, so that a caller
    // reading either sees it. Successes answer {"success": true, ...}, except
    // the two reads, whose results are the data itself:
    //  - "getGlobalBank" {"playerID"}: that player's cross-game balances
    //    {currency: amount} (a refusal answers the error and no result); any
    //    logged-in caller may ask (the account clash shows both accounts' points).
    //  - "alterGlobalCurrency" {"currencyID", "amount"}: changes the caller's
    //    own balance by a signed amount of at most k_maxCurrencyChange; a
    //    balance never goes below 0, and what the changes of one server day
    //    add to it stays within Options::maxDailyCurrencyGain ("DailyLimit").
    //  - "convertGlobalToLocalCurrency" {"globalCurrency", "amount",
    //    "amountConverted"}: takes `amount` (1 to k_maxCurrencyChange, within
    //    the balance) off the caller's balance, only when "amountConverted" is
    //    floor(amount × rate) in 32-bit floating point, with the rate of the
    //    title data "Conversion" ({currency: rate}); the game grants the
    //    converted amount itself, and a call with an id also puts the credits
    //    into the caller's per-game file in the same transaction
    //    (ConversionGrants), which a device wiped before its next upload
    //    downloads.
    //  Display names are published: the title display name (the game appends
    //  the player id, which is not counted) and the "Name" of the "Profile" of
    //  a cross-game file "GlobalData.json" are refused unless valid UTF-8 of
    //  at most PublishedNames::k_maxCharacters characters.
    //  - "makeFriendRequest", "acceptFriendRequest", "refuseFriendRequest",
    //    "removeFriend" {"friendID"}: the caller's friendships; a request to a
    //    player who asked the caller already confirms both.
    //  - "getMessages": the caller's inbox {message id: message};
    //    "sendMessage" {"friendID", "message"}: to a confirmed friend, of a
    //    type that clients may send ("Invite", whose "Friend" must be the
    //    caller); other types come only from the operators
    //    (SendPlayerMessage); "removeMessage" {"messageID"}: from the
    //    caller's own inbox.
    //  - "registerDevicePushToken" {"token"}: the token (one device) reaches
    //    the caller from now on, and no longer whoever registered it before;
    //    "messagePlayer" {"targetId", "messageTitle", "messageText",
    //    "messageData"}: a push to a confirmed friend, at most
    //    k_maxPushesPerMinute a minute per sender, with texts of at most 256
    //    bytes; of the data only a text "Type" goes on, and "Sender" is set to
    //    the caller's display name. It waits for each device of the target
    //    until the push stand-in takes it (PushRelay::TakePushes).
    //  - "validateReceipt" {"receipt", "productId"}: a store receipt
    //    (StoreReceipt) signed with the data folder's store key, of that
    //    product, bought under the caller's player id and of a transaction no
    //    receipt was accepted for before; the accepted transaction is stored
    //    and answered {"transactionId", "productId"}. Its buyer asking again
    //    is answered the same with "replayed": true (the game grants it only
    //    when the player's record lacks the transaction).
    // A text member "callID" (1 to 64 characters) in the argument of any
    // function makes the call happen once per player: a call with an id seen
    // before runs nothing and answers the first call's answer again, so that a
    // retried call whose answer was lost neither repeats its change nor loses
    // its result.
    //
    // Replies are computed when asked and handed out no earlier than the next
    // frame, after the latency switch's seconds of unscaled time.
    class LocalBackend : public Backend, public ServerAuthCodeIssuer, public PushRelay
    {
    public:
        static constexpr const char* k_contentUrlPlaceholder = BackendRules::k_contentUrlPlaceholder;
        static constexpr const char* k_titleDataResource = "LocalBackend/TitleData";
        static constexpr const char* k_publisherDataResource = "LocalBackend/PublisherData";
        static constexpr const char* k_databaseFileName = "backend.sqlite";
        static constexpr const char* k_callIdKey = "callID";
        static constexpr const char* k_conversionKey = "Conversion";
        static constexpr int k_maxCurrencyChange = 100000;
        static constexpr int64_t k_maxDailyCurrencyGain = BackendRules::k_defaultMaxDailyCurrencyGain;
        static constexpr int k_maxPushesPerMinute = 5;
        // The cross-game currencies the bank functions know.
        static const std::vector<std::string>& GlobalCurrencies();

        struct Options
        {
            // Folder of the database; empty: "<data folder>/LocalBackend".
            std::string folder;
            // The database file itself; empty: k_databaseFileName in `folder`.
            // Two instances given one file share one back-end.
            std::string databaseFile;
            // The folder the endpoint serves; empty: the repository's content folder.
            std::string contentFolder;
            // Packaged resource paths of the seed files; empty skips one.
            std::string titleDataResource = k_titleDataResource;
            std::string publisherDataResource = k_publisherDataResource;
            // Whether Open starts the HTTP endpoint.
            bool startEndpoint = true;
            // The game this back-end serves; empty: any title id that is not empty.
            std::string titleId;
            // The largest entity file an upload may send.
            size_t maxFileBytes = BackendRules::k_defaultMaxFileBytes;
            // What "alterGlobalCurrency" may add to one cross-game balance of a player in a server day.
            int64_t maxDailyCurrencyGain = k_maxDailyCurrencyGain;
        };

        LocalBackend();
        explicit LocalBackend(Options options);
        ~LocalBackend() override;

        // Opens the database, loads the seed data and starts the endpoint;
        // false (logged) when the database cannot be opened. A failed endpoint
        // is logged and leaves the calls working. The session starts empty.
        bool Open();
        void Close();
        bool IsOpen() const;
        // The database file in use (also before Open).
        std::string DatabaseFile() const;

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

        // --- ServerAuthCodeIssuer (the platform sign-in stand-in asks) ---
        // A one-time code, good for 5 minutes of server time, stored in the
        // database so that any instance sharing it redeems it.
        std::string IssueServerAuthCode(const std::string& platformAccountId) override;

        // --- PushRelay (the push stand-in asks) ---
        // Nothing while offline: the device has no connection.
        std::vector<PushMessage> TakePushes(const std::string& token) override;

        // --- endpoint ---
        static constexpr const char* k_contentPath = BackendRules::k_contentPath;
        static constexpr const char* k_uploadPath = BackendRules::k_uploadPath;
        static constexpr const char* k_downloadPath = BackendRules::k_downloadPath;

        // "http://127.0.0.1:<port>/Content" of the running endpoint, without a
        // closing slash; empty when it is stopped.
        std::string ContentUrl() const;
        bool StartEndpoint();
        void StopEndpoint();
        // The endpoint's server, for routes of its own beside the back-end's.
        HttpServer& Endpoint();
        // The default content folder: $MURRO_CONTENT, else the repository's "content".
        static std::string DefaultContentFolder();

        // --- operator functions (tests and tools; no session needed) ---
        // Replaces one value of the title or publisher data.
        void SetTitleData(const std::string& key, const std::string& value);
        void SetPublisherData(const std::string& key, const std::string& value);
        // Sets a player's avatar address, the carrier of admin flags
        // ("ForceServerFile"); false for an unknown player.
        bool SetAvatarUrl(const std::string& playerId, const std::string& url);
        std::string AvatarUrl(const std::string& playerId) const;
        // A player's title display name in a game; empty when none was set.
        std::string TitleDisplayName(const std::string& playerId, const std::string& titleId) const;
        // The player behind a credential (the platform account id itself for
        // PlatformAccount); empty when none.
        std::string PlayerIdOf(BackendCredential credential, const std::string& id) const;
        // A player's cross-game balance.
        bool SetGlobalBalance(const std::string& playerId, const std::string& currency, int64_t amount);
        int64_t GlobalBalance(const std::string& playerId, const std::string& currency) const;
        // Puts a message of any type (an "Admin" or "Reward" message) into a
        // player's inbox; the new message id, empty for an unknown player or a
        // text that is not a JSON object.
        std::string SendPlayerMessage(const std::string& playerId, const std::string& messageJson);
        // The stored file of an entity: its name and content.
        struct StoredFile
        {
            std::string fileName;
            std::string content;
        };
        std::optional<StoredFile> FileOf(const BackendEntityKey& entity) const;
        // The device tokens that reach a player, oldest registration first.
        std::vector<std::string> PushTokens(const std::string& playerId) const;
        // Events recorded for a player's server-function calls, oldest first.
        std::vector<std::string> RecordedEvents(const std::string& playerId) const;
        // The calls a player made with a call id, as the back-end answered them.
        struct RecordedCall
        {
            std::string callId;
            std::string functionName;
            bool succeeded = false;
        };
        std::vector<RecordedCall> RecordedCalls(const std::string& playerId) const;

        // --- test switches ---
        // Seconds of unscaled time before a reply is handed out (never before
        // the next frame): for every call, or for the calls of one name (see
        // the names below), which then go before the general value.
        void SetLatency(double seconds);
        void SetLatency(const std::string& callName, double seconds);
        // Offline: every call fails with k_connectionError and the endpoint
        // answers 503, as when the device has lost its connection.
        void SetOffline(bool offline);
        bool IsOffline() const;
        // The next `count` calls of that name fail with the error, without
        // effect. Names: those of `BackendCallName` ("GetServerTime",
        // "LoginWithCustomID", "FinalizeFileUpload", ...), a server function's
        // name (FunctionCallName("alterGlobalCurrency"), which goes before
        // "ExecuteFunction"), and the endpoint's "FileUpload" and
        // "FileDownload", whose requests answer the error's code as their HTTP
        // status (500 when it is none).
        void InjectError(const std::string& callName, BackendError error, int count = 1);
        // The next `count` calls of that name take effect, but their answer is
        // lost on the way: they fail with k_connectionError (a login's account
        // is made, while the client keeps the session it had).
        void LoseReplies(const std::string& callName, int count = 1);
        void ClearInjectedErrors();
        // The server clock runs this far ahead of the device's UTC clock.
        void SetServerTimeOffset(TimeSpan offset);
        // Calls made since opening, per call name (a server function counts
        // under "ExecuteFunction" and under its FunctionCallName).
        int CallCount(const std::string& callName) const;
        // "ExecuteFunction/<name>".
        static std::string FunctionCallName(const std::string& functionName);

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
    };
}
