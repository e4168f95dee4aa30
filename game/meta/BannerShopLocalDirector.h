#pragma once

#include "game/world/SubmenuPlaceholderDirector.h"

#include <string>

namespace Murro
{
    class BannerService;

    // The banner shop ("BannerShop"), opened on top of the park map for one
    // banner pole. The park map writes the hand-over first; the shop clears
    // it when it is built. Until the shop exists the scene is a placeholder
    // that says which pole it was opened for.
    class BannerShopLocalDirector : public SubmenuPlaceholderDirector
    {
    public:
        PLATFORM_TYPE(BannerShopLocalDirector, "Murro.BannerShopLocalDirector")

        static constexpr const char* k_placeholderTitle = "BannerShopTitle";

        static inline std::string s_bannerID;
        static inline std::string s_bannerItemID;
        // The park map's own banner service, alive while the shop is on top of it.
        static inline BannerService* s_bannerService = nullptr;
        static void ResetStatics();

        static void RegisterPlaceholderScene();
    };
}
