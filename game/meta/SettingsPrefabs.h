#pragma once

namespace Murro
{
    class SettingsLocalDirector;

    // The settings' scene, built in code: a screen over the scene below with
    // its title and back button, the player's id and the version, the
    // music, sound-effect and graphics toggles, the support, invitation,
    // rating, games, profile, achievements, social page and privacy buttons,
    // and the link and unlink buttons, each in a holder of its own.
    struct SettingsPrefabs
    {
        static constexpr const char* k_backButton = "SettingsBack";
        static constexpr const char* k_musicToggle = "SettingsMusic";
        static constexpr const char* k_sfxToggle = "SettingsSFX";
        static constexpr const char* k_graphicsToggle = "SettingsGraphics";
        static constexpr const char* k_supportButton = "SettingsSupport";
        static constexpr const char* k_inviteButton = "SettingsInvite";
        static constexpr const char* k_rateButton = "SettingsRate";
        static constexpr const char* k_gamesButton = "SettingsGames";
        static constexpr const char* k_profileButton = "SettingsProfile";
        static constexpr const char* k_achievementsButton = "SettingsAchievements";
        static constexpr const char* k_facebookButton = "SettingsFacebook";
        static constexpr const char* k_privacyButton = "SettingsPrivacy";
        static constexpr const char* k_linkButton = "SettingsLink";
        static constexpr const char* k_unlinkButton = "SettingsUnlink";
        static constexpr const char* k_linkHolder = "SocialLinkHolder";
        static constexpr const char* k_unlinkHolder = "SocialUnlinkHolder";
        static constexpr const char* k_playerIDText = "SettingsPlayerID";
        static constexpr const char* k_versionText = "SettingsVersion";

        static SettingsLocalDirector* BuildScene();
    };
}
