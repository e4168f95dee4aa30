#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Label;
    class Toggle;
}

namespace Murro
{
    // The settings screen: the player's id and the version, the music,
    // sound-effect and graphics toggles, the support mail, the invitation,
    // the rating prompt, the overlay's pages, the social page, the privacy
    // policy and the platform account's link or unlink. It only reports the
    // player's presses; the settings' controller decides. Every setter
    // tolerates a missing part.
    class SettingsView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(SettingsView, "Murro.SettingsView")

        static constexpr const char* k_animationPath = "Animations/Settings";

        Platform::Event<> OnRateRequested;
        Platform::Event<> OnGamesRequested;
        Platform::Event<> OnProfileRequested;
        Platform::Event<> OnAchievementsRequested;
        Platform::Event<> OnSupportRequested;
        Platform::Event<> OnInviteRequested;
        Platform::Event<> OnFacebookRequested;
        Platform::Event<> OnSocialLinkRequested;
        Platform::Event<> OnSocialUnlinkRequested;
        Platform::Event<> OnPrivacyPolicyRequested;
        Platform::Event<> OnGraphicsRequested;
        // The new value of the toggle: true is muted.
        Platform::Event<bool> OnMusicRequested;
        Platform::Event<bool> OnSFXRequested;

        void SetPlayfabID(const std::string& id);
        void SetVersion(const std::string& version);
        // The toggles show a value without reporting it.
        void SetMusicMuted(bool muted);
        void SetSFXMuted(bool muted);
        void SetGraphicsHigh(bool high);
        // The link button when not linked, the unlink button when linked.
        void SetSocialLinked(bool linked);

        // Bound to the scene's controls.
        void OnMusicPressed(bool isOn) { OnMusicRequested.Invoke(isOn); }
        void OnSFXPressed(bool isOn) { OnSFXRequested.Invoke(isOn); }
        void OnGraphicsPressed() { OnGraphicsRequested.Invoke(); }
        void OnSupportPressed() { OnSupportRequested.Invoke(); }
        void OnInvitePressed() { OnInviteRequested.Invoke(); }
        void OnRatePressed() { OnRateRequested.Invoke(); }
        void OnGamesPressed() { OnGamesRequested.Invoke(); }
        void OnProfilePressed() { OnProfileRequested.Invoke(); }
        void OnAchievementsPressed() { OnAchievementsRequested.Invoke(); }
        void OnFacebookPressed() { OnFacebookRequested.Invoke(); }
        void OnPrivacyPolicyPressed() { OnPrivacyPolicyRequested.Invoke(); }
        void OnSocialLinkPressed() { OnSocialLinkRequested.Invoke(); }
        void OnSocialUnlinkPressed() { OnSocialUnlinkRequested.Invoke(); }

        // What the scene sets.
        Platform::Handle<Platform::UI::Toggle> m_musicToggle;
        Platform::Handle<Platform::UI::Toggle> m_sfxToggle;
        Platform::Handle<Platform::UI::Toggle> m_graphicsToggle;
        Platform::Handle<Platform::UI::Label> m_versionText;
        Platform::Handle<Platform::UI::Label> m_playfabIDText;
        Platform::Handle<Platform::GameObject> m_socialLinkHolder;
        Platform::Handle<Platform::GameObject> m_socialUnlinkHolder;

    protected:
        // Starts the scene's animation, which the scene holds still until
        // the controller's state machine listens.
        void InitialiseInternal() override;
    };
}
