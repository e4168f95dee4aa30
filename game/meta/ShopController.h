#pragma once

#include "framework/data/CurrencyItem.h"
#include "overlay/core/ui/SceneFSMController.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"

#include <map>
#include <string>
#include <vector>

namespace CoreFramework
{
    class BankService;
    class PopupService;
}

namespace DazudodarUvevoro
{
    class LocalNotificationService;
    class MetricsService;
}

namespace Murro
{
    class BannerDataLoader;
    class GameProgressService;
    class GameSettingsService;
    class IAPProductView;
    class IAPService;
    class ShopView;
    class TutorialService;
    class VehicleService;
    struct ShopProduct;

    // The shop scene's controller. "Init" fills the tiles once the
    // catalogue is available and offers the starter pack; the view's
    // animation moves on to "Idle", where the player's requests are heard;
    // "Purchase" buys the selected tile through the store (granted only
    // once the back-end has accepted the receipt) or exchanges shards, flies
    // what was granted to the top panel and returns to "Idle".
    class ShopController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_stateInit = "Init";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_statePurchase = "Purchase";
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionPurchase = "Purchase";
        static constexpr const char* k_currencyShard = "shard";
        static constexpr const char* k_currencyPremium = "premium";

        ShopController(CoreFramework::LocalDirector* localDirector, ShopView* view);

        // Where the burst of the i-th reward (from 0) of one purchase starts.
        static Platform::Vector3 BurstPosition(size_t index, Platform::Vector2 screen, float randomFraction);
        const std::map<IAPProductView*, const ShopProduct*>& Products() const { return m_iaps; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void OnEnterInit();
        void FillProducts();
        void OfferStarterPack();
        void OnEnterIdle();
        void OnExitIdle();
        void OnEnterPurchase();
        void OnExitPurchase() {}
        void CheckFocus();
        void OnRewarded(const CoreFramework::CurrencyItem& reward);
        void OnInviteRequested();
        void OnShardInfoRequested();
        void OnIAPRequested(IAPProductView* tile);
        void ExchangeShards();
        void OnPurchaseAnswered(int result, const std::vector<CoreFramework::CurrencyItem>& rewards);
        void FlyRewards(const std::vector<CoreFramework::CurrencyItem>& rewards);
        void ShowToast(const std::string& body);

        Platform::Handle<ShopView> m_view;
        CoreFramework::BankService* m_bankService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        DazudodarUvevoro::LocalNotificationService* m_notificationService = nullptr;
        VehicleService* m_vehicleService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        GameProgressService* m_progressService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        IAPService* m_iapService = nullptr;
        BannerDataLoader* m_bannerLoader = nullptr;
        std::map<IAPProductView*, const ShopProduct*> m_iaps;
        Platform::Handle<IAPProductView> m_iapSelected;
        std::string m_focus;
        std::string m_pack;
    };
}
