/*
 * Puts the platform sign-in behind overridable steps: public calls such as Login and LinkAccount
 * forward to protected Internal methods, which a derived service can replace. In this base,
 * linking and unlinking report failure at once, while logout and the permission request do
 * nothing. A login result goes through SetAuthorised, which writes it to the device store, and
 * OnCompleteInitialisation reads it back on a later start. Replies may arrive after the service is
 * gone, so m_alive guards the callbacks that use it.
 */
#include "overlay/social/SocialService.h"

#include "framework/core/Director.h"
#include "overlay/core/PlayFabExtension.h"
#include "platform/device/DeviceStore.h"
#include "platform/social/PlatformSignIn.h"

namespace DazudodarUvevoro
{
    using Platform::PlatformSignIn;

    SocialService::SocialService() = default;
    SocialService::~SocialService() = default;

    void SocialService::OnCompleteInitialisation()
    {
        // Without a director or a registered LoginService, m_loginService stays null, which is why
        // UnlinkAccount tests it.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<LoginService>()) m_loginService = services->GetService<LoginService>();
        // With no stored entry the flag keeps its default of false; a stored value other than 1
        // also reads as false.
        if (Platform::DeviceStore::HasKey(k_authorised)) m_authorisedByPlayer = Platform::DeviceStore::GetInt(k_authorised) == 1;
        RequestPermisions();
    }

    bool SocialService::IsAuthenticated() const { return PlatformSignIn::Instance().IsAuthenticated(); }
    std::string SocialService::GetServiceName() const { return ""; }
    std::string SocialService::GetUserName() const { return PlatformSignIn::Instance().UserName(); }
    std::string SocialService::GetUserID() const { return PlatformSignIn::Instance().UserId(); }

    void SocialService::Login(bool silent, BoolCallback callback) { LoginInternal(silent, std::move(callback)); }

    void SocialService::LoginToPlayfab(const LoginInfoRequest&, bool, LoginSuccessCallback, ErrorCallback callbackError)
    {
        if (callbackError) callbackError(std::nullopt);
    }

    void SocialService::RequestPermisions()
    {
        if (m_permissionRequested) return;
        // Set before the call, so a nested request from an override returns at the check above.
        m_permissionRequested = true;
        RequestPermisionsInternal();
    }

    void SocialService::LinkAccount(Platform::Action callbackSuccess, ErrorCallback callbackError)
    {
        LinkAccountInternal(false, std::move(callbackSuccess), std::move(callbackError));
    }

    void SocialService::LinkAccountSilent(Platform::Action callbackSuccess, ErrorCallback callbackError)
    {
        LinkAccountInternal(true, std::move(callbackSuccess), std::move(callbackError));
    }

    void SocialService::ForceLinkAccount(BoolCallback callback) { ForceLinkAccountInternal(std::move(callback)); }

    void SocialService::UnlinkAccount(BoolCallback callback)
    {
        std::weak_ptr<int> alive = m_alive;
        UnlinkAccountInternal([this, alive, callback](bool success) {
            // Tested before any member is touched; if the service is gone, the caller's callback
            // is not run either.
            if (alive.expired()) return;
            if (success)
            {
                // LogoutInternal rather than Logout: the stored authorisation survives an unlink.
                // The caller's callback runs last, once both steps are done.
                LogoutInternal();
                if (m_loginService) m_loginService->UnlinkSocial();
            }
            if (callback) callback(success);
        });
    }

    void SocialService::TryLogin(Platform::Action callback, Platform::Action callbackError)
    {
        Login(false, [callback, callbackError](bool success) {
            if (success) callback();
            else callbackError();
        });
    }

    void SocialService::ShowAchievements()
    {
        TryLogin([] { PlatformSignIn::Instance().ShowAchievements(); }, {});
    }

    void SocialService::ShowLeaderboards()
    {
        TryLogin([] { PlatformSignIn::Instance().ShowLeaderboards(); }, {});
    }

    void SocialService::Logout()
    {
        SetAuthorised(false);
        LogoutInternal();
    }

    void SocialService::SetAuthorised(bool authorised)
    {
        // Memory and device change together here, whereas SetAuthorisedByPlayer changes the member
        // alone and is lost on restart.
        m_authorisedByPlayer = authorised;
        Platform::DeviceStore::SetInt(k_authorised, authorised ? 1 : 0);
    }

    void SocialService::RequestPermisionsInternal() {}
    void SocialService::LogoutInternal() {}

    void SocialService::LoginInternal(bool silent, BoolCallback callback)
    {
        // The argument is the inverse of silent: Login(true, ...) calls Authenticate(false).
        auto reply = PlatformSignIn::Instance().Authenticate(!silent);
        std::function<void(const Platform::BackendReply<Platform::PlatformSignInStatus>&)> then =
            [this, callback](const Platform::BackendReply<Platform::PlatformSignInStatus>& done) {
                // A reply without an error can still carry another status; that counts as a failed
                // login and stores 0.
                bool success = !done.IsError() && done.Result() == Platform::PlatformSignInStatus::Success;
                SetAuthorised(success);
                if (callback) callback(success);
            };
        // If the wait cannot be set up, the caller hears false here and the stored authorisation
        // stays as it was.
        if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callback) callback(false);
    }

    void SocialService::LinkAccountInternal(bool, Platform::Action, ErrorCallback callbackError)
    {
        if (callbackError) callbackError(std::nullopt);
    }

    void SocialService::ForceLinkAccountInternal(BoolCallback callback)
    {
        if (callback) callback(false);
    }

    void SocialService::UnlinkAccountInternal(BoolCallback callback)
    {
        if (callback) callback(false);
    }
}
