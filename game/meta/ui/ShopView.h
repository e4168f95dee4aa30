#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/util/RangeInteger.h"
#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
    class Sprite;
}

namespace Platform::UI
{
    class ScrollView;
}

namespace Murro
{
    class IAPPackView;
    class IAPProductView;
    class IAPShardsView;
    class IAPStarterPackView;
    class ScrollSnap;

    // The shop scene's view: a scrolling list of sections ("offers",
    // "premium", "credits", "food", "packs") of product tiles, the starter
    // pack, the shard exchange and the invitation. It reports the player's
    // requests; the controller decides.
    class ShopView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(ShopView, "Murro.ShopView")

        static constexpr const char* k_closeButton = "CloseButton";

        Platform::Event<const CoreFramework::CurrencyItem&> OnRewarded;
        Platform::Event<IAPProductView*> OnIAPRequested;
        Platform::Event<> OnFocusRequested;
        Platform::Event<> OnShardInfoRequested;
        Platform::Event<> OnInviteRequested;

        // The first tile named after the product, activated and listened
        // to; null when no tile has that name.
        IAPProductView* EnableIAPProduct(const std::string& iapID);
        // Scrolls to the first section whose name contains the text.
        void FocusOnCurrency(const std::string& text);
        void RequestRefocus() { OnFocusRequested.Invoke(); }
        void ShowStarterPack(Platform::DateTime expireTime, std::shared_ptr<Platform::Sprite> banner);
        void HideStarterPack();
        bool IsStarterPackShown() const;
        void InitialiseShardPack(const CoreFramework::RangeInteger& range, int32_t current);
        void ShowPackPurchased(const std::string& packID, bool purchased);
        void ShowPackInfo(const std::string& packID);
        void ShowEnergyPacks(bool show);

        void OnInviteTapped() { OnInviteRequested.Invoke(); }
        void OnShardInfoTapped() { OnShardInfoRequested.Invoke(); }
        void OnRewardReceived(const CoreFramework::CurrencyItem& reward) { OnRewarded.Invoke(reward); }
        void OnPurchaseRequested(IAPProductView* tile) { OnIAPRequested.Invoke(tile); }

        // The section scrolled to last (its name), empty before any.
        const std::string& FocusedSection() const { return m_focusedSection; }
        // The pack whose information was asked for last, empty before any.
        const std::string& LastPackShown() const { return m_lastPackShown; }
        IAPStarterPackView* StarterPack() const { return m_starterPack.Get(); }
        IAPShardsView* ShardPack() const { return m_shardPack.Get(); }
        IAPPackView* Pack(const std::string& packID) const;
        IAPProductView* Tile(const std::string& name) const;

        // --- the scene's parts ---
        Platform::Handle<Platform::UI::ScrollView> m_scrollView;
        // Without one the list is moved straight to the section.
        Platform::Handle<ScrollSnap> m_scrollSnap;
        std::vector<Platform::Handle<Platform::GameObject>> m_sections;
        Platform::Handle<Platform::GameObject> m_starterPackObject;
        Platform::Handle<Platform::GameObject> m_energyObject;
        Platform::Handle<IAPStarterPackView> m_starterPack;
        Platform::Handle<IAPShardsView> m_shardPack;
        std::vector<Platform::Handle<IAPProductView>> m_iapProducts;
        std::vector<Platform::Handle<IAPPackView>> m_packs;

    protected:
        void InitialiseInternal() override;
        void OnDestroy() override;

    private:
        std::string m_focusedSection;
        std::string m_lastPackShown;
    };
}
