#pragma once

namespace Murro
{
    class BannerShopLocalDirector;

    // The banner shop's scene and its cell, built in code: a screen over the
    // park map with its title, a scrolling grid of banner cells snapped to
    // its rows, and the close button; the cell "Prefabs/UI/BannerItem".
    struct BannerShopPrefabs
    {
        static constexpr const char* k_closeButton = "BannerShopClose";
        static constexpr const char* k_grid = "BannerGrid";
        static constexpr const char* k_scroll = "BannerScroll";

        static void RegisterTemplates();
        static BannerShopLocalDirector* BuildScene();
    };
}
