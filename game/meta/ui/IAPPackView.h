#pragma once

#include "game/meta/ui/IAPProductView.h"

namespace CoreFramework
{
    class PopupService;
}

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    // A pack's tile: its owned mark, and an information popup that offers
    // to buy it.
    class IAPPackView : public IAPProductView
    {
    public:
        PLATFORM_TYPE(IAPPackView, "Murro.IAPPackView")

        // The information's confirm caption, with the store's price.
        static constexpr const char* k_buyFormat = "PackInfoBuy";

        void Initialise() override;
        // The information button (and the shop opened on the pack): the
        // information popup as a question whose confirm buys the pack.
        virtual void OnInfoTapped();
        virtual void ShowPurchased(bool purchased);
        bool IsShownPurchased() const;

        Platform::Handle<Platform::GameObject> m_purchasedObject;
        std::string m_infoPopupID;

    private:
        CoreFramework::PopupService* m_popupService = nullptr;
    };
}
