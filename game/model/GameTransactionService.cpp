/*
 * Takes payments in the game's currencies and sells time skips, asking through popups and
 * answering through callbacks. Requests end in TrySpendCurrency, which withdraws at once if the
 * balance allows; if not, it informs the player, offers a conversion from premium or leads to the
 * shop. The question form of TryToSpend repeats a failed request, either directly or when the
 * player returns from the shop, with m_cantAffordScene and m_shopCallback holding the wait. Popups
 * and ads may answer after this service has been unregistered, so lambdas that use it carry a weak
 * pointer to m_alive and drop the answer once that has expired.
 */
#include "game/model/GameTransactionService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/CategoryService.h"
#include "game/model/SkipCostData.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "overlay/core/ui/PopupMultiChoiceView.h"
#include "overlay/social/AdService.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Murro
{
    using CoreFramework::CurrencyItem;
    using CoreFramework::PopupIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::MetricsIdentifiers;
    using DazudodarUvevoro::OverlayBankIdentifiers;
    using Texts = GameTextIdentifiers;

    namespace
    {
        // The buttons of the conversion and skip popups.
        constexpr const char* k_choicePremium = "premium";
        // These ids are compared, case included, with the choice that the popups report, so they
        // must match the ids of the popups' buttons.
        constexpr const char* k_choiceShop = "Shop";
        constexpr const char* k_choiceAd = "Ad";

        // Used when there is no settings service. The order matters: thresholds fall from 60 to 0
        // because FindSkipBand takes the first that fits. With 90 minutes left the price is 4 + 1
        // * 1 = 5, with 30 minutes 1 + 1 * 3 = 4, and below 2 minutes the skip is free.
        const std::vector<SkipCostData>& BuiltInBands()
        {
            static const std::vector<SkipCostData> bands = [] {
                std::vector<SkipCostData> list(3);
                list[0].m_startThreshold = 60, list[0].m_startAmount = 4, list[0].m_amount = 1, list[0].m_minutes = 60;
                list[1].m_startThreshold = 2, list[1].m_startAmount = 1, list[1].m_amount = 1, list[1].m_minutes = 10;
                list[2].m_startThreshold = 0, list[2].m_startAmount = 0, list[2].m_amount = 0, list[2].m_minutes = 2;
                return list;
            }();
            return bands;
        }

        int32_t ClampToInt(float value)
        {
            // Written as a negated comparison so that NaN, for which every comparison is false,
            // also gives 0 along with zero and negative values.
            if (!(value > 0.0f)) return 0;
            // This is the largest float below 2^31. Converting a float beyond the int range is
            // undefined, so large values are capped before the cast. The cast itself cuts off
            // fractions; callers round first in the direction they need.
            if (value >= 2147483520.0f) return INT32_MAX;
            return static_cast<int32_t>(value);
        }
    }

    void GameTransactionService::OnCompleteInitialisation()
    {
        TransactionService::OnCompleteInitialisation();
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_adService = CoreFramework::FindService<DazudodarUvevoro::AdService>(services);
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_sceneService = CoreFramework::FindService<CoreFramework::SceneService>(services);
        m_metricsService = CoreFramework::FindService<DazudodarUvevoro::MetricsService>(services);
        m_categoryService = CoreFramework::FindService<CategoryService>(services);
        m_settingsService = CoreFramework::FindService<GameSettingsService>(services);
    }

    void GameTransactionService::OnUnregister()
    {
        // Removed while the scene service pointer is still at hand, so that the event does not
        // keep a listener that is going away.
        if (m_listening && m_sceneService) m_sceneService->OnSceneActive.Remove(this, &GameTransactionService::OnSceneActive);
        m_listening = false;
        m_shopCallback = nullptr;
        // From here on the weak copies held by open popups and running ads are expired. Their
        // answers are dropped, which means that the callers' callbacks are not called at all, not
        // even with false.
        m_alive.reset();
        TransactionService::OnUnregister();
    }

    // ---- Paying ----

    CoreFramework::PopupView* GameTransactionService::TryToSpend(const PopupData& popupData, const TransactionData& transactionData,
                                                                Callback callback)
    {
        // Asks first and pays second. A failed payment leads back to the question, so the caller
        // hears false only when the player declines or no question can be shown. The popup
        // returned is the first question; those of later rounds are not handed out.
        std::weak_ptr<int> alive = m_alive;
        return ConfirmSpend(popupData, [this, alive, popupData, transactionData, callback](bool confirmed) {
            if (alive.expired()) return;
            if (!confirmed)
            {
                if (callback) callback(false);
                return;
            }
            TrySpendCurrency(transactionData, [this, alive, popupData, transactionData, callback](bool paid) {
                if (alive.expired()) return;
                if (paid)
                {
                    if (callback) callback(true);
                    return;
                }
                // Everything is captured by value because this may run much later, after a visit
                // to the shop. There is room for one waiting request: a second detour replaces the
                // callback of the first.
                auto again = [this, alive, popupData, transactionData, callback] {
                    if (!alive.expired()) TryToSpend(popupData, transactionData, callback);
                };
                // Sent to the shop: asked again once back in this scene;
                // otherwise at once, until paid or declined.
                if (m_cantAffordScene.empty()) again();
                else m_shopCallback = again;
            });
        });
    }

    // Pays without a question and without a repeat. After a shortage the callback hears false,
    // even if the player went to the shop, and asking again is left to the caller.
    void GameTransactionService::TryToSpend(const TransactionData& transactionData, Callback callback)
    {
        TrySpendCurrency(transactionData, std::move(callback));
    }

    // The callback receives the player's decision. When the popup cannot be queued it receives
    // false before this function returns null, so a caller must be ready for an answer during the
    // call.
    CoreFramework::PopupYesNoView* GameTransactionService::ConfirmSpend(const PopupData& popupData, Callback callback)
    {
        auto* popup = m_popupService ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(popupData.m_popupID, true) : nullptr;
        if (!popup)
        {
            // Nobody could be asked, so nothing is bought.
            Platform::Log::Error("GameTransactionService: no question popup \"" + popupData.m_popupID + "\"");
            if (callback) callback(false);
            return nullptr;
        }
        // An empty text leaves the template's own caption.
        if (!popupData.m_header.empty()) popup->SetHeaderText(popupData.m_header);
        if (!popupData.m_body.empty()) popup->SetBodyText(popupData.m_body);
        if (!popupData.m_confirm.empty()) popup->SetConfirmButtonText(popupData.m_confirm);
        if (!popupData.m_cancel.empty()) popup->SetCancelButtonText(popupData.m_cancel);
        popup->OnPopupDecided.Add([callback](bool confirmed) {
            if (callback) callback(confirmed);
        });
        return popup;
    }

    bool GameTransactionService::CanAfford(const TransactionData& transactionData) const
    {
        // A single cost takes precedence and the list is then ignored, here as in Spend and
        // GetNeededCurrencies. A cost of zero or less is affordable even without a bank; a
        // positive one is not.
        if (transactionData.m_cost)
            return transactionData.m_cost->m_value <= 0 || (m_bankService && m_bankService->CanAfford(*transactionData.m_cost));
        // A list naming a currency twice needs the sum of both, as the bank counts it.
        if (!transactionData.m_costs || CoreFramework::BankService::SumPerCurrency(*transactionData.m_costs).empty()) return true;
        // With a balance of 100 coins, a list of 60 and 60 coins is refused, although each entry
        // alone would pass.
        return m_bankService && m_bankService->CanAfford(*transactionData.m_costs);
    }

    // Does not check the balance: callers ask CanAfford first. Without a bank nothing is
    // withdrawn, which fits, since CanAfford then accepts only free requests.
    void GameTransactionService::Spend(const TransactionData& transactionData)
    {
        if (!m_bankService) return;
        if (transactionData.m_cost)
        {
            if (!transactionData.m_cost->IsFree()) m_bankService->Withdraw(*transactionData.m_cost);
            return;
        }
        if (transactionData.m_costs) m_bankService->Withdraw(*transactionData.m_costs);
    }

    // With 30 in the bank a cost of 100 gives 70, and with 250 it gives 0. The result names the
    // currency in either case, so callers must look at the value.
    CurrencyItem GameTransactionService::GetNeededCurrency(const CurrencyItem& cost) const
    {
        const int64_t balance = m_bankService ? m_bankService->GetBalance(cost.m_currencyID) : 0;
        const int64_t missing = std::max<int64_t>(0, static_cast<int64_t>(cost.m_value) - balance);
        return CurrencyItem(cost.m_currencyID, static_cast<int32_t>(missing));
    }

    std::vector<CurrencyItem> GameTransactionService::GetNeededCurrency(const std::vector<CurrencyItem>& costs) const
    {
        // Each entry is paid from what the entries before it of its currency left.
        std::map<std::string, int64_t> left;
        std::vector<CurrencyItem> needed;
        for (const CurrencyItem& cost : costs)
        {
            if (cost.m_value <= 0 || cost.m_currencyID.empty()) continue;
            // The bank is asked only at the first entry of a currency; later entries find what is
            // left in the map. Without a bank the balance stays 0 and the whole cost is missing.
            auto [balance, fresh] = left.try_emplace(cost.m_currencyID, 0);
            if (fresh && m_bankService) balance->second = m_bankService->GetBalance(cost.m_currencyID);
            // With 100 coins and entries of 80 and 50, the first lacks nothing and leaves 20, the
            // second lacks 30: the same 30 as 130 - 100. Covered entries are left out of the
            // result, while a currency short in two entries appears twice.
            const int64_t missing = std::max<int64_t>(0, static_cast<int64_t>(cost.m_value) - balance->second);
            balance->second = std::max<int64_t>(0, balance->second - cost.m_value);
            if (missing > 0) needed.emplace_back(cost.m_currencyID, static_cast<int32_t>(missing));
        }
        return needed;
    }

    std::vector<CurrencyItem> GameTransactionService::GetNeededCurrencies(const TransactionData& transactionData) const
    {
        // The single form returns its entry even when nothing is missing, so the result can hold a
        // value of 0; TrySpendCurrency skips such entries.
        if (transactionData.m_cost) return {GetNeededCurrency(*transactionData.m_cost)};
        if (transactionData.m_costs) return GetNeededCurrency(*transactionData.m_costs);
        return {};
    }

    CurrencyItem GameTransactionService::GetConversionCost(const CurrencyItem& missingCurrency) const
    {
        CurrencyItem cost(OverlayBankIdentifiers::k_currencyPremium, 0);
        auto rate = OverlayBankIdentifiers::k_conversionRates.find(missingCurrency.m_currencyID);
        // A price of 0 stands both for "nothing is missing" and for "premium cannot buy this". A
        // caller that has to tell them apart must look into the rate table itself, as
        // TrySpendCurrency does.
        if (rate == OverlayBankIdentifiers::k_conversionRates.end() || missingCurrency.m_value <= 0) return cost;
        float unitsPerPremium = rate->second;
        if (missingCurrency.m_currencyID == OverlayBankIdentifiers::k_currencyCredits)
        {
            // Coins are priced by the park's size; a park always has at
            // least its first enclosure, so an empty count still prices as one.
            const size_t built = m_categoryService ? m_categoryService->GetBuiltCategories().size() : 0;
            unitsPerPremium *= static_cast<float>(std::max<size_t>(1, built));
        }
        // Rounded up, so that a started unit costs a whole premium. If a rate were 100 and three
        // categories were built, one premium would buy 300 coins and 700 missing coins would cost
        // ceil(2.33) = 3.
        cost.m_value = ClampToInt(std::ceil(static_cast<float>(missingCurrency.m_value) / unitsPerPremium));
        return cost;
    }

    // The callback hears true only after Spend has run. It may be called during this function,
    // when the balance suffices or a popup is missing, or later from a popup.
    void GameTransactionService::TrySpendCurrency(const TransactionData& transactionData, Callback callback)
    {
        if (CanAfford(transactionData))
        {
            Spend(transactionData);
            if (callback) callback(true);
            return;
        }
        if (!transactionData.m_showShop)
        {
            CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(PopupIdentifiers::k_gameInfo, true) : nullptr;
            if (!popup)
            {
                Platform::Log::Error("GameTransactionService: no information popup \"" + std::string(PopupIdentifiers::k_gameInfo) + "\"");
                if (callback) callback(false);
                return;
            }
            popup->SetHeaderText(LocalisationExtension::LocaliseGame(Texts::k_cantAffordHeader));
            popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_cantAffordBodyNoShop, transactionData.GetDisplayCost()));
            // The answer waits until the notice is closed, so that TryToSpend does not put its
            // question over it. No test of m_alive is needed because the lambda does not use this
            // object.
            popup->OnPopupDismissed.Add([callback](CoreFramework::PopupView*) {
                if (callback) callback(false);
            });
            return;
        }

        const std::vector<CurrencyItem> needed = GetNeededCurrencies(transactionData);
        // convertCost adds up the premium price and converted collects the amounts it would buy;
        // ShowConversion deposits exactly these once the price is paid.
        CurrencyItem convertCost(OverlayBankIdentifiers::k_currencyPremium, 0);
        std::vector<CurrencyItem> converted;
        bool presents = false;
        bool everyRated = true;
        for (const CurrencyItem& entry : needed)
        {
            if (entry.m_value <= 0) continue;
            // Tested before the price is asked, because GetConversionCost answers 0 for a currency
            // without a rate and the shortage would pass as free.
            if (!OverlayBankIdentifiers::k_conversionRates.count(entry.m_currencyID))
            {
                everyRated = false;
                continue;
            }
            // Each entry is rounded up on its own: two shortages worth 1.2 and 1.5 premium cost 2
            // + 2 = 4, not 3. The sum is formed in 64 bits and capped, so that many large entries
            // cannot overflow the value.
            const int64_t sum = static_cast<int64_t>(convertCost.m_value) + GetConversionCost(entry).m_value;
            convertCost.m_value = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
            converted.push_back(entry);
            // One missing present is enough to choose the popup variant for presents, whatever
            // else is converted.
            if (entry.m_currencyID == OverlayBankIdentifiers::k_currencyPresent) presents = true;
        }

        // A currency that premium cannot buy would still be missing after a
        // conversion: the player can only be told, and offered the shop.
        if (convertCost.IsFree() || !everyRated) return ShowCantAfford(needed, std::move(callback));
        ShowConversion(transactionData, converted, convertCost, presents, std::move(callback));
    }

    void GameTransactionService::ShowCantAfford(const std::vector<CurrencyItem>& needed, Callback callback)
    {
        // A shortage of premium has a popup of its own; any other goes to the general question
        // popup with the same texts.
        const bool premium = std::any_of(needed.begin(), needed.end(), [](const CurrencyItem& entry) {
            return entry.m_currencyID == OverlayBankIdentifiers::k_currencyPremium && entry.m_value > 0;
        });
        const std::string popupID = premium ? PopupIdentifiers::k_popupLowPremium : PopupIdentifiers::k_gameQuestion;
        auto* popup = m_popupService ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(popupID, true) : nullptr;
        if (!popup)
        {
            Platform::Log::Error("GameTransactionService: no can't-afford popup \"" + popupID + "\"");
            if (callback) callback(false);
            return;
        }
        popup->SetHeaderText(LocalisationExtension::LocaliseGame(Texts::k_cantAffordHeader));
        popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_cantAffordBody, Texts::LocaliseCosts(needed)));
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupDecided.Add([this, alive, callback](bool confirmed) {
            if (alive.expired()) return;
            // The detour starts before the callback is called: TryToSpend looks at
            // m_cantAffordScene in that callback to decide whether to ask again at once or wait
            // for the return. The answer is false even after a yes, since going to the shop pays
            // nothing.
            if (confirmed) OpenShopDetour();
            if (callback) callback(false);
        });
    }

    void GameTransactionService::ShowConversion(const TransactionData& transactionData, const std::vector<CurrencyItem>& converted,
                                                const CurrencyItem& convertCost, bool presents, Callback callback)
    {
        const std::string popupID = presents ? PopupIdentifiers::k_conversionPopupPresents : PopupIdentifiers::k_conversionPopup;
        auto* popup = m_popupService ? m_popupService->QueuePopup<DazudodarUvevoro::PopupMultiChoiceView>(popupID, true) : nullptr;
        if (!popup)
        {
            Platform::Log::Error("GameTransactionService: no conversion popup \"" + popupID + "\"");
            if (callback) callback(false);
            return;
        }
        popup->SetBodyText(
            LocalisationExtension::LocaliseGame(Texts::k_convertBody, Texts::LocaliseCosts(converted), Texts::LocaliseCost(convertCost)));
        popup->SetButtonText(k_choicePremium, LocalisationExtension::LocaliseGame(Texts::k_convertButton, Texts::LocaliseCost(convertCost)));

        std::weak_ptr<int> alive = m_alive;
        // The request and the amounts are captured as copies, because the references passed in are
        // no longer valid when the player decides.
        popup->OnPopupDecided.Add([this, alive, transactionData, converted, convertCost, callback](const std::string& choice) {
            if (alive.expired()) return;
            if (choice == k_choiceShop)
            {
                OpenShopDetour();
                if (callback) callback(false);
                return;
            }
            // Any choice other than the two known ids counts as a refusal.
            if (choice != k_choicePremium)
            {
                if (callback) callback(false);
                return;
            }
            // The price in premium is a payment of its own through TrySpendCurrency, so a lack of
            // premium is handled by the same popups. If it fails, nothing has been deposited and
            // the original request simply ends with false.
            TrySpendCurrency(TransactionData(convertCost), [this, alive, transactionData, converted, convertCost, callback](bool paid) {
                if (alive.expired()) return;
                if (!paid)
                {
                    if (callback) callback(false);
                    return;
                }
                // The missing amounts go into the bank first and the whole cost is withdrawn
                // afterwards. With 100 coins and a cost of 170, converted holds 70: the deposit
                // makes 170 and Spend takes them all. Affordability is checked again because the
                // balance may have changed while the popup was open.
                if (m_bankService)
                    for (const CurrencyItem& entry : converted) m_bankService->Deposit(entry);
                // One event is logged per conversion: its name is built from the first converted
                // currency alone, while its amount is the premium price of all of them.
                if (m_metricsService && !converted.empty())
                    m_metricsService->LogEvent(CoreFramework::StringFormat::Format(MetricsIdentifiers::k_eventConversionPopup,
                                                                                   converted.front().m_currencyID),
                                               convertCost);
                // The bought amounts stay banked either way; the request is
                // paid only when they made it affordable.
                const bool affordable = CanAfford(transactionData);
                if (affordable) Spend(transactionData);
                if (callback) callback(affordable);
            });
        });
    }

    // ---- The shop detour ----

    void GameTransactionService::OpenShopDetour()
    {
        // Read before the shop is opened, since opening it may change the active scene and the
        // return would then be awaited in the wrong one.
        const std::string scene = m_sceneService ? m_sceneService->GetActiveScene() : std::string();
        // No shop to go to (no panel, the tutorial, or the shop already open):
        // there is nothing to come back from, so the payment is answered now.
        if (!TopPanelView::ShowShop("")) return;
        // Set only when the shop really opened. An empty name means "no detour" to both TryToSpend
        // and OnSceneActive.
        m_cantAffordScene = scene;
        // The flag keeps this to one subscription when the player goes to the shop again before
        // returning; the newer scene name then simply replaces the older.
        if (m_sceneService && !m_listening)
        {
            m_sceneService->OnSceneActive.Add(this, &GameTransactionService::OnSceneActive);
            m_listening = true;
        }
    }

    void GameTransactionService::OnSceneActive(const std::string& sceneName)
    {
        // Scenes passed through on the way are ignored; only the one the player left ends the
        // detour.
        if (m_cantAffordScene.empty() || sceneName != m_cantAffordScene) return;
        if (m_sceneService) m_sceneService->OnSceneActive.Remove(this, &GameTransactionService::OnSceneActive);
        m_listening = false;
        m_cantAffordScene.clear();
        // The whole detour state is reset before the request runs, because the request may fail
        // again and start a new detour, and resetting afterwards would wipe that one out. The
        // member is set to null explicitly since a moved-from std::function has no specified
        // content.
        std::function<void()> pending = std::move(m_shopCallback);
        m_shopCallback = nullptr;
        if (pending) pending();
    }

    // ---- Time skips ----

    const SkipCostData* GameTransactionService::FindSkipBand(Platform::TimeSpan timeLeft) const
    {
        // The first band whose threshold is reached wins, so the list must run from the highest
        // threshold to the lowest; with a threshold of 0 in front, no later band would be used. In
        // the built-in list, 45 minutes pass over 60 and take the band of 2. A negative time fits
        // none of these and gives null.
        const std::vector<SkipCostData>& bands = m_settingsService ? m_settingsService->SkipCosts() : BuiltInBands();
        const double minutes = timeLeft.TotalMinutes();
        for (const SkipCostData& band : bands)
            if (static_cast<double>(band.m_startThreshold) <= minutes) return &band;
        return nullptr;
    }

    CurrencyItem GameTransactionService::GetSkipCost(Platform::TimeSpan timeLeft) const
    {
        CurrencyItem cost(OverlayBankIdentifiers::k_currencyPremium, 0);
        const SkipCostData* band = FindSkipBand(timeLeft);
        // No band means a price of 0, which SkipTime treats as a free skip.
        if (!band) return cost;
        // The bands are downloaded: a band without a step costs its start amount.
        if (band->m_minutes <= 0)
        {
            cost.m_value = std::max(0, band->m_startAmount);
            return cost;
        }
        // Only complete minutes and complete steps are charged. In the built-in list 25.8 minutes
        // count as 25, which holds two steps of 10, so the price is 1 + 1 * 2 = 3.
        const float wholeMinutes = static_cast<float>(std::floor(timeLeft.TotalMinutes()));
        const float steps = std::floor(wholeMinutes / static_cast<float>(band->m_minutes));
        cost.m_value = ClampToInt(static_cast<float>(band->m_startAmount) + static_cast<float>(band->m_amount) * steps);
        return cost;
    }

    int32_t GameTransactionService::GetAdSkipMinutes(Platform::TimeSpan timeLeft) const
    {
        const SkipCostData* band = FindSkipBand(timeLeft);
        // Covers a missing band and a band without a price per step, such as the last built-in
        // one, and keeps the division below from dividing by zero.
        if (!band || band->m_amount <= 0 || band->m_minutes <= 0) return k_defaultAdMinutes;
        // An ad is worth the minutes that one premium buys in this band: 60 / 1 = 60 in the first
        // built-in band, 10 / 1 = 10 in the second. In the default rounding mode halves go to the
        // even neighbour, so 25 / 10 gives 2.
        return ClampToInt(std::nearbyint(static_cast<float>(band->m_minutes) / static_cast<float>(band->m_amount)));
    }

    // The callback of all three forms hears how much time to take off, and zero means that nothing
    // was skipped. This form works out the price from the bands; the other two use the caller's.
    void GameTransactionService::TrySkipTime(Platform::TimeSpan timeLeft, SkipCallback callback)
    {
        SkipTime(timeLeft, GetSkipCost(timeLeft), true, std::move(callback));
    }

    void GameTransactionService::TrySkipTime(Platform::TimeSpan timeLeft, const CurrencyItem& skipCost, SkipCallback callback)
    {
        SkipTime(timeLeft, skipCost, true, std::move(callback));
    }

    void GameTransactionService::TrySkipTimeNoAd(Platform::TimeSpan timeLeft, const CurrencyItem& skipCost, SkipCallback callback)
    {
        SkipTime(timeLeft, skipCost, false, std::move(callback));
    }

    void GameTransactionService::SkipTime(Platform::TimeSpan timeLeft, const CurrencyItem& skipCost, bool ad, SkipCallback callback)
    {
        // A free skip is granted during the call, without a popup.
        if (skipCost.m_value <= 0)
        {
            // Nothing is left to skip of a timer already past its end.
            if (callback) callback(std::max(timeLeft, Platform::TimeSpan::Zero()));
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        if (!ad)
        {
            auto* popup = m_popupService ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(PopupIdentifiers::k_gameQuestion, true) : nullptr;
            if (!popup)
            {
                Platform::Log::Error("GameTransactionService: no question popup \"" + std::string(PopupIdentifiers::k_gameQuestion) + "\"");
                if (callback) callback(Platform::TimeSpan::Zero());
                return;
            }
            popup->SetHeaderText(LocalisationExtension::LocaliseGame(Texts::k_skipTimeHeader));
            popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_skipTimeNoAdBody, Texts::LocaliseCost(skipCost)));
            popup->OnPopupDecided.Add([this, alive, timeLeft, skipCost, callback](bool confirmed) {
                if (alive.expired()) return;
                // Here the only choices are to pay or to leave it, so a plain yes/no popup is
                // enough.
                if (confirmed) PaySkip(timeLeft, skipCost, callback);
                else if (callback) callback(Platform::TimeSpan::Zero());
            });
            return;
        }

        // Worked out once and captured, so that the minutes granted after the ad are those the
        // popup promised, however long the player takes to decide.
        const int32_t adMinutes = GetAdSkipMinutes(timeLeft);
        auto* popup = m_popupService ? m_popupService->QueuePopup<DazudodarUvevoro::PopupMultiChoiceView>(PopupIdentifiers::k_skipTime, true) : nullptr;
        if (!popup)
        {
            Platform::Log::Error("GameTransactionService: no skip popup \"" + std::string(PopupIdentifiers::k_skipTime) + "\"");
            if (callback) callback(Platform::TimeSpan::Zero());
            return;
        }
        popup->SetHeaderText(LocalisationExtension::LocaliseGame(Texts::k_skipTimeHeader));
        popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_skipTimeBody, Texts::LocaliseCost(skipCost), adMinutes));
        popup->SetButtonText(k_choicePremium, LocalisationExtension::LocaliseGame(Texts::k_skipButtonFlat, Texts::LocaliseCost(skipCost)));
        popup->SetButtonText(k_choiceAd, LocalisationExtension::LocaliseGame(Texts::k_skipButtonAction, adMinutes));
        popup->OnPopupDecided.Add([this, alive, timeLeft, skipCost, adMinutes, callback](const std::string& choice) {
            if (alive.expired()) return;
            // Paying removes the whole timeLeft as it was when the popup was asked for, not what
            // remains at the moment of payment.
            if (choice == k_choicePremium) return PaySkip(timeLeft, skipCost, callback);
            if (choice != k_choiceAd || !m_adService)
            {
                if (callback) callback(Platform::TimeSpan::Zero());
                return;
            }
            m_adService->ShowRewardedAd([this, alive, adMinutes, callback](bool watched) {
                if (alive.expired()) return;
                if (!watched)
                {
                    if (callback) callback(Platform::TimeSpan::Zero());
                    return;
                }
                if (m_metricsService)
                    m_metricsService->LogEvent(MetricsIdentifiers::k_eventWatchedAd, MetricsIdentifiers::k_keyItemID, "time");
                // Not limited to timeLeft: with 5 minutes left the second built-in band still
                // grants 10, so the receiver has to cope with more than remains.
                if (callback) callback(Platform::TimeSpan::FromMinutes(adMinutes));
            });
        });
    }

    void GameTransactionService::PaySkip(Platform::TimeSpan timeLeft, const CurrencyItem& skipCost, const SkipCallback& callback)
    {
        std::weak_ptr<int> alive = m_alive;
        // Uses the form without a question because the player has just agreed in the skip popup. A
        // shortage still leads to the conversion or can't-afford popups, and if it ends unpaid the
        // timer keeps its full time.
        TryToSpend(TransactionData(skipCost), [this, alive, timeLeft, skipCost, callback](bool paid) {
            if (alive.expired()) return;
            if (paid && m_metricsService) m_metricsService->LogEvent(MetricsIdentifiers::k_eventSkippedTime, skipCost);
            if (callback) callback(paid ? timeLeft : Platform::TimeSpan::Zero());
        });
    }
}
