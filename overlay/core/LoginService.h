#pragma once

#include "overlay/core/ConnectedService.h"
#include "platform/backend/Backend.h"
#include "platform/core/Event.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace DazudodarUvevoro
{
    class SocialService;
    class AttributionService;

    // The credentials a login tries, as stored in the device key "playfab_login_type".
    enum class LoginType
    {
        NotSet = 0,
        DeviceID = 1,
        Deprecated = 2,
        Social = 3,
        AdvertiserID = 4,
    };

    enum class PlayfabState
    {
        Disconnected = 0,
        Connecting = 1,
        Connected = 2,
    };

    enum class LoginAccountResult
    {
        NewAccount = 0,
        ExistingAccount = 1,
        NoConnection = 2,
        DifferentAccount = 3,
        WrongGameID = 4,
    };

    std::string_view ToString(LoginAccountResult result);

    // What a login asks the back-end to return besides the ids.
    struct LoginInfoRequest
    {
        bool playerProfile = true;
        bool accountInfo = true;
    };

    // Logs the player in to the back-end: the existing account by platform
    // sign-in, device identifier or advertising identifier, then, when none
    // knows one, a new account. The player id and the title account id are
    // kept in the device store, so a later start knows the player offline.
    // A platform sign-in that leads to another account than the device's is
    // an account clash, reported and left to the connection flow.
    //
    // Its connected flag (ConnectedService) means the ids are known: set after
    // a login, or by SetLoggedOffline with stored ids. IsConnected() of this
    // class answers the login state instead.
    //
    // Main thread only.
    class LoginService : public ConnectedService
    {
    public:
        PLATFORM_TYPE(LoginService, "DazudodarUvevoro.LoginService")

        using LoginCallback = std::function<void(LoginAccountResult)>;

        static constexpr const char* k_keyUserID = "PlayfabUserID";
        static constexpr const char* k_keyTitleAccountID = "TitleAccountID";
        static constexpr const char* k_keyLoginType = "playfab_login_type";
        static constexpr const char* k_keyNoSocial = "NoSocial";
        // The connection flow's record that this device set the read policy of
        // the player's cross-game file; a login into another account drops it.
        static constexpr const char* k_keyPolicySet = "PolicySet";
        // The identifier the device's player last logged in with by device or
        // advertising id: when the platform's identifier changes (its file
        // cut, emptied, deleted or filled with garbage), the device still
        // logs in as its own player rather than making a second account.
        static constexpr const char* k_keyDeviceLoginID = "DeviceLoginID";

        Platform::Event<const std::string&> OnPlayfabIDChanged;
        Platform::Event<const std::string&> OnTitleAccountIDChanged;
        Platform::Event<const std::string&> OnAvatarURLRetrieved;

        LoginService();
        ~LoginService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // Runs a login and reports its result once, to this call's callback.
        // A login in flight is not cancelled; each reports to its own callback.
        void Login(LoginCallback callback);
        void SetGameID(const std::string& gameID) { m_gameID = gameID; }
        const std::string& GetGameID() const { return m_gameID; }
        // Stores the type in the device store (saved at once); Social also
        // forgets "NoSocial".
        void SetLoginType(LoginType loginType);
        // The player unlinked the platform sign-in.
        void UnlinkSocial();
        // A link of the platform sign-in was refused: it belongs to the
        // account `otherPlayerID`, kept as the clash's other account.
        void OnSocialLinkClaimed(const std::string& otherPlayerID);
        // Forgets the ids (an account reset).
        void ResetPlayFabID();
        // With both ids known, reports the service connected on the stored ids.
        void SetLoggedOffline();
        // Whether the state is Connected (logged in during this run).
        bool IsConnected() const { return m_playfabState == PlayfabState::Connected; }
        bool HasLoginKey() const;
        // While held, logins leave the platform sign-in out and create no
        // account: the player kept the device's account in a clash, and the
        // platform account still leads to the other account until it has
        // been linked to this one by force. Not stored: a run's choice.
        void HoldSocialLogin(bool hold) { m_socialLoginHeld = hold; }
        bool IsSocialLoginHeld() const { return m_socialLoginHeld; }

        const std::string& GetPlayFabID() const { return m_playFabID; }
        const std::string& GetTitleAccountID() const { return m_titleAccountID; }
        const std::string& GetOtherPlayFabID() const { return m_otherPlayFabID; }
        LoginType GetLoginType() const { return m_loginType; }
        PlayfabState GetPlayfabState() const { return m_playfabState; }
        const std::string& GetDeviceID() const { return m_deviceID; }
        const std::string& GetAdvertiserID() const { return m_advertiserID; }
        const LoginInfoRequest& GetRequestParameters() const { return m_requestParameters; }

    private:
        // One call of Login: its callback, the credentials still to try in
        // its pass and the result it got. Logins in flight do not share them.
        struct LoginAttempt
        {
            LoginCallback callback;
            std::deque<LoginType> queue;
            bool createAccount = false;
            std::optional<Platform::BackendLoginResult> result;
            LoginType succeededType = LoginType::NotSet;
            // The identifier of a successful login by device or advertising id.
            std::string deviceLoginID;
        };
        using AttemptPointer = std::shared_ptr<LoginAttempt>;

        void FillQueue(LoginAttempt& attempt, bool createAccount) const;
        void TryQueue(const AttemptPointer& attempt);
        void PerformLogin(const AttemptPointer& attempt, LoginType type);
        void LoginWithDevice(const AttemptPointer& attempt, LoginType type, const std::string& identifier);
        void LoginWithSocial(const AttemptPointer& attempt);
        void OnTypeSucceeded(const AttemptPointer& attempt, LoginType type, const Platform::BackendLoginResult& result);
        void OnTypeFailed(const AttemptPointer& attempt);
        void OnPassEnded(const AttemptPointer& attempt);
        void OnLoginSuccess(const AttemptPointer& attempt);

        SocialService* m_socialService = nullptr;
        AttributionService* m_attributionService = nullptr;
        std::string m_gameID;
        std::string m_titleAccountID;
        std::string m_playFabID;
        std::string m_otherPlayFabID;
        LoginType m_loginType = LoginType::NotSet;
        PlayfabState m_playfabState = PlayfabState::Disconnected;
        std::string m_deviceID;
        std::string m_advertiserID;
        LoginInfoRequest m_requestParameters;
        bool m_socialLoginHeld = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
