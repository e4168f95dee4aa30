#pragma once

#include "overlay/social/AttributionService.h"

namespace DazudodarUvevoro
{
    class LoginService;
}

namespace Murro
{
    class RewardService;

    // The game's referrals: a share link names the player when it names
    // nobody, and redeemed referral credits pay the build's referral reward
    // times the credits in one reward popup, without doubling. Found as
    // AttributionService once registered. Main thread only.
    class GameAttributionService : public DazudodarUvevoro::AttributionService
    {
    public:
        PLATFORM_TYPE(GameAttributionService, "Murro.GameAttributionService")

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        void ShareReferralLink(DazudodarUvevoro::ShareLinkData data, Platform::Action callback = {}) override;
        void OnReferralRewardRedeemed(int referrals, Platform::Action callback) override;

    private:
        DazudodarUvevoro::LoginService* m_loginService = nullptr;
        RewardService* m_rewardService = nullptr;
    };
}
