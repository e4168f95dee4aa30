/*
 * Keeps the list of banner cells in the shop's grid: each added cell is filled, listened to and
 * remembered, so its requests leave through the view's own event and it can be found again by
 * banner id.
 */
#include "game/meta/ui/BannerShopView.h"

#include "game/meta/ui/BannerShopItemView.h"
#include "game/meta/ui/ScrollSnap.h"
#include "game/model/BannerData.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    BannerShopItemView* BannerShopView::AddBanner(Platform::GameObject* bannerObject, std::shared_ptr<BannerData> bannerData, const std::string& state)
    {
        BannerShopItemView* item = bannerObject ? bannerObject->GetComponent<BannerShopItemView>() : nullptr;
        if (!item) return nullptr;
        item->Initialise(std::move(bannerData), state);
        item->OnBannerRequested.Add(this, &BannerShopView::OnItemRequested);
        m_bannerItems.emplace_back(item);
        return item;
    }

    void BannerShopView::ScrollUp()
    {
        if (ScrollSnap* snap = m_scrollSnap.Get()) snap->RequestSnap(0, nullptr);
    }

    BannerShopItemView* BannerShopView::Item(const std::string& bannerID) const
    {
        for (const auto& handle : m_bannerItems)
        {
            BannerShopItemView* item = handle.Get();
            // Cells that were destroyed or hold no data are skipped; if two share an id, the one
            // added first is returned.
            if (item && item->GetBannerData() && item->GetBannerData()->m_id == bannerID) return item;
        }
        return nullptr;
    }
}
