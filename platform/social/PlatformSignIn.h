#pragma once

#include "platform/backend/Backend.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class ServerAuthCodeIssuer;

    // How an authentication with the platform ended.
    enum class PlatformSignInStatus
    {
        Success,
        // The player refused (or closed) the sign-in.
        Canceled,
        NetworkError,
    };

    // The phone platform's game-services sign-in, as a local stand-in that
    // answers as the platform would and is scripted by tests: signed in as a
    // given platform account, refused, or without network. Its server
    // authorisation codes are issued by the back-end's code issuer (the local
    // back-end by default), so a code really logs in to, or links, the
    // platform account in the back-end's link table. Replies are polled like
    // the back-end's (done from the next frame on). What is asked is logged
    // and recorded (Requests, and the file k_recordFileName in the data folder).
    class PlatformSignIn
    {
    public:
        enum class Mode
        {
            SignedIn,
            Refused,
            NoNetwork,
        };

        static constexpr const char* k_recordFileName = "platform-sign-in.log";
        static constexpr const char* k_authenticateCall = "PlatformAuthenticate";
        static constexpr const char* k_serverAuthCodeCall = "PlatformServerAuthCode";

        PlatformSignIn();

        // --- the platform, as the game reaches it ---
        // Signs the platform's user in. `allowPrompt` lets the platform show
        // its prompt whenever needed; without it, at most once. Always
        // answers a status, never an error. A success issues the sign-in's
        // own server authorisation code.
        std::shared_ptr<BackendReply<PlatformSignInStatus>> Authenticate(bool allowPrompt);
        bool IsAuthenticated() const { return m_authenticated; }
        // The signed-in platform account and its name; empty when signed out.
        std::string UserId() const;
        std::string UserName() const;
        // The code obtained at the last sign-in (good for one back-end
        // request); empty when none.
        const std::string& ServerAuthCode() const { return m_signInCode; }
        // A fresh code; `reauthenticate` signs in again first (so a refusing
        // player makes it fail). Fails with k_notAuthenticated when signed
        // out, k_connectionError without network.
        std::shared_ptr<BackendReply<std::string>> RequestServerAuthCode(bool reauthenticate);
        void SignOut();
        // The platform's own screens: recorded only.
        void ShowAchievements();
        void ShowLeaderboards();

        // --- script (tests) ---
        // The device's platform user: signing in succeeds as this account.
        void SignInAs(const std::string& accountId, const std::string& userName = "");
        // Every sign-in from now on is refused by the player.
        void SetRefused();
        // The platform cannot be reached from now on.
        void SetNoNetwork();
        Mode GetMode() const { return m_mode; }
        // Who issues the codes; null (the default) asks the installed back-end
        // when it issues codes, at each request.
        void SetIssuer(ServerAuthCodeIssuer* issuer) { m_issuer = issuer; }
        // What was asked, oldest first ("Authenticate(prompt) -> Success", "SignOut", ...).
        const std::vector<std::string>& Requests() const { return m_requests; }

        // The stand-in the program uses; made on first use, refusing sign-in
        // (no platform account on this device).
        static PlatformSignIn& Instance();
        // Installs one (tests); null removes it.
        static void Install(std::unique_ptr<PlatformSignIn> signIn);

    private:
        std::string IssueCode();
        void Record(const std::string& request);

        Mode m_mode = Mode::Refused;
        std::string m_accountId;
        std::string m_userName;
        bool m_authenticated = false;
        std::string m_signInCode;
        ServerAuthCodeIssuer* m_issuer = nullptr;
        std::vector<std::string> m_requests;
    };
}
