#pragma once

namespace DazudodarUvevoro
{
    // The notification types; each is also the id and the name of its device channel.
    struct NotificationCategories
    {
        static constexpr const char* k_breed = "Breed";
        static constexpr const char* k_building = "Building";
        static constexpr const char* k_incubate = "Incubate";
        static constexpr const char* k_digging = "Digging";
        static constexpr const char* k_keeper = "Keeper";
        static constexpr const char* k_rent = "Rent";
        static constexpr const char* k_droppings = "Droppings";
        static constexpr const char* k_retention = "Retention";
        static constexpr const char* k_challenge = "Challenge";
        static constexpr const char* k_app = "App";
        static constexpr const char* k_timer = "Timer";
        static constexpr const char* k_offer = "Offer";
    };

    // The icon names the device build knows.
    struct NotificationIcons
    {
        static constexpr const char* k_game = "game";
        static constexpr const char* k_gameLarge = "gamelarge";
        static constexpr const char* k_premium = "premium";
    };
}
