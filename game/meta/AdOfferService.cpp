/*
 * Pays a stored balance out as a single premium reward, using the services it looks up at
 * initialisation.
 */
#include "game/meta/AdOfferService.h"

#include "framework/core/Director.h"
#include "framework/core/ServiceSupplier.h"
#include "game/model/RewardData.h"
#include "game/model/RewardService.h"
#include "overlay/core/LoginService.h"
#include "framework/remote/ServerTimeService.h"

namespace Murro
{
    void AdOfferService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_loginService = CoreFramework::FindService<DazudodarUvevoro::LoginService>(services);
        m_rewardService = CoreFramework::FindService<RewardService>(services);
        m_serverTimeService = CoreFramework::FindService<CoreFramework::ServerTimeService>(services);
        m_connected = m_loginService != nullptr && m_serverTimeService != nullptr;
    }

    void AdOfferService::TryRedeemRewards(std::function<void()> callback)
    {
        if (!HasRewards() || !m_rewardService || !m_rewardService->CanShow())
        {
            if (callback) callback();
            return;
        }
        // The amount moves from the balance to the spent field until the reward is handled. With a
        // balance of 50, the fields become 0 and 50, so HasRewards is false and a second call
        // meanwhile only runs its callback. Clearing the spent field allows the next payout.
        m_spent = m_balance;
        m_balance = 0;
        RewardData reward;
        reward.m_currency = CoreFramework::CurrencyItem("premium", m_spent);
        reward.m_body = "OfferwallReward";
        reward.m_allowDouble = false;
        m_rewardService->ShowReward(reward, [this, callback] {
            m_spent = 0;
            if (callback) callback();
        });
    }
}
