/*
 * Each reward goes through Banked first, so its money is in the bank and held back as pending
 * before it is shown. ShowReward then opens a popup, queues the reward while another popup is open
 * or, without a usable popup, goes straight to Land. A dismissal arrives in OnRewardDismissed,
 * which passes the popup's currency to Land, and Land releases the pending amount once the flight
 * is over. ShowRewardInTurn waits for a free moment instead of queueing, which keeps its callback.
 */
#include "game/model/RewardService.h"

#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupService.h"
#include "game/meta/PopupRewardView.h"
#include "game/meta/ui/TopPanelView.h"
#include "overlay/core/AudioService.h"
#include "overlay/social/AdService.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

#include <algorithm>

namespace Murro
{
    void RewardService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_bankService = CoreFramework::FindService<CoreFramework::BankService>(services);
        m_audioService = CoreFramework::FindService<DazudodarUvevoro::AudioService>(services);
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_adService = CoreFramework::FindService<DazudodarUvevoro::AdService>(services);
    }

    void RewardService::OnUnregister()
    {
        // Expires the weak references held by waiting routines, the doubling handler and flights
        // still in the air, so that they no longer use the bank through this service.
        m_alive.reset();
        // What was deposited is in the bank: the displays show it again.
        const bool heldBack = std::any_of(m_pendingRewards.begin(), m_pendingRewards.end(), [](const RewardData& reward) { return reward.m_deposited; });
        if (heldBack && m_bankService) m_bankService->FlushPendingCurrencies();
        m_pendingRewards.clear();
        m_bankService = nullptr;
        m_audioService = nullptr;
        m_popupService = nullptr;
        m_adService = nullptr;
    }

    RewardData RewardService::Banked(RewardData rewardData)
    {
        // Makes the call repeatable: ShowRewardInTurn, ShowReward and AddPendingReward may each
        // pass the same reward through here, and only the first deposits it.
        if (rewardData.m_deposited) return rewardData;
        if (m_bankService && rewardData.m_currency.m_value > 0)
        {
            m_bankService->Deposit(rewardData.m_currency);
            m_bankService->AddPending(rewardData.m_currency);
        }
        rewardData.m_deposited = true;
        return rewardData;
    }

    void RewardService::AddPendingReward(const RewardData& rewardData)
    {
        m_pendingRewards.push_back(Banked(rewardData));
    }

    void RewardService::ShowPendingReward(Platform::Action callback)
    {
        if (IsShowing() || m_pendingRewards.empty()) return;
        // Moved out before the pop destroys the front element. It was banked on entering the
        // queue, so ShowReward does not deposit it again.
        RewardData next = std::move(m_pendingRewards.front());
        m_pendingRewards.pop_front();
        ShowReward(next, std::move(callback));
    }

    PopupRewardView* RewardService::ShowReward(const RewardData& given, Platform::Action callback)
    {
        // Comes before the check for an open popup, so a reward that only joins the queue is paid
        // now as well.
        const RewardData rewardData = Banked(given);
        if (IsShowing())
        {
            AddPendingReward(rewardData);
            return nullptr;
        }
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(rewardData.m_popupID, true) : nullptr;
        auto* reward = dynamic_cast<PopupRewardView*>(popup);
        if (!reward)
        {
            // No reward popup to show it in: the reward must not be lost.
            if (popup)
            {
                Platform::Log::Warning("RewardService: " + rewardData.m_popupID + " is no reward popup; the reward is banked at once");
                // The id opened a popup of another kind: it is taken back and destroyed, so that
                // it does not stay open without a reward.
                m_popupService->RemovePopup(popup);
                Platform::Object::Destroy(&popup->GetGameObject());
            }
            Land(rewardData, {}, std::move(callback));
            return nullptr;
        }
        m_showing = true;
        m_open = reward;
        // Doubling is watching an ad: not offered in a build without ads.
        reward->EnableDouble(rewardData.m_allowDouble && m_adService);
        reward->SetReward(rewardData.m_currency);
        reward->SetBodyText(rewardData.m_body);
        std::weak_ptr<int> alive = m_alive;
        // The added half is banked when the ad has paid for it, held back like the rest.
        reward->OnDoubled.Add([this, alive](const CoreFramework::CurrencyItem& added) {
            // Only the addition is deposited, as Banked took care of the first amount: a reward of
            // 50 that gains 50 makes two deposits of 50.
            if (alive.expired() || !m_bankService || added.m_value <= 0) return;
            m_bankService->Deposit(added);
            m_bankService->AddPending(added);
        });
        reward->OnPopupDismissed.Add([this, callback = std::move(callback)](CoreFramework::PopupView* view) {
            OnRewardDismissed(dynamic_cast<PopupRewardView*>(view), callback);
        });
        return reward;
    }

    void RewardService::ShowRewardInTurn(const RewardData& given, Platform::Action callback)
    {
        // Banked now, however long it waits for its turn.
        const RewardData rewardData = Banked(given);
        if (!IsShowing())
        {
            ShowReward(rewardData, std::move(callback));
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        // Also true once the service is unregistered, so the routine stops waiting and ends; its
        // callback is then not called.
        std::function<bool()> free = [this, alive] { return alive.expired() || !IsShowing(); };
        // Captures nothing and takes all it needs as parameters: the coroutine keeps its
        // parameters across the wait, while captures would be gone with the lambda object when
        // this method returns.
        auto showWhenFree = [](RewardService* service, std::weak_ptr<int> owner, std::function<bool()> until, RewardData data,
                               Platform::Action then) -> Platform::Routine {
            Platform::WaitUntil untilFree(until);
            co_await untilFree;
            if (owner.expired()) co_return;
            // Not ShowReward: another waiting routine may have opened its popup first. This one
            // then waits again, where ShowReward would queue the reward and drop the callback.
            service->ShowRewardInTurn(data, then);
        };
        CoreFramework::GlobalDirector::ExecuteRoutine(showWhenFree(this, alive, free, rewardData, std::move(callback)));
    }

    void RewardService::OnRewardDismissed(PopupRewardView* popup, const Platform::Action& callback)
    {
        // Cleared even for a null popup and before the flight starts, so the next reward need not
        // wait for the landing.
        m_showing = false;
        m_open = nullptr;
        if (!popup) return;
        RewardData shown;
        // Read from the popup, not from the request, so what flies and leaves the pending amount
        // is what the popup holds at its dismissal.
        shown.m_currency = popup->GetReward();
        shown.m_deposited = true;
        Land(shown, popup->GetGameObject().GetTransform().Position(), callback);
    }

    void RewardService::Land(const RewardData& rewardData, Platform::Vector3 position, Platform::Action callback)
    {
        // The bank holds it already: the landing only shows it.
        std::weak_ptr<int> alive = m_alive;
        // A copy for the lambda, since the referenced reward may be gone when the flight lands.
        const CoreFramework::CurrencyItem reward = rewardData.m_currency;
        TopPanelView::SpawnRewardScreen(reward, position, [this, alive, reward, callback = std::move(callback)] {
            // After unregistering, the pending amount is left alone, but the caller's callback
            // still runs.
            if (!alive.expired() && m_bankService) m_bankService->RemovePending(reward);
            if (callback) callback();
        });
    }
}
