#pragma once

namespace Platform
{
    class GameObject;
}

namespace DazudodarUvevoro
{
    class AchievementDetailPageView;
    class AchievementsPageView;
    class FriendProfilePageView;
    class FriendsPageView;
    class GameDetailPageView;
    class GamesPageView;
    class LeaderboardPageView;
    class ProfilePageView;

    // The social layer's pages of the overlay, built in code: the player's
    // profile, the games and game detail pages, the friends page and a
    // friend's profile, the achievements page with its points panel and the
    // achievement detail page, and the leaderboard, with the templates of
    // their items, of the cross-promotion card and of the achievement toast.
    // Each page's content is built onto the overlay scene's page object when
    // the overlay makes the page's controller, laid out in the 1080 by 1920
    // reference. The profile pages' builders are in SocialProfilePages.cpp,
    // the friends page's and the leaderboard's in SocialFriendsPages.cpp.
    struct SocialPages
    {
        static constexpr const char* k_gameItemTemplate = "Prefabs/Overlay/GameItem";
        static constexpr const char* k_achievementItemTemplate = "Prefabs/Overlay/AchievementItem";
        static constexpr const char* k_crossPromoTemplate = "Prefabs/Overlay/CrossPromo";
        static constexpr const char* k_profileItemTemplate = "Prefabs/Overlay/ProfileItem";
        static constexpr const char* k_profilePictureItemTemplate = "Prefabs/Overlay/ProfilePictureItem";
        static constexpr const char* k_languageItemTemplate = "Prefabs/Overlay/LanguageItem";
        // The profile page's name field takes at most this many characters.
        static constexpr int k_nameCharacterLimit = 20;
        // The leaderboard page's lines.
        static constexpr int k_leaderboardLines = 10;
        // Names scripts and tests look for.
        static constexpr const char* k_convertButton = "ConvertButton";
        static constexpr const char* k_slider = "Slider";
        static constexpr const char* k_storeButton = "StoreButton";
        // The buttons' captions (category "Game").
        static constexpr const char* k_keyStoreButton = "OverlayStoreButton";
        static constexpr const char* k_keyConvertButton = "OverlayConvertButton";

        // The templates above and the toasts' ("ToastAchievement" and the game's
        // "ToastGameAchievement"), then the page controllers of the profile
        // (0), games (1), friends (2), achievements (3), leaderboard (4),
        // game detail (10), achievement detail (11) and friend's profile (12)
        // pages in the overlay's table. Before the overlay opens.
        static void Register();
        static void RegisterTemplates();
        static void RegisterPageControllers();

        // The pages' content onto their page objects.
        static void BuildGamesPage(Platform::GameObject& root, GamesPageView& view);
        static void BuildGameDetailPage(Platform::GameObject& root, GameDetailPageView& view);
        static void BuildAchievementsPage(Platform::GameObject& root, AchievementsPageView& view);
        static void BuildAchievementDetailPage(Platform::GameObject& root, AchievementDetailPageView& view);
        static void BuildProfilePage(Platform::GameObject& root, ProfilePageView& view);
        static void BuildFriendProfilePage(Platform::GameObject& root, FriendProfilePageView& view);
        static void BuildFriendsPage(Platform::GameObject& root, FriendsPageView& view);
        static void BuildLeaderboardPage(Platform::GameObject& root, LeaderboardPageView& view);
        // The items' templates.
        static void BuildGameItem(Platform::GameObject& root);
        static void BuildAchievementItem(Platform::GameObject& root);
        static void BuildCrossPromo(Platform::GameObject& root);
        static void BuildProfileItem(Platform::GameObject& root);
        static void BuildProfilePictureItem(Platform::GameObject& root);
        static void BuildLanguageItem(Platform::GameObject& root);
    };
}
