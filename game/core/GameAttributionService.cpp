/*
 * Adds the game's player and rewards to the base attribution service. Sharing fills in a missing
 * identifier and passes on to the base; a redeemed referral becomes one payment, shown by the
 * reward service or, without it, deposited straight into the bank. Both looked-up services are
 * optional, so each use checks for null.
 */
#include "game/core/GameAttributionService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/model/RewardService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LoginService.h"

namespace Murro
{
    using namespace DazudodarUvevoro;

    void GameAttributionService::OnCompleteInitialisation()
    {
        AttributionService::OnCompleteInitialisation();
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_loginService = CoreFramework::FindService<LoginService>(services);
        m_rewardService = CoreFramework::FindService<RewardService>(services);
    }

    void GameAttributionService::OnUnregister()
    {
        AttributionService::OnUnregister();
        m_loginService = nullptr;
        m_rewardService = nullptr;
    }

    void GameAttributionService::ShareReferralLink(ShareLinkData data, Platform::Action callback)
    {
        // An identifier the caller has set is kept. `data` is this call's own copy, so the
        // caller's stays unchanged.
        if (data.m_canonicalIdentifier.empty() && m_loginService) data.m_canonicalIdentifier = m_loginService->GetPlayFabID();
        AttributionService::ShareReferralLink(std::move(data), std::move(callback));
    }

    void GameAttributionService::OnReferralRewardRedeemed(int referrals, Platform::Action callback)
    {
        const GameSettings* settings = GameSettings::Instance();
        CoreFramework::CurrencyItem reward = settings ? settings->ReferralReward() : CoreFramework::CurrencyItem();
        // One payment covers all the credits: a reward of 50 for 3 referrals pays 150. Without
        // settings the default item is what gets multiplied.
        reward.m_value *= referrals;
        if (!m_rewardService)
        {
            // The credits are redeemed already: the reward must reach the player.
            if (m_bankService) m_bankService->Deposit(reward);
            // No popup will report back on this path, so the callback runs here, before the method
            // returns.
            if (callback) callback();
            return;
        }
        RewardData data;
        data.m_body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_referralRewardBody, referrals);
        data.m_currency = reward;
        data.m_allowDouble = false;
        // The callback goes with the reward and is not called here; the caller hears back through
        // the reward service.
        m_rewardService->ShowRewardInTurn(data, std::move(callback));
    }
}
