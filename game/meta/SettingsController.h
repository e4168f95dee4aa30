#pragma once

#include "overlay/core/ui/SceneFSMController.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class ConnectionService;
    class LoginService;
    class PlayerSettingsService;
    class RatingService;
    class SocialService;
}

namespace Murro
{
    class SettingsView;

    // The settings ("Settings", loaded on top of the scene the player is
    // in): shows the player's id and the version; the three toggles set the
    // music, the sound effects and the graphics at once; the other controls
    // open the support mail, the invitation, the rating prompt, the
    // overlay's pages, the social page or the privacy policy, or link or
    // unlink the platform account. While a link or unlink is under way the
    // back button and every control but the toggles do nothing. Main thread
    // only; replies of the sign-in and the back-end arrive there too.
    class SettingsController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_supportURLFormat = "mailto:{0}?subject={1}&body={2}";
        static constexpr const char* k_supportSubjectFormat = "{0} Support - Version: {1} - UserID: {2}";

        static constexpr const char* k_keySupportBody = "SupportEmailBody";
        static constexpr const char* k_keyLoginFail = "SocialLoginFail";
        static constexpr const char* k_keyLinkSuccess = "SocialLinkSuccess";
        static constexpr const char* k_keyLinkFail = "SocialLinkFail";
        static constexpr const char* k_keyUnlinkBody = "SocialUnlinkBody";
        static constexpr const char* k_keyUnlinkSuccess = "SocialUnlinkSuccess";
        static constexpr const char* k_keyUnlinkFail = "SocialUnlinkFail";
        static constexpr const char* k_keyCancel = "Cancel";
        static constexpr const char* k_keyButtonUnlink = "ButtonUnlink";

        SettingsController(CoreFramework::LocalDirector* localDirector, SettingsView* view);
        ~SettingsController() override;

        // Opens the support mail, `extraInfo` at the end of its body.
        static void RequestSupport(const std::string& extraInfo);
        // The support mail's link: the support address, the subject (the
        // game's name, the version, the player id) and the body, each
        // percent-escaped so that no part can end the link or add a field.
        static std::string SupportLink(const std::string& extraInfo);

        void OnBackButtonRequest() override;

        bool AllowsInteraction() const { return m_allowInteract; }
        bool InState(const char* state);

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateIdle();
        void ExitStateIdle();
        void Subscribe(bool subscribe);
        void UpdateSocial();
        void PlaySound(const char* effectID) const;

        void OnMusicRequested(bool muted);
        void OnSFXRequested(bool muted);
        void OnGraphicsRequested();
        void OnSupportRequested();
        void OnInviteRequested();
        void OnRateRequested();
        void OnGamesRequested();
        void OnProfileRequested();
        void OnAchievementsRequested();
        void OnFacebookRequested();
        void OnPrivacyPolicyRequested();
        void OnSocialLinkRequested();
        void OnSocialUnlinkRequested();

        void LinkAccount();
        void OnLinked();
        // The outcome popup of a link or unlink; interaction comes back once it is closed.
        void ShowGameInfo(const char* bodyKey);
        void AllowInteraction();
        std::string ServiceName() const;
        // A callback that runs only while the controller lives and is not disposed.
        template <class F>
        auto Guard(F&& f);

        Platform::Handle<SettingsView> m_view;
        DazudodarUvevoro::LoginService* m_loginService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        DazudodarUvevoro::SocialService* m_socialService = nullptr;
        DazudodarUvevoro::RatingService* m_ratingService = nullptr;
        DazudodarUvevoro::ConnectionService* m_connectionService = nullptr;
        DazudodarUvevoro::PlayerSettingsService* m_playerSettingsService = nullptr;
        bool m_allowInteract = true;
        bool m_subscribed = false;
    };
}
