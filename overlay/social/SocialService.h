#pragma once

#include "framework/core/Service.h"
#include "overlay/core/LoginService.h"
#include "platform/backend/Backend.h"
#include "platform/core/Event.h"

#include <functional>
#include <optional>
#include <string>

namespace DazudodarUvevoro
{
    // The phone platform's sign-in: signs the player in to the platform's game
    // services, remembers on the device whether the player authorised it,
    // logs in to the back-end with the platform account, and links, force-links
    // and unlinks that account to the player's back-end account. The base
    // class uses the platform's generic local user and has no back-end login;
    // GooglePlayService is the registered variant, found under this class.
    //
    // Main thread only; results come back in later frames.
    class SocialService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(SocialService, "DazudodarUvevoro.SocialService")

        using BoolCallback = std::function<void(bool)>;
        using LoginSuccessCallback = std::function<void(const Platform::BackendLoginResult&)>;
        // The back-end's error, or none when the call never got that far.
        using ErrorCallback = std::function<void(const std::optional<Platform::BackendError>&)>;

        static constexpr const char* k_authorised = "SigninAuthorised";

        SocialService();
        ~SocialService() override;

        void OnCompleteInitialisation() override;
        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<SocialService>(); }

        // --- overridable, in slot order ---
        virtual bool IsAuthenticated() const;
        virtual std::string GetServiceName() const;
        virtual std::string GetUserName() const;
        virtual std::string GetUserID() const;
        virtual void Login(bool silent, BoolCallback callback);
        // Logs in to the back-end with the platform account; the base fails at once.
        virtual void LoginToPlayfab(const LoginInfoRequest& requestParams, bool createAccount, LoginSuccessCallback callbackSuccess,
                                    ErrorCallback callbackError);

        void RequestPermisions();
        void LinkAccount(Platform::Action callbackSuccess, ErrorCallback callbackError);
        void LinkAccountSilent(Platform::Action callbackSuccess, ErrorCallback callbackError);
        void ForceLinkAccount(BoolCallback callback);
        void UnlinkAccount(BoolCallback callback);
        void TryLogin(Platform::Action callback, Platform::Action callbackError);
        void ShowAchievements();
        void ShowLeaderboards();
        void Logout();
        void SetAuthorised(bool authorised);

        bool AuthorisedByPlayer() const { return m_authorisedByPlayer; }
        void SetAuthorisedByPlayer(bool authorised) { m_authorisedByPlayer = authorised; }
        bool IsPermissionRequested() const { return m_permissionRequested; }

    protected:
        virtual void RequestPermisionsInternal();
        virtual void LogoutInternal();
        virtual void LoginInternal(bool silent, BoolCallback callback);
        virtual void LinkAccountInternal(bool silent, Platform::Action callbackSuccess, ErrorCallback callbackError);
        virtual void ForceLinkAccountInternal(BoolCallback callback);
        virtual void UnlinkAccountInternal(BoolCallback callback);

        LoginService* m_loginService = nullptr;
        bool m_authorisedByPlayer = false;
        bool m_permissionRequested = false;
        // Expires with the service, so that late replies find it gone.
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
