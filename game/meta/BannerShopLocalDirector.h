#pragma once

#include "overlay/core/SceneLocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Murro
{
    class BannerService;
    class BannerShopController;
    class BannerShopView;

    // The director of the banner shop ("BannerShop"), opened on top of the
    // park map for one banner pole. The park map writes the hand-over first;
    // once the connection is up and the texts are loaded the shop builds its
    // controller, which copies the hand-over, and clears it.
    class BannerShopLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(BannerShopLocalDirector, "Murro.BannerShopLocalDirector")

        // The pole being dressed.
        static inline std::string s_bannerID;
        // The banner the pole flies now.
        static inline std::string s_bannerItemID;
        // The park map's own banner service, alive while the shop is on top of it.
        static inline BannerService* s_bannerService = nullptr;
        static void ResetStatics();

        BannerShopLocalDirector();
        ~BannerShopLocalDirector() override;

        // Registers the scene "BannerShop" and its cell template (once).
        static void RegisterScene();

        void SetView(BannerShopView* view);
        BannerShopController* GetController() const { return m_controller.get(); }

    protected:
        void OnDirectorDispose() override;

    private:
        void OnSceneStarted() override;

        Platform::Handle<BannerShopView> m_view;
        std::shared_ptr<BannerShopController> m_controller;
    };
}
