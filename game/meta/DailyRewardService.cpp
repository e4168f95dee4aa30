/*
 * Decides whether a daily reward is due, picks its slot and pays it out. ShowDailyReward checks
 * readiness and corrects the stored index; ShowDailyRewardPopup then scales the amounts, settles
 * today's reward and queues the popup, whose dismissal moves the record on and banks the reward.
 * The index and date in the progress record carry the state between runs, while the scaled amounts
 * live only in this object. OnCompleteInitialisation has to come first, because without the
 * progress record no reward is due.
 */
#include "game/meta/DailyRewardService.h"

#include "framework/core/Director.h"
#include "framework/ui/PopupService.h"
#include "framework/util/List.h"
#include "game/core/GameProgressService.h"
#include "game/meta/DailyRewardView.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/CategoryService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    using CoreFramework::CurrencyItem;
    using DazudodarUvevoro::OverlayBankIdentifiers;

    // Credits and food are base amounts, multiplied later by the inhabited categories. The empty
    // entry at index 4 is filled from the second list when its day comes. A new player starts at
    // index 5 (5 premium), goes on to index 6 (10 premium) and then wraps to index 0 (food).
    DailyRewardService::DailyRewardService()
        : m_dailyRewards{CurrencyItem(OverlayBankIdentifiers::k_currencyFood, 10),    CurrencyItem(OverlayBankIdentifiers::k_currencyPremium, 1),
                         CurrencyItem(OverlayBankIdentifiers::k_currencyCredits, 200), CurrencyItem(OverlayBankIdentifiers::k_currencyShard, 10),
                         std::nullopt,                                                CurrencyItem(OverlayBankIdentifiers::k_currencyPremium, 5),
                         CurrencyItem(OverlayBankIdentifiers::k_currencyPremium, 10)},
          m_gatchaRewards{CurrencyItem(OverlayBankIdentifiers::k_currencyPremium, 5), CurrencyItem(OverlayBankIdentifiers::k_currencyFood, 25),
                          CurrencyItem(OverlayBankIdentifiers::k_currencyCredits, 500), CurrencyItem(OverlayBankIdentifiers::k_currencyShard, 20)}
    {
    }

    void DailyRewardService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        // The game's record is found under the online core's type.
        if (services && services->HasService<DazudodarUvevoro::PlayerProgressionService>())
            m_progressService = dynamic_cast<GameProgressService*>(services->GetService<DazudodarUvevoro::PlayerProgressionService>());
        m_tutorialService = CoreFramework::FindService<TutorialService>(services);
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_categoryService = CoreFramework::FindService<CategoryService>(services);
    }

    void DailyRewardService::OnUnregister()
    {
        // Expires the weak copies held by a popup still open or a reward still flying, so their
        // closures stop before they touch this service.
        m_alive.reset();
        m_progressService = nullptr;
        m_tutorialService = nullptr;
        m_popupService = nullptr;
        m_categoryService = nullptr;
    }

    bool DailyRewardService::TutorialComplete() const
    {
        // No record counts as an unfinished tutorial, which lets the callers dereference
        // m_progressService once this has returned true.
        if (!m_progressService) return false;
        // Without the tutorial's service its end is the record's flag, which is what that service answers.
        return m_tutorialService ? m_tutorialService->IsTutorialComplete() : m_progressService->TutorialDone();
    }

    // Only dates count: a claim at 23:50 allows the next one at 00:10. A clock set back before the
    // claim day gives false.
    bool DailyRewardService::IsDailyRewardReady() const
    {
        // Calendar days on the device's clock.
        return TutorialComplete() && Platform::Time::Now().Date() > m_progressService->m_dailyRewardDate.Date();
    }

    bool DailyRewardService::IsTomorrowPremium() const
    {
        if (!TutorialComplete()) return false;
        // The surprise slot is empty in the ladder and so counts as not premium, whatever the pool
        // may yield.
        auto isPremium = [this](int64_t slot) {
            const auto& reward = m_dailyRewards[static_cast<size_t>(slot)];
            return reward && reward->m_currencyID == OverlayBankIdentifiers::k_currencyPremium;
        };
        const Platform::DateTime lastClaim = m_progressService->m_dailyRewardDate;
        if (lastClaim == Platform::DateTime::MinValue()) return isPremium(k_firstSlot);
        const Platform::DateTime today = Platform::Time::Now().Date();
        const Platform::DateTime claimDay = lastClaim.Date();
        if (today > claimDay.AddDays(1)) return false;
        // Banking has already moved the index on, so after a claim today it names tomorrow's slot.
        // After a claim yesterday it still names today's, and one is added: index 5 gives slot 6.
        const int32_t dueToday = today > claimDay ? 1 : 0;
        const int64_t slots = static_cast<int64_t>(m_dailyRewards.size());
        // The double remainder keeps the slot within 0 to 6 even for a negative index: -1 gives
        // -1, then 6.
        return isPremium(((static_cast<int64_t>(m_progressService->m_dailyRewardIndex) + dueToday) % slots + slots) % slots);
    }

    void DailyRewardService::ShowDailyReward(Platform::Action callback)
    {
        if (!IsDailyRewardReady())
        {
            if (callback) callback();
            return;
        }
        const Platform::DateTime lastClaim = m_progressService->m_dailyRewardDate;
        if (lastClaim == Platform::DateTime::MinValue())
        {
            // The date stays at MinValue until the reward is banked, so a player who leaves before
            // that gets this same slot again.
            m_progressService->m_dailyRewardIndex = k_firstSlot;
            m_progressService->RequestSave();
        }
        else if (Platform::Time::Now().Date() > lastClaim.Date().AddDays(1))
        {
            // A day was missed: the ladder starts again.
            m_progressService->m_dailyRewardIndex = 0;
            // With a last claim on the 3rd, the 4th carries on and the 5th lands here. The date is
            // left alone, so the reward stays due.
            m_progressService->RequestSave();
        }
        ShowDailyRewardPopup(std::move(callback));
    }

    void DailyRewardService::ShowDailyRewardPopup(Platform::Action callback)
    {
        // The amounts are multiplied in place, so a second pass would compound them: with 3
        // categories food goes from 10 to 30, and would then go to 90.
        if (!m_adjusted)
        {
            // Once a run, by the park as it is at the run's first daily reward;
            // without an inhabited enclosure these amounts are 0.
            const int32_t k = m_categoryService ? static_cast<int32_t>(m_categoryService->GetInhabitedCategories().size()) : 0;
            auto scale = [k](CurrencyItem& item) {
                if (item.m_currencyID == OverlayBankIdentifiers::k_currencyCredits || item.m_currencyID == OverlayBankIdentifiers::k_currencyFood)
                    item.m_value *= k;
            };
            for (auto& reward : m_dailyRewards)
                if (reward) scale(*reward);
            for (CurrencyItem& reward : m_gatchaRewards) scale(reward);
            m_adjusted = true;
        }
        const int64_t slots = static_cast<int64_t>(m_dailyRewards.size());
        // The stored index keeps growing past the ladder's end, so it is wrapped here: 7 gives
        // slot 0.
        const int32_t day = static_cast<int32_t>((static_cast<int64_t>(m_progressService->m_dailyRewardIndex) % slots + slots) % slots);
        // A copy, so that the drawn surprise never enters the ladder and the next round draws
        // afresh.
        std::vector<std::optional<CurrencyItem>> rewards = m_dailyRewards;
        if (!rewards[static_cast<size_t>(day)]) rewards[static_cast<size_t>(day)] = CoreFramework::List::GetRandom(m_gatchaRewards);
        // Held by value because the closure below outlives this call; what the popup shows is then
        // exactly what gets banked.
        const CurrencyItem today = *rewards[static_cast<size_t>(day)];

        auto* popup = m_popupService ? m_popupService->QueuePopup<DailyRewardView>(DailyRewardView::k_popupID, true) : nullptr;
        std::weak_ptr<int> alive = m_alive;
        // The ladder moves on in the frame the reward is banked, so that
        // both reach the disk in one write; the callback waits for the landing.
        auto take = [this, alive, callback, today](Platform::Vector3 from) {
            if (alive.expired()) return;
            if (m_progressService)
            {
                // Not wrapped here; the readers take the remainder.
                ++m_progressService->m_dailyRewardIndex;
                m_progressService->m_dailyRewardDate = Platform::Time::Now();
                m_progressService->RequestSave();
            }
            TopPanelView::BankRewardScreen(today, from, [alive, callback] {
                // Checked a second time, since the service may have left its director while the
                // reward was in flight.
                if (!alive.expired() && callback) callback();
            });
        };
        if (!popup)
        {
            // No popup to show it in: the reward must not be lost.
            take({});
            return;
        }
        Platform::Log::Info("Daily reward: day " + std::to_string(day + 1) + ", " + std::to_string(today.m_value) + " " + today.m_currencyID);
        // Comes before SetRewards, which reads the current day to number and mark the slots.
        popup->SetCurrentDay(day);
        popup->SetRewards(rewards);
        popup->OnPopupDismissed.Add([take](CoreFramework::PopupView* view) {
            take(view ? view->GetGameObject().GetTransform().Position() : Platform::Vector3());
        });
    }
}
