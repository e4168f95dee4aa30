#pragma once

namespace Platform
{
    class GameObject;
    class Scene;
}

namespace DazudodarUvevoro
{
    // The overlay scene as built in code: a dimmed screen over the scene
    // below, a panel with a header (the game's name and the close button),
    // the page area with a view for each page type and the loading cover
    // above them, and the tab bar of the five main pages. The program
    // registers the template under k_templatePath and the scene under
    // SceneIdentifiers::k_overlay.
    struct OverlaySceneTemplate
    {
        static constexpr const char* k_templatePath = "Prefabs/Overlay/DazudodarUvevoro";
        static constexpr const char* k_animationPath = "Animations/Overlay";
        // Drawn above the scenes' own layers, those loaded on top of another
        // (18) too, and below the popups (20).
        static constexpr int k_sortOrder = 19;
        // Names scripts and tests look for.
        static constexpr const char* k_closeButton = "CloseButton";
        static constexpr const char* k_loadingCover = "Loading";
        // The tabs' captions (category "Game").
        static constexpr const char* k_keyTabProfile = "OverlayTabProfile";
        static constexpr const char* k_keyLoading = "OverlayLoading";
        static constexpr const char* k_keyTabGames = "OverlayTabGames";
        static constexpr const char* k_keyTabFriends = "OverlayTabFriends";
        static constexpr const char* k_keyTabAchievements = "OverlayTabAchievements";
        static constexpr const char* k_keyTabLeaderboard = "OverlayTabLeaderboard";

        static void Build(Platform::GameObject& root);
        // The scene's content: one instance of the template.
        static void BuildScene(Platform::Scene& scene);
    };
}
