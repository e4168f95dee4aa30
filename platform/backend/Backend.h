#pragma once

#include "platform/core/DateTime.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    // Why a back-end call failed: a code and a message for the log.
    struct BackendError
    {
        int code = 0;
        std::string message;
        // With k_linkedAccountAlreadyClaimed: the player id of the account the
        // credential belongs to (a player id, which no login accepts).
        std::string playerId{};
    };

    // The error codes the back-end gives. Beyond these, a call answers the
    // hosted service's own codes as they come.
    namespace BackendErrorCode
    {
        constexpr int k_unknown = 1;
        // The device has no connection to the back-end.
        constexpr int k_connectionError = 2;
        constexpr int k_invalidParams = 1000;
        // No account behind the credential (a login without account creation),
        // or no player of that id.
        constexpr int k_accountNotFound = 1001;
        // The title id of a login is not the back-end's game.
        constexpr int k_invalidTitleId = 1004;
        // The server authorisation code of a platform login or link is unknown,
        // used already or expired.
        constexpr int k_invalidPlatformCode = 1008;
        // The logged-in account already has a credential of that kind, linked
        // to another id (also with the force flag: unlink it first).
        constexpr int k_accountAlreadyLinked = 1011;
        // The credential belongs to another account (without the force flag).
        constexpr int k_linkedAccountAlreadyClaimed = 1012;
        // The logged-in account has no credential of that kind to unlink.
        constexpr int k_accountNotLinked = 1014;
        // The call needs a login and the client has none.
        constexpr int k_notAuthenticated = 1074;
        // The logged-in player may not do this (another player's entity, a
        // read the profile policy does not allow, a field clients may not set).
        constexpr int k_notAuthorized = 1089;
        constexpr int k_serviceUnavailable = 1123;
        // No server function of that name.
        constexpr int k_functionNotFound = 1300;
        // A file operation of the entity is still pending.
        constexpr int k_filePending = 1350;
        // Finalising or aborting found no pending operation for the file, or
        // finalising found its content not yet sent.
        constexpr int k_noFileOperationPending = 1351;
    }

    // The names the calls carry (`BackendCall::Name`), by which the switches
    // of the local back-end choose them.
    namespace BackendCallName
    {
        constexpr const char* k_getServerTime = "GetServerTime";
        constexpr const char* k_getTitleData = "GetTitleData";
        constexpr const char* k_getPublisherData = "GetPublisherData";
        // Logins, links and unlinks add the credential's name (`BackendCredentialName`):
        // "LoginWithCustomID", "LinkPlatformAccount", "UnlinkPlatformAccount".
        constexpr const char* k_loginWith = "LoginWith";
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
    }

    // One back-end call in flight. Like an HTTP request it shows when it has
    // finished through IsDone(), which the main thread polls (a routine waits
    // for it with `WaitUntil`); nothing calls back. A call never finishes in
    // the frame in which it was made. Once done, IsError() tells whether
    // Error() or the reply's result holds the answer.
    class BackendCall
    {
    public:
        virtual ~BackendCall();

        bool IsDone() const;
        bool IsError() const;
        // The error of a failed call; code 0 while not done or on success.
        BackendError Error() const;
        // The call's name as the switches of the local back-end name it ("GetServerTime").
        const std::string& Name() const { return m_name; }

        // Calls made and not yet settled, of every back-end: work that a
        // fast run's frame waits for, as for a transfer (any thread).
        static size_t UnsettledCount();

        // --- for back-end implementations ---
        explicit BackendCall(std::string name);
        // Settles the call with an error (once; later settlements are ignored).
        // It shows as done from the next frame on, and not before `notBefore`
        // seconds of unscaled time since start (the back-end's latency).
        void Fail(BackendError error, double notBefore = 0);

    protected:
        // Marks the call settled; the derived reply has stored its result first.
        void Settle(double notBefore);
        mutable std::mutex m_mutex;
        bool m_claimed = false; // a result or an error has been given (under m_mutex)

    private:
        std::string m_name;
        long m_frame;
        std::atomic<bool> m_settled{false};
        double m_notBefore = 0;
        bool m_error = false;
        BackendError m_errorValue;
    };

    // A call with a result of type T.
    template <class T>
    class BackendReply : public BackendCall
    {
    public:
        using BackendCall::BackendCall;

        // The result; meaningful once done without an error.
        const T& Result() const { return m_result; }

        // --- for back-end implementations ---
        void Succeed(T result, double notBefore = 0)
        {
            {
                std::lock_guard lock(m_mutex);
                if (m_claimed) return;
                m_claimed = true;
                m_result = std::move(result);
            }
            Settle(notBefore);
        }

    private:
        T m_result{};
    };

    // The result of a call that answers nothing beyond its success.
    struct BackendEmpty
    {
    };

    // Key → value tables of the back-end's data. Values are texts (often JSON text).
    using BackendData = std::map<std::string, std::string>;

    // --- accounts ---

    // A credential that leads to an account. The device logins use the kind of
    // the platform the game runs on (Android, iOS, else a custom id).
    enum class BackendCredential
    {
        CustomId,
        AndroidDeviceId,
        IOSDeviceId,
        // The platform's game-services account. Logins and links pass the
        // server authorisation code that the platform sign-in issued, never the
        // account id: the back-end redeems the code (once) for the account.
        PlatformAccount,
    };
    // "CustomID", "AndroidDeviceID", "IOSDeviceID", "PlatformAccount".
    const char* BackendCredentialName(BackendCredential credential);

    // The entity types of a player; an entity is named by id and type.
    namespace BackendEntityType
    {
        // The player's cross-game account; its id is the player id.
        constexpr const char* k_masterPlayerAccount = "master_player_account";
        // The player's account in one game; its id is the title account id.
        constexpr const char* k_titlePlayerAccount = "title_player_account";
    }

    struct BackendEntityKey
    {
        std::string id;
        std::string type;
        bool operator==(const BackendEntityKey&) const = default;
    };

    struct BackendLoginRequest
    {
        BackendCredential credential = BackendCredential::CustomId;
        // The identifier, or the server authorisation code of a platform login.
        std::string id;
        // The game (the back-end's title id).
        std::string titleId;
        // Whether a credential that knows no account creates one.
        bool createAccount = false;
        // What the login asks back besides the ids.
        bool withProfile = true;
        bool withAccountInfo = true;
    };

    // The public profile of a player in the game it logged in to.
    struct BackendPlayerProfile
    {
        std::string playerId;
        // The title display name, as stored (the game appends the player id).
        std::string displayName;
        // The avatar address (admin flags travel in it; only operators set it).
        std::string avatarUrl;
        DateTime created;
    };

    // The credentials behind an account; empty texts for the kinds not linked.
    struct BackendAccountInfo
    {
        std::string playerId;
        DateTime created;
        std::string customId;
        std::string androidDeviceId;
        std::string iosDeviceId;
        std::string platformAccountId;
        std::string titleDisplayName;
    };

    struct BackendLoginResult
    {
        // The master player account id.
        std::string playerId;
        // The title player account (its id is the title account id).
        BackendEntityKey entity;
        // This login created the player's account in the game.
        bool newlyCreated = false;
        // The previous login to the game; the minimum date for the first.
        DateTime lastLoginTime;
        // Present when the request asked for it.
        std::optional<BackendPlayerProfile> profile;
        std::optional<BackendAccountInfo> accountInfo;
    };

    // --- entity files ---

    struct BackendFile
    {
        std::string fileName;
        // Where an HTTP GET reads the content (https, or loopback for the local back-end).
        std::string downloadUrl;
        int64_t size = 0;
        DateTime lastModified;
    };

    struct BackendFileList
    {
        BackendEntityKey entity;
        std::vector<BackendFile> files;
    };

    struct BackendUploadTicket
    {
        std::string fileName;
        // Where the content goes by HTTP PUT before the upload is finalised.
        std::string uploadUrl;
    };

    // --- profile policies ---

    // One statement of an entity's profile policy. The back-end evaluates
    // effect "Allow" or "Deny", action "Read" (or "*"), principal "*" (every
    // player) or a player id, and a resource such as
    // "pfrn:data--master_player_account!<id>/Profile/Files/GlobalData.json"
    // (a closing "*" matches any rest). A deny wins over an allow. Statements
    // with a condition are refused, since the back-end cannot evaluate them.
    struct BackendPolicyStatement
    {
        std::string action;
        std::string effect;
        std::string resource;
        std::string principal;
        std::string comment;
        std::string condition;
        bool operator==(const BackendPolicyStatement&) const = default;
    };

    // --- server functions ---

    // An error that the function itself reported (it refused the call): the
    // call reached the function, so it is no back-end error.
    struct BackendFunctionError
    {
        std::string error;
        std::string message;
    };

    struct BackendFunctionResult
    {
        std::string functionName;
        // The function's result as JSON text; empty when it returned nothing.
        std::string resultJson;
        std::optional<BackendFunctionError> error;
    };

    // --- statistics, leaderboards, friends ---

    struct BackendStatistic
    {
        std::string name;
        int32_t value = 0;
    };

    struct BackendLeaderboardRequest
    {
        std::string statisticName;
        // Only the logged-in player and the confirmed friends.
        bool friendsOnly = false;
        // Centred on the logged-in player; else from `startPosition` (0 is the first place).
        bool aroundPlayer = false;
        int startPosition = 0;
        // 1 to 100.
        int maxResults = 10;
    };

    struct BackendLeaderboardEntry
    {
        std::string playerId;
        std::string displayName;
        // 0 for the first place.
        int position = 0;
        int32_t value = 0;
    };

    struct BackendFriend
    {
        std::string playerId;
        std::string titleDisplayName;
        // "pending": the logged-in player asked and awaits the answer;
        // "request": this player asked the logged-in player; none: confirmed.
        std::vector<std::string> tags;
    };

    // The hosted game back-end, as the game reaches it: a client of it, which
    // holds the session of its last successful login. Every call answers a
    // BackendReply at once, which finishes in a later frame and is read on
    // the main thread. Calls on a player's behalf (everything after the data
    // reads) need a login and fail with k_notAuthenticated without one; they
    // act as the logged-in player, who may change only what is his own.
    // Implementations: `LocalBackend`, the embedded default.
    class Backend
    {
    public:
        virtual ~Backend() = default;

        // --- server time and the game's data ---
        // The back-end's current time, in UTC.
        virtual std::shared_ptr<BackendReply<DateTime>> GetServerTime() = 0;
        // The title data under the keys; every key when the list is empty.
        // Keys without data are left out of the answer.
        virtual std::shared_ptr<BackendReply<BackendData>> GetTitleData(const std::vector<std::string>& keys) = 0;
        // The publisher data (shared by the publisher's games) under the keys;
        // every key when the list is empty.
        virtual std::shared_ptr<BackendReply<BackendData>> GetPublisherData(const std::vector<std::string>& keys) = 0;

        // --- accounts ---
        // Logs in with the credential; on success the session becomes that
        // player's (a failed login keeps the session as it was). Errors:
        // k_accountNotFound (no account and no creation asked),
        // k_invalidTitleId, k_invalidPlatformCode, k_invalidParams.
        virtual std::shared_ptr<BackendReply<BackendLoginResult>> Login(const BackendLoginRequest& request) = 0;
        // Whether the client holds a session.
        virtual bool IsLoggedIn() const = 0;
        // Forgets the session (an account reset); nothing is sent.
        virtual void Logout() = 0;
        // Links the credential (the server authorisation code for a platform
        // account) to the logged-in account. Linking what is already linked
        // to this account succeeds. Errors: k_accountAlreadyLinked when the
        // account has another credential of that kind, also with `force`;
        // k_linkedAccountAlreadyClaimed when the credential belongs to another
        // account and `force` is not set (with it, the link moves here).
        virtual std::shared_ptr<BackendReply<BackendEmpty>> Link(BackendCredential credential, const std::string& id, bool force) = 0;
        // Unlinks the account's credential of that kind; k_accountNotLinked without one.
        virtual std::shared_ptr<BackendReply<BackendEmpty>> Unlink(BackendCredential credential) = 0;
        // Sets the logged-in player's display name in the game; answers the
        // stored name. 1 to 100 bytes, no control characters.
        virtual std::shared_ptr<BackendReply<std::string>> UpdateTitleDisplayName(const std::string& name) = 0;
        // Sets the logged-in player's avatar address. Admin flags travel in it,
        // so a client may only clear it: any other text fails with k_notAuthorized.
        virtual std::shared_ptr<BackendReply<BackendEmpty>> UpdateAvatarUrl(const std::string& url) = 0;

        // --- entity files: one file per entity, under the name it was uploaded with ---
        // The entity's files with their download addresses. Another player's
        // entity lists only the files its profile policy lets the logged-in
        // player read, and fails with k_notAuthorized when it holds files of
        // which none is readable.
        virtual std::shared_ptr<BackendReply<BackendFileList>> GetFiles(const BackendEntityKey& entity) = 0;
        // Starts an upload of a file of one of the logged-in player's entities;
        // k_filePending while another operation of the entity is pending. The
        // content then goes by HTTP PUT to the ticket's address.
        virtual std::shared_ptr<BackendReply<BackendUploadTicket>> InitiateFileUpload(const BackendEntityKey& entity, const std::string& fileName) = 0;
        // Ends the pending upload: the sent content becomes the entity's one
        // file, replacing whatever it held. k_noFileOperationPending without a
        // pending operation of that name or before its content has arrived.
        virtual std::shared_ptr<BackendReply<BackendFileList>> FinalizeFileUpload(const BackendEntityKey& entity, const std::string& fileName) = 0;
        // Drops the pending upload of that name; the stored file stays.
        virtual std::shared_ptr<BackendReply<BackendEmpty>> AbortFileUploads(const BackendEntityKey& entity, const std::string& fileName) = 0;

        // --- profile policies (of the logged-in player's own entities) ---
        // Replaces the entity's policy with the statements.
        virtual std::shared_ptr<BackendReply<BackendEmpty>> SetProfilePolicy(const BackendEntityKey& entity,
                                                                            const std::vector<BackendPolicyStatement>& statements) = 0;
        virtual std::shared_ptr<BackendReply<std::vector<BackendPolicyStatement>>> GetProfilePolicy(const BackendEntityKey& entity) = 0;

        // --- server functions ---
        // Runs the named server function as the logged-in player with its
        // argument, the JSON text of an object (empty for none). `recordEvent`
        // also records the call in the back-end's event stream. A refusal of
        // the function comes back as the result's error, not as a failed call;
        // an unknown name fails with k_functionNotFound.
        virtual std::shared_ptr<BackendReply<BackendFunctionResult>> ExecuteFunction(const std::string& name, const std::string& argumentJson,
                                                                                   bool recordEvent = true) = 0;

        // --- statistics and leaderboards (of the game logged in to) ---
        // Sets the logged-in player's values of the statistics.
        virtual std::shared_ptr<BackendReply<BackendEmpty>> UpdatePlayerStatistics(const std::vector<BackendStatistic>& statistics) = 0;
        // Ranked by value, highest first; players without a value are not listed.
        virtual std::shared_ptr<BackendReply<std::vector<BackendLeaderboardEntry>>> GetLeaderboard(const BackendLeaderboardRequest& request) = 0;

        // --- friends (changed through the server functions) ---
        virtual std::shared_ptr<BackendReply<std::vector<BackendFriend>>> GetFriendsList() = 0;

        // The back-end the program talks to. When none was installed, the
        // embedded LocalBackend is created in the data folder and opened.
        static Backend& Instance();
        // Installs the back-end (tests, the program's start); null removes it.
        static void Install(std::unique_ptr<Backend> backend);
        static bool IsInstalled();
    };
}
