/*
 * Sells the cashier to the player and, once it is bought, gathers the rent of the built enclosures
 * in one tap. A tap while locked opens a priced question whose callback records the unlock,
 * through OnPurchased if the controller is still there and directly through the services if not. A
 * tap while unlocked sums the rents, marks the sum as pending in the bank and flushes it when the
 * flying reward lands. Both callbacks look up the bank afresh because they can run after this
 * controller has gone.
 */
#include "game/world/park/CashierController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/PopupData.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/TransactionData.h"
#include "game/world/park/UnlockableView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        using CoreFramework::GlobalDirector;

        constexpr const char* k_metricsItem = "cashier";
    }

    CashierController::CashierController(CoreFramework::LocalDirector* localDirector, UnlockableView* view) : UnlockableController(localDirector, view)
    {
        // These three are looked up once and tested for null at each use. The unlock, transaction
        // and category services come from the base class.
        m_bankService = GlobalDirector::FindService<CoreFramework::BankService>();
        m_metricsService = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>();
        m_settingsService = GlobalDirector::FindService<GameSettingsService>();
    }

    // Asked of the service on each call and not cached, so a purchase shows at once. Without the
    // service the building counts as locked.
    bool CashierController::IsUnlocked() const { return m_unlockService && m_unlockService->IsUnlocked(BuildingIdentifiers::k_cashier); }

    void CashierController::OnTappedLocked(const std::string& /*name*/)
    {
        PlaySound(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        if (!m_transactionService || !m_settingsService) return Platform::Log::Error("Cashier: nothing to buy it with");
        const CoreFramework::CurrencyItem cost = m_settingsService->CashierCost();
        // One string serves both the question's body and its confirm button, so the two cannot
        // show different prices.
        const std::string price = GameTextIdentifiers::LocaliseCost(cost);
        PopupData question;
        question.m_popupID = CoreFramework::PopupIdentifiers::k_gameQuestionProminent;
        question.m_header = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_cashierHeader);
        question.m_body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_cashierBody, price);
        question.m_confirm = price;
        // The answer may come long after this method has returned, so the cost is copied, and the
        // weak pointer lets the controller die while the question is open.
        m_transactionService->TryToSpend(question, TransactionData(cost), [cost, weak = Weak(this)](bool paid) {
            if (!paid) return;
            auto* unlocks = GlobalDirector::FindService<UnlockableService>();
            // This test has to come before anything here sets the unlock; after it, every purchase
            // would look like a repeat and be paid back.
            if (unlocks && unlocks->IsUnlocked(BuildingIdentifiers::k_cashier))
            {
                // A second question answered after the first bought it.
                Platform::Log::Warning("Cashier: bought already; the payment goes back");
                if (auto* bank = GlobalDirector::FindService<CoreFramework::BankService>()) bank->Deposit(cost);
                return;
            }
            // Both tests are needed, since a disposed controller can still be held by someone
            // else's shared pointer.
            std::shared_ptr<CashierController> live = weak.lock();
            if (live && !live->IsDisposed()) return live->OnPurchased(cost);
            // Its scene has gone meanwhile: the purchase still stands.
            if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
                metrics->LogEvent(DazudodarUvevoro::MetricsIdentifiers::k_eventUnlock, k_metricsItem, cost);
            // Keeps the same two records as OnPurchased, the metrics event and the unlock, but
            // leaves out the particles and the reveal, which need the view. A change to one path
            // belongs in the other too.
            if (unlocks) unlocks->SetUnlocked(BuildingIdentifiers::k_cashier);
        });
    }

    void CashierController::OnPurchased(const CoreFramework::CurrencyItem& cost)
    {
        if (m_metricsService) m_metricsService->LogEvent(DazudodarUvevoro::MetricsIdentifiers::k_eventUnlock, k_metricsItem, cost);
        // Recorded before the reveal and the state change, so IsUnlocked already answers true when
        // they run.
        if (m_unlockService) m_unlockService->SetUnlocked(BuildingIdentifiers::k_cashier);
        ParticleUtils::SpawnParticles(ParticleIdentifiers::k_reveal, ViewPosition());
        RevealUnlocked();
        m_fsm.ExecuteAction(k_actionUnlock);
    }

    void CashierController::OnTappedUnlocked(const std::string& /*name*/)
    {
        CoreFramework::CurrencyItem total(DazudodarUvevoro::OverlayBankIdentifiers::k_currencyCredits, 0);
        // Only the amounts are added up: rents of 40, 0 and 25 make a total of 65 credits.
        if (m_categoryService)
            for (const std::string& categoryID : m_categoryService->GetBuiltCategories()) total.m_value += m_categoryService->CollectRent(categoryID);
        // Stored before the early return, so a tap that finds no rent resets the figure to zero.
        m_lastCollected = total;
        if (total.m_value <= 0 || !m_bankService) return;
        // The balance holds the coins already; the counters show them as they land.
        m_bankService->AddPending(total);
        // The flight starts after the sum is marked pending, so the landing callback has something
        // to flush.
        TopPanelView::SpawnRewardWorld(total, ViewPosition(), [] {
            if (auto* bank = GlobalDirector::FindService<CoreFramework::BankService>()) bank->FlushPendingCurrencies();
        });
    }
}
