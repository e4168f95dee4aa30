/*
 * Signs the player in to the platform and uses that sign-in for the backend account: logging in,
 * linking, forcing a link and unlinking. Logging in and linking first get a server authorisation
 * code from RequestServerAuthCode and send it to the backend as the credential. Replies are
 * awaited through PlayFabExtension::WhenDone, which is given m_alive, and a false return from it
 * is reported to the caller as a failure. The code that came with the sign-in is handed out once;
 * later operations request another.
 */
#include "overlay/social/GooglePlayService.h"

#include "overlay/core/PlayFabExtension.h"
#include "platform/core/Log.h"
#include "platform/social/PlatformSignIn.h"

namespace DazudodarUvevoro
{
    using Platform::BackendCredential;
    using Platform::PlatformSignIn;

    void GooglePlayService::RequestPermisionsInternal()
    {
        // The platform is asked for the "profile" scope and a server
        // authorisation code at every sign-in; the stand-in issues both.
        Platform::Log::Info("Platform sign-in configured: scope profile, server authorisation code");
    }

    void GooglePlayService::LogoutInternal() { PlatformSignIn::Instance().SignOut(); }

    void GooglePlayService::LoginInternal(bool silent, BoolCallback callback)
    {
        // Silent: the platform may prompt at most once; else whenever it needs to.
        auto reply = PlatformSignIn::Instance().Authenticate(!silent);
        std::function<void(const Platform::BackendReply<Platform::PlatformSignInStatus>&)> then =
            [this, callback](const Platform::BackendReply<Platform::PlatformSignInStatus>& done) {
                bool success = !done.IsError() && done.Result() == Platform::PlatformSignInStatus::Success;
                // Runs on failure too, so an earlier success does not outlive a failed sign-in.
                SetAuthorised(success);
                if (callback) callback(success);
            };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callback) callback(false);
    }

    void GooglePlayService::RequestServerAuthCode(bool prompt, CodeCallback callback)
    {
        PlatformSignIn& platform = PlatformSignIn::Instance();
        // An authorisation code can be exchanged only once, so the sign-in's own code serves the
        // first request and later ones ask the platform for a new code.
        if (!m_serverAuthConsumed && !platform.ServerAuthCode().empty())
        {
            // Marked before the callback runs, so a request made from inside it cannot receive the
            // same code.
            m_serverAuthConsumed = true;
            if (callback) callback(platform.ServerAuthCode());
            return;
        }
        auto reply = platform.RequestServerAuthCode(prompt);
        std::function<void(const Platform::BackendReply<std::string>&)> then = [callback](const Platform::BackendReply<std::string>& done) {
            if (done.IsError()) Platform::Log::Warning("No server authorisation code - " + done.Error().message);
            // An empty optional, not an empty string, tells the callers that no code came.
            if (callback) callback(done.IsError() ? std::nullopt : std::optional<std::string>(done.Result()));
        };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callback) callback(std::nullopt);
    }

    void GooglePlayService::LoginToPlayfab(const LoginInfoRequest& requestParams, bool createAccount, LoginSuccessCallback callbackSuccess,
                                           ErrorCallback callbackError)
    {
        std::weak_ptr<int> alive = m_alive;
        // No prompt here: if the platform cannot give a code without asking the player, the login
        // fails.
        RequestServerAuthCode(false, [=, this](const std::optional<std::string>& code) {
            // The code can arrive after the service is gone, so this is tested before any member
            // is used.
            if (alive.expired()) return;
            if (!code)
            {
                // nullopt says that there is no backend error to show; a refusal by the backend
                // arrives below with its details.
                if (callbackError) callbackError(std::nullopt);
                return;
            }
            Platform::BackendLoginRequest request;
            request.credential = BackendCredential::PlatformAccount;
            // The one-time code stands as the id; no player id is sent.
            request.id = *code;
            request.titleId = m_loginService ? m_loginService->GetGameID() : std::string();
            request.createAccount = createAccount;
            request.withProfile = requestParams.playerProfile;
            request.withAccountInfo = requestParams.accountInfo;
            auto reply = Platform::Backend::Instance().Login(request);
            std::function<void(const Platform::BackendReply<Platform::BackendLoginResult>&)> then =
                [callbackSuccess, callbackError](const Platform::BackendReply<Platform::BackendLoginResult>& done) {
                    if (done.IsError())
                    {
                        if (callbackError) callbackError(done.Error());
                        return;
                    }
                    if (callbackSuccess) callbackSuccess(done.Result());
                };
            if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callbackError) callbackError(std::nullopt);
        });
    }

    void GooglePlayService::LinkAccountInternal(bool silent, Platform::Action callbackSuccess, ErrorCallback callbackError)
    {
        std::weak_ptr<int> alive = m_alive;
        // The meaning is turned round: silent true becomes prompt false, so a silent link does not
        // interrupt the player.
        RequestServerAuthCode(!silent, [=, this](const std::optional<std::string>& code) {
            if (alive.expired()) return;
            if (!code)
            {
                if (callbackError) callbackError(std::nullopt);
                return;
            }
            // Not forced, unlike ForceLink, which passes true; a refusal goes to the caller, who
            // may then choose to force it.
            auto reply = Platform::Backend::Instance().Link(BackendCredential::PlatformAccount, *code, false);
            std::function<void(const Platform::BackendReply<Platform::BackendEmpty>&)> then =
                [callbackSuccess, callbackError](const Platform::BackendReply<Platform::BackendEmpty>& done) {
                    if (done.IsError())
                    {
                        if (callbackError) callbackError(done.Error());
                        return;
                    }
                    callbackSuccess();
                };
            if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callbackError) callbackError(std::nullopt);
        });
    }

    // Starts with retried false, which leaves room for one unlink and one further link.
    void GooglePlayService::ForceLinkAccountInternal(BoolCallback callback) { ForceLink(std::move(callback), false); }

    // Makes at most two link attempts. If the first fails because this account already holds a
    // platform account, that one is unlinked and the method calls itself with retried true; the
    // same error then ends in false, so linking and unlinking cannot go round forever.
    void GooglePlayService::ForceLink(BoolCallback callback, bool retried)
    {
        std::weak_ptr<int> alive = m_alive;
        // Each attempt fetches its own code, since the one sent with the first link is spent. The
        // prompt is allowed on both.
        RequestServerAuthCode(true, [=, this](const std::optional<std::string>& code) {
            if (alive.expired()) return;
            if (!code)
            {
                Platform::Log::Warning("LinkGoogleAccount failed - no server authorisation code");
                if (callback) callback(false);
                return;
            }
            auto reply = Platform::Backend::Instance().Link(BackendCredential::PlatformAccount, *code, true);
            std::function<void(const Platform::BackendReply<Platform::BackendEmpty>&)> then =
                [this, callback, retried](const Platform::BackendReply<Platform::BackendEmpty>& done) {
                    if (!done.IsError())
                    {
                        if (callback) callback(true);
                        return;
                    }
                    // Copied because done is only a reference, and the unlink's callback, which
                    // uses the error, can run after it is gone.
                    const Platform::BackendError linkError = done.Error();
                    // An unlink would not cure any other error, so those end the attempt at once.
                    if (linkError.code != Platform::BackendErrorCode::k_accountAlreadyLinked || retried)
                    {
                        Platform::Log::Warning("LinkGoogleAccount failed - " + linkError.message);
                        if (callback) callback(false);
                        return;
                    }
                    // This account holds another platform account: free it, then link again.
                    UnlinkAccountInternal([this, callback, linkError](bool unlinked) {
                        // The caller is not answered yet: the second attempt takes over the
                        // callback and reports the final result.
                        if (unlinked) return ForceLink(callback, true);
                        Platform::Log::Warning("UnlinkGoogleAccount failed - " + linkError.message);
                        if (callback) callback(false);
                    });
                };
            if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callback) callback(false);
        });
    }

    // Needs no authorisation code, unlike linking. It is also the middle step of ForceLink, where
    // false stops the second attempt.
    void GooglePlayService::UnlinkAccountInternal(BoolCallback callback)
    {
        auto reply = Platform::Backend::Instance().Unlink(BackendCredential::PlatformAccount);
        std::function<void(const Platform::BackendReply<Platform::BackendEmpty>&)> then =
            [callback](const Platform::BackendReply<Platform::BackendEmpty>& done) {
                if (done.IsError()) Platform::Log::Warning("UnlinkGoogle - " + done.Error().message);
                if (callback) callback(!done.IsError());
            };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callback) callback(false);
    }
}
