/*
 * Runs the daily visit to the hive in the progress record and the collection of a full pot.
 * ShowHiveProgress compares the hive's date with today and picks the first bee, the offer to save
 * bees at risk, a further bee, or nothing new. The answer to a popup or spending question comes
 * later in a callback, which changes the hive, dates it now and asks for a save; that date is what
 * closes the visit until the next calendar day. Callbacks hold a weak reference to m_alive, so one
 * that arrives after unregistering returns without touching the service.
 */
#include "game/model/BeekeepingService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "framework/data/CurrencyItem.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/GameTransactionService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::PopupIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using Texts = GameTextIdentifiers;

    namespace
    {
        // A hive that is never used still has a record to read and write.
        BeekeepingModel s_noHive;
    }

    void BeekeepingService::OnCompleteInitialisation()
    {
        // Without a director the supplier stays null. The methods below test each service pointer
        // before using it, so a missing service skips its part of the work.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_transactionService = CoreFramework::FindService<GameTransactionService>(services);
        m_metricsService = CoreFramework::FindService<DazudodarUvevoro::MetricsService>(services);
        m_progressService = CoreFramework::FindService<GameProgressService>(services);
        m_settingsService = CoreFramework::FindService<GameSettingsService>(services);
        // The record keeps this very object for the whole run, read or not.
        m_beekeepingModel = m_progressService ? &m_progressService->GetBeekeepingModel() : nullptr;
    }

    void BeekeepingService::OnUnregister()
    {
        // Expires the weak references held by waiting popup and spending callbacks. They then
        // return at their first line, and the visit's own callback is not run either.
        m_alive.reset();
        m_popupService = nullptr;
        m_metricsService = nullptr;
        m_progressService = nullptr;
        m_settingsService = nullptr;
        m_beekeepingModel = nullptr;
    }

    // Falls back to the shared spare hive, so callers need no null check. Changes made to the
    // spare are not saved, because the model pointer is null just when the progress service is.
    BeekeepingModel& BeekeepingService::GetBeekeepingModel() const { return m_beekeepingModel ? *m_beekeepingModel : s_noHive; }

    // Compares calendar days, not 24 hours: a hive dated the 3rd at 23:50 is ready on the 4th at
    // 00:05 and no longer on the 5th.
    bool BeekeepingService::IsReady() const { return GetBeekeepingModel().m_date.Date().AddDays(1) == Platform::Time::Now().Date(); }

    // A hive dated the 3rd is expired from the 5th on. One dated today or later is neither ready
    // nor expired, so a clock set back brings no bee.
    bool BeekeepingService::IsExpired() const { return GetBeekeepingModel().m_date.Date().AddDays(1) < Platform::Time::Now().Date(); }

    bool BeekeepingService::IsFullHive() const { return GetBeekeepingModel().m_bees >= k_maxBees; }

    bool BeekeepingService::IsFullHoney() const { return GetBeekeepingModel().m_honey >= k_maxHoney; }

    void BeekeepingService::ReceiveBee()
    {
        BeekeepingModel& hive = GetBeekeepingModel();
        // A full hive stays at 20, but its date still moves to now, so the visit counts and the
        // bees are not at risk the next day.
        hive.m_bees = std::min(k_maxBees, hive.m_bees + 1);
        hive.m_date = Platform::Time::Now();
        if (m_progressService) m_progressService->RequestSave();
        OnBeeAmountChanged.Invoke();
    }

    void BeekeepingService::ProduceHoney()
    {
        BeekeepingModel& hive = GetBeekeepingModel();
        // Adds one honey per bee up to the cap: 98 honey and 5 bees give 100, and the rest is
        // lost. A negative bee count adds nothing.
        hive.m_honey = std::min(k_maxHoney, hive.m_honey + std::max(0, hive.m_bees));
        hive.m_date = Platform::Time::Now();
        if (m_progressService) m_progressService->RequestSave();
    }

    void BeekeepingService::ShowHiveProgress(Callback callback)
    {
        // Wraps the callback so that the branches below can end the visit without testing for an
        // empty one.
        auto done = [callback] {
            if (callback) callback();
        };
        if (!m_progressService || !m_progressService->TutorialDone()) return done();
        BeekeepingModel& hive = GetBeekeepingModel();
        std::weak_ptr<int> alive = m_alive;
        // Must come before the expiry checks: the minimum date also counts as expired and would
        // show the ordinary new-bee text instead of the first-bee one.
        if (hive.m_date == Platform::DateTime::MinValue() && hive.m_bees == 0)
        {
            CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(PopupIdentifiers::k_hiveNewBee) : nullptr;
            if (!popup) return done();
            popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_hiveFirstBee));
            popup->OnPopupDismissed.Add([this, alive, done](CoreFramework::PopupView*) {
                if (alive.expired()) return;
                ProduceHoney();
                ReceiveBee();
                done();
            });
            return;
        }
        // Only a hive with bees has something to lose. An expired empty hive takes the next line
        // and gets a bee as on a ready day.
        if (IsExpired() && hive.m_bees > 0) return OfferToSaveBees(done);
        if (IsExpired() || IsReady()) return ShowReceiveBee(done);
        // A further visit on the same day changes nothing, but listeners are still told so that
        // they can show the present count.
        OnBeeAmountChanged.Invoke();
        done();
    }

    void BeekeepingService::OfferToSaveBees(Callback callback)
    {
        BeekeepingModel& hive = GetBeekeepingModel();
        // One premium per bee, fixed when the question is asked: 7 bees cost 7. The callback takes
        // a copy, so the logged price is the one offered.
        const CoreFramework::CurrencyItem price(DazudodarUvevoro::OverlayBankIdentifiers::k_currencyPremium, hive.m_bees);
        if (!m_transactionService)
        {
            // Nobody can be asked: the bees stay at risk until the next visit.
            Platform::Log::Error("BeekeepingService: no spending flow to offer saving the bees");
            if (callback) callback();
            return;
        }
        PopupData question;
        question.m_popupID = PopupIdentifiers::k_hiveSaveBees;
        question.m_body = LocalisationExtension::LocaliseGame(Texts::k_hiveSaveBeesBody, hive.m_bees);
        question.m_confirm = Texts::LocaliseCost(price);
        std::weak_ptr<int> alive = m_alive;
        m_transactionService->TryToSpend(question, TransactionData(price), [this, alive, callback, price](bool paid) {
            if (alive.expired()) return;
            BeekeepingModel& bees = GetBeekeepingModel();
            if (paid)
            {
                // Making honey also dates the hive today, which ends the risk. No new bee joins on
                // a day the bees were bought back.
                ProduceHoney();
                if (m_metricsService) m_metricsService->LogEvent(DazudodarUvevoro::MetricsIdentifiers::k_eventBeeSaved, price);
            }
            else
            {
                bees.m_bees = 0;
                // Dating the empty hive today makes it ready tomorrow, when a bee can join again
                // through ShowReceiveBee.
                bees.m_date = Platform::Time::Now();
                if (m_progressService) m_progressService->RequestSave();
            }
            OnBeeAmountChanged.Invoke();
            if (callback) callback();
        });
    }

    void BeekeepingService::ShowReceiveBee(Callback callback)
    {
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(PopupIdentifiers::k_hiveNewBee) : nullptr;
        if (!popup)
        {
            // Without a popup the hive keeps its date and gets neither honey nor bee, so a later
            // call on the same day can still offer them.
            if (callback) callback();
            return;
        }
        const BeekeepingModel& hive = GetBeekeepingModel();
        if (IsFullHive()) popup->SetHeaderText("");
        // The hive changes on dismissal, so the text gets the coming count: 6 for a hive that now
        // holds 5.
        popup->SetBodyText(LocalisationExtension::LocaliseGame(IsFullHive() ? Texts::k_hiveMaxBees : Texts::k_hiveNewBee, hive.m_bees + 1));
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupDismissed.Add([this, alive, callback](CoreFramework::PopupView*) {
            if (alive.expired()) return;
            // Honey comes first so that the new bee does not work yet: 5 bees and 40 honey become
            // 45 honey and 6 bees, where the other order would give 46.
            ProduceHoney();
            ReceiveBee();
            if (callback) callback();
        });
    }

    void BeekeepingService::CollectHoney()
    {
        if (!IsFullHoney()) return;
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(PopupIdentifiers::k_hiveCollect) : nullptr;
        if (!popup) return;
        popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_hiveCollection));
        // Raised as soon as the popup is queued; listeners still see the full pot, which is
        // emptied on dismissal.
        OnCollected.Invoke();
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupDismissed.Add([this, alive](CoreFramework::PopupView*) {
            if (alive.expired()) return;
            // Without the settings service the reward is 20 premium.
            const CoreFramework::CurrencyItem reward = m_settingsService ? m_settingsService->HiveReward() : CoreFramework::CurrencyItem("premium", 20);
            const Platform::Vector3 centre(static_cast<float>(Platform::Screen::Width()) / 2.0f,
                                           static_cast<float>(Platform::Screen::Height()) / 2.0f, 0.0f);
            TopPanelView::BankRewardScreen(reward, centre);
            // Emptied before the save is requested. Bees and date stay as they are, so collecting
            // does not count as the daily visit.
            GetBeekeepingModel().m_honey = 0;
            if (m_progressService) m_progressService->RequestSave();
            if (m_metricsService) m_metricsService->LogEvent(DazudodarUvevoro::MetricsIdentifiers::k_eventBeeClaimed);
        });
    }
}
