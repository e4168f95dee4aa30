#pragma once

#include "game/meta/PopupData.h"
#include "game/model/TransactionData.h"
#include "overlay/core/TransactionService.h"
#include "platform/core/DateTime.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class PopupService;
    class PopupView;
    class PopupYesNoView;
    class SceneService;
}

namespace DazudodarUvevoro
{
    class AdService;
    class MetricsService;
}

namespace Murro
{
    class CategoryService;
    class GameSettingsService;
    class SkipCostData;

    // The game's way of paying for anything: an optional confirmation, a
    // can't-afford popup that offers the shop, a conversion popup that pays
    // missing currencies with premium, a detour to the shop after which the
    // payment is offered again, and the prices and popups of time skips.
    // Callers hand over a request and get one answer: paid or not, or the
    // time skipped (zero when nothing was).
    //
    // Conversion only runs when every missing currency has a rate; after it
    // the request is paid only when it is then affordable, so a balance never
    // ends below what was asked. Found as TransactionService once registered.
    //
    // Main thread only. The only state between calls is the shop detour.
    class GameTransactionService : public DazudodarUvevoro::TransactionService
    {
    public:
        PLATFORM_TYPE(GameTransactionService, "Murro.GameTransactionService")

        using Callback = std::function<void(bool paid)>;
        using SkipCallback = std::function<void(Platform::TimeSpan skipped)>;

        // What an ad skips when no band says otherwise.
        static constexpr int32_t k_defaultAdMinutes = 10;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        using TransactionService::CanAfford;
        using TransactionService::Spend;

        // Asks with the popup of popupData, then pays; a player who closes a
        // can't-afford or conversion popup is asked again, one sent to the
        // shop is asked again on coming back. Returns the confirmation popup.
        CoreFramework::PopupView* TryToSpend(const PopupData& popupData, const TransactionData& transactionData, Callback callback);
        // Pays at once; false also after a shop detour (not offered again).
        void TryToSpend(const TransactionData& transactionData, Callback callback);
        // The decision of a yes/no popup of popupData's id; none when it cannot be shown.
        CoreFramework::PopupYesNoView* ConfirmSpend(const PopupData& popupData, Callback callback);

        bool CanAfford(const TransactionData& transactionData) const;
        // Withdraws the cost, or each of the costs in order.
        void Spend(const TransactionData& transactionData);

        CoreFramework::CurrencyItem GetNeededCurrency(const CoreFramework::CurrencyItem& cost) const;
        std::vector<CoreFramework::CurrencyItem> GetNeededCurrency(const std::vector<CoreFramework::CurrencyItem>& costs) const;
        std::vector<CoreFramework::CurrencyItem> GetNeededCurrencies(const TransactionData& transactionData) const;
        // The premium that buys the missing amount; 0 for a currency without a rate.
        CoreFramework::CurrencyItem GetConversionCost(const CoreFramework::CurrencyItem& missingCurrency) const;

        void TrySkipTime(Platform::TimeSpan timeLeft, SkipCallback callback);
        void TrySkipTime(Platform::TimeSpan timeLeft, const CoreFramework::CurrencyItem& skipCost, SkipCallback callback);
        void TrySkipTimeNoAd(Platform::TimeSpan timeLeft, const CoreFramework::CurrencyItem& skipCost, SkipCallback callback);
        // The premium price of skipping what is left, by the whole minutes left.
        CoreFramework::CurrencyItem GetSkipCost(Platform::TimeSpan timeLeft) const;
        // How many minutes a watched ad takes off.
        int32_t GetAdSkipMinutes(Platform::TimeSpan timeLeft) const;

        // A shop detour is open: the scene the player left for the shop.
        const std::string& CantAffordScene() const { return m_cantAffordScene; }

    protected:
        DazudodarUvevoro::AdService* m_adService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameSettingsService* m_settingsService = nullptr;

    private:
        void TrySpendCurrency(const TransactionData& transactionData, Callback callback);
        void ShowCantAfford(const std::vector<CoreFramework::CurrencyItem>& needed, Callback callback);
        void ShowConversion(const TransactionData& transactionData, const std::vector<CoreFramework::CurrencyItem>& converted,
                            const CoreFramework::CurrencyItem& convertCost, bool presents, Callback callback);
        void SkipTime(Platform::TimeSpan timeLeft, const CoreFramework::CurrencyItem& skipCost, bool ad, SkipCallback callback);
        void PaySkip(Platform::TimeSpan timeLeft, const CoreFramework::CurrencyItem& skipCost, const SkipCallback& callback);
        const SkipCostData* FindSkipBand(Platform::TimeSpan timeLeft) const;
        void OpenShopDetour();
        void OnSceneActive(const std::string& sceneName);

        std::string m_cantAffordScene;
        std::function<void()> m_shopCallback;
        bool m_listening = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
