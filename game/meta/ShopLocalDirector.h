#pragma once

#include "framework/core/LocalDirector.h"
#include "platform/engine/Object.h"

#include <string>

namespace Murro
{
    class ShopView;

    // The director of the shop ("Shop"), loaded on top of the scene that
    // opens it and closed by unloading it, which makes the scene below
    // active again. Whoever opens it writes the section and the pack to show
    // into the hand-over fields first; the shop takes them when it starts
    // and empties them.
    class ShopLocalDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(ShopLocalDirector, "Murro.ShopLocalDirector")

        static constexpr const char* k_placeholderTitle = "ShopTitle";

        // The section to scroll to: a currency id, "packs" or "offers".
        static inline std::string s_currencyFocus;
        // The pack whose information opens at once.
        static inline std::string s_showPack;

        static void ResetStatics();
        // Registers the shop scene under "Shop" unless a scene of that name is registered.
        static void RegisterPlaceholderScene();
        // The view of the open shop, or null.
        static ShopView* OpenShopView();

        void SetShopView(ShopView* view);

    protected:
        void StartInitialisedState() override;
        void OnDirectorDispose() override;

    private:
        void Close();
        void OnBackPressed();

        Platform::Handle<ShopView> m_view;
        bool m_backRegistered = false;
    };
}
