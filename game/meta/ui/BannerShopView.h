#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
}

namespace CoreFramework
{
    class AutoGridLayout;
}

namespace Murro
{
    class BannerData;
    class BannerShopItemView;
    class ScrollSnap;

    // The banner shop's screen: a scrolling grid of banner cells and the
    // close button. It forwards the cells' requests; the controller decides.
    class BannerShopView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(BannerShopView, "Murro.BannerShopView")

        static constexpr const char* k_animationPath = "Animations/BannerShop";

        Platform::Event<BannerShopItemView*> OnBannerRequested;

        // The cell of a new cell object, initialised and listened to; null
        // (and nothing added) when the object holds no cell.
        BannerShopItemView* AddBanner(Platform::GameObject* bannerObject, std::shared_ptr<BannerData> bannerData, const std::string& state);
        void ScrollUp();

        Platform::GameObject* BannersHolder() const { return m_bannersHolder.Get(); }
        CoreFramework::AutoGridLayout* BannersContent() const { return m_bannersContent.Get(); }
        const std::vector<Platform::Handle<BannerShopItemView>>& BannerItems() const { return m_bannerItems; }
        // The cell of a banner id, or null.
        BannerShopItemView* Item(const std::string& bannerID) const;

        // What the scene sets.
        Platform::Handle<Platform::GameObject> m_bannersHolder;
        Platform::Handle<CoreFramework::AutoGridLayout> m_bannersContent;
        Platform::Handle<ScrollSnap> m_scrollSnap;

    private:
        void OnItemRequested(BannerShopItemView* item) { OnBannerRequested.Invoke(item); }

        std::vector<Platform::Handle<BannerShopItemView>> m_bannerItems;
    };
}
