#pragma once

#include "overlay/core/ui/FSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace Murro
{
    class BannerData;

    // One banner of the banner shop's grid ("Prefabs/UI/BannerItem"): its
    // flag, its price, the mark of event banners, and its look, moved by
    // the triggers "Lock" (for sale), "Unlock" (owned or free), "Select"
    // (on the pole) and "Idle" (owned, no longer on the pole). A tap asks
    // for the banner; the shop's controller decides.
    class BannerShopItemView : public DazudodarUvevoro::FSMView
    {
    public:
        PLATFORM_TYPE(BannerShopItemView, "Murro.BannerShopItemView")

        static constexpr const char* k_templatePath = "Prefabs/UI/BannerItem";
        static constexpr const char* k_animationPath = "Animations/BannerItem";

        static void RegisterTemplate();

        Platform::Event<BannerShopItemView*> OnBannerRequested;

        void Initialise(std::shared_ptr<BannerData> bannerData, const std::string& state);
        using FSMView::Initialise;
        void TriggerState(const std::string& state);
        // Bound to the cell's button.
        void OnPressed() { OnBannerRequested.Invoke(this); }

        const BannerData* GetBannerData() const { return m_bannerData.get(); }
        // Every trigger fired on the cell, in order.
        const std::vector<std::string>& Triggers() const { return m_triggers; }
        std::string CostText() const;
        bool IsSpecialEventShown() const;

        // What the template sets.
        Platform::Handle<Platform::UI::Label> m_cost;
        Platform::Handle<Platform::UI::Image> m_bannerImage;
        Platform::Handle<Platform::GameObject> m_specialEventObject;

    private:
        std::shared_ptr<BannerData> m_bannerData;
        std::vector<std::string> m_triggers;
    };
}
