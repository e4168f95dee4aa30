#pragma once

#include "overlay/core/SceneLocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>
#include <optional>
#include <string>

namespace Murro
{
    class ShopController;
    class ShopView;

    // The director of the shop ("Shop"), loaded on top of the scene that
    // opens it and closed by unloading it (its "CloseButton" or the back
    // key), which makes the scene below active again; with an exit scene it
    // switches there instead. Whoever opens it writes the section and the
    // pack to show into the hand-over fields first; the shop's controller
    // takes them when the scene starts, once connected and the texts are loaded.
    class ShopLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(ShopLocalDirector, "Murro.ShopLocalDirector")

        // The scene to switch to when the shop is left; none unloads it.
        static inline std::optional<std::string> s_exitSceneID;
        // The section to scroll to: a currency id, "packs" or "offers".
        static inline std::string s_currencyFocus;
        // The pack whose information opens at once.
        static inline std::string s_showPack;

        ShopLocalDirector();
        ~ShopLocalDirector() override;

        static void ResetStatics();
        // Registers the shop scene under "Shop" unless a scene of that name is registered.
        static void RegisterScene();
        // The view of the open shop, or null.
        static ShopView* OpenShopView();

        void SetShopView(ShopView* view);
        ShopController* Controller() const { return m_controller.get(); }

    protected:
        void OnDirectorDispose() override;

    private:
        void OnSceneStarted() override;

        Platform::Handle<ShopView> m_view;
        std::shared_ptr<ShopController> m_controller;
    };
}
