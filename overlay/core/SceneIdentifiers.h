#pragma once

namespace DazudodarUvevoro
{
    // Every scene name of the game, as the scene manager registers them.
    struct SceneIdentifiers
    {
        static constexpr const char* k_mainMenu = "MainMenu";
        static constexpr const char* k_biome = "Biome";
        static constexpr const char* k_bannerShop = "BannerShop";
        static constexpr const char* k_collection = "Collection";
        static constexpr const char* k_ceremony = "Ceremony";
        static constexpr const char* k_drill = "Drill";
        static constexpr const char* k_enclosure = "Enclosure";
        static constexpr const char* k_petting = "Petting";
        static constexpr const char* k_shop = "Shop";
        static constexpr const char* k_settings = "Settings";
        // The ceremonies scene keeps its working name.
        static constexpr const char* k_ceremonies = "Ceremonies_Working";
        static constexpr const char* k_find = "Find";
        static constexpr const char* k_murro = "Murro";
        static constexpr const char* k_tag = "Tag";
        static constexpr const char* k_protect = "Protect";
        // The overlay scene, loaded on top of the others.
        static constexpr const char* k_overlay = "DazudodarUvevoro";
        static constexpr const char* k_startup = "Startup";
    };
}
