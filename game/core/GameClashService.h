#pragma once

#include "overlay/core/ClashService.h"

namespace DazudodarUvevoro
{
    class LoginService;
    class SocialService;
}

namespace Murro
{
    // The game's account clash question: first says that the sign-in account
    // already belongs to another park, then asks which park to keep
    // ("GameAccountClash", no back key). Found as ClashService once
    // registered; the base's reset stays. Main thread only.
    class GameClashService : public DazudodarUvevoro::ClashService
    {
    public:
        PLATFORM_TYPE(GameClashService, "Murro.GameClashService")

        static constexpr const char* k_keySocialLinkClash = "SocialLinkClash";
        static constexpr const char* k_keyAccountClashOther = "AccountClashOther";

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // Current, Other or Cancel; never Error.
        void ResolveAccountClash(ClashCallback callback) override;

    protected:
        DazudodarUvevoro::LoginService* m_loginService = nullptr;
        DazudodarUvevoro::SocialService* m_socialService = nullptr;

    private:
        void AskWhichAccount(ClashCallback callback);
        std::string ServiceName() const;
    };
}
