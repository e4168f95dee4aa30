#pragma once

namespace Platform
{
    class GameObject;
}

namespace DazudodarUvevoro
{
    class AchievementDetailPageView;
    class AchievementsPageView;
    class GameDetailPageView;
    class GamesPageView;

    // The social layer's pages of the overlay, built in code: the games and
    // game detail pages, the achievements page with its points panel and
    // the achievement detail page, with the templates of their items, of the
    // cross-promotion card and of the achievement toast. Each page's content
    // is built onto the overlay scene's page object when the overlay makes
    // the page's controller, laid out in the 1080 by 1920 reference.
    struct SocialPages
    {
        static constexpr const char* k_gameItemTemplate = "Prefabs/Overlay/GameItem";
        static constexpr const char* k_achievementItemTemplate = "Prefabs/Overlay/AchievementItem";
        static constexpr const char* k_crossPromoTemplate = "Prefabs/Overlay/CrossPromo";
        // Names scripts and tests look for.
        static constexpr const char* k_convertButton = "ConvertButton";
        static constexpr const char* k_slider = "Slider";
        static constexpr const char* k_storeButton = "StoreButton";
        // The buttons' captions (category "Game").
        static constexpr const char* k_keyStoreButton = "OverlayStoreButton";
        static constexpr const char* k_keyConvertButton = "OverlayConvertButton";

        // The templates above and the toasts' ("ToastAchievement" and the game's
        // "ToastGameAchievement"), then the page controllers of the games (1),
        // achievements (3), game detail (10) and achievement detail (11)
        // pages in the overlay's table. Before the overlay opens.
        static void Register();
        static void RegisterTemplates();
        static void RegisterPageControllers();

        // The pages' content onto their page objects.
        static void BuildGamesPage(Platform::GameObject& root, GamesPageView& view);
        static void BuildGameDetailPage(Platform::GameObject& root, GameDetailPageView& view);
        static void BuildAchievementsPage(Platform::GameObject& root, AchievementsPageView& view);
        static void BuildAchievementDetailPage(Platform::GameObject& root, AchievementDetailPageView& view);
        // The items' templates.
        static void BuildGameItem(Platform::GameObject& root);
        static void BuildAchievementItem(Platform::GameObject& root);
        static void BuildCrossPromo(Platform::GameObject& root);
    };
}
