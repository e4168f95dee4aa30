#pragma once

#include "overlay/social/SocialService.h"

#include <functional>
#include <optional>
#include <string>

namespace DazudodarUvevoro
{
    // The sign-in of the platform's game services: server authorisation codes
    // from the platform log in to the back-end and link the platform account.
    // The sign-in's own code serves the first back-end request of the run;
    // every later request asks the platform for a fresh one.
    class GooglePlayService : public SocialService
    {
    public:
        PLATFORM_TYPE(GooglePlayService, "DazudodarUvevoro.GooglePlayService")

        using CodeCallback = std::function<void(const std::optional<std::string>& code)>;

        static constexpr const char* k_serviceName = "Google";

        std::string GetServiceName() const override { return k_serviceName; }
        void LoginToPlayfab(const LoginInfoRequest& requestParams, bool createAccount, LoginSuccessCallback callbackSuccess,
                            ErrorCallback callbackError) override;

        // A code for one back-end request, none when the platform gave none.
        void RequestServerAuthCode(bool prompt, CodeCallback callback);
        bool IsServerAuthConsumed() const { return m_serverAuthConsumed; }

    protected:
        void RequestPermisionsInternal() override;
        void LogoutInternal() override;
        void LoginInternal(bool silent, BoolCallback callback) override;
        void LinkAccountInternal(bool silent, Platform::Action callbackSuccess, ErrorCallback callbackError) override;
        void ForceLinkAccountInternal(BoolCallback callback) override;
        void UnlinkAccountInternal(BoolCallback callback) override;

    private:
        // A link that meets an account already linked elsewhere unlinks it
        // and tries once more; a second such answer ends the link as failed.
        void ForceLink(BoolCallback callback, bool retried);

        bool m_serverAuthConsumed = false;
    };
}
