#pragma once

#include "framework/core/Service.h"
#include "platform/core/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class ServerTimeService;
}

namespace DazudodarUvevoro
{
    class LoginService;
}

namespace Murro
{
    class RewardService;

    // The hooks of an offer wall. There is no offer wall: no placement can
    // show, nothing credits the balance and nothing raises OnContentShown,
    // and no other part of the game registers or calls the service. What
    // it would pay out goes through the reward popup, premium without doubling.
    class AdOfferService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(AdOfferService, "Murro.AdOfferService")

        Platform::Event<const std::string&> OnContentShown;

        void OnCompleteInitialisation() override;

        void RegisterPlacements(const std::vector<std::string>&) {}
        void CheckRewards() {}
        void ShowOffer(const std::string&) {}
        bool CanShowOffer(const std::string&) const { return false; }
        bool HasRewards() const { return m_balance > 0 && m_spent == 0; }
        // Pays the balance out through the reward popup when one can show;
        // the callback runs once that reward was handled, else at once.
        void TryRedeemRewards(std::function<void()> callback);

    private:
        DazudodarUvevoro::LoginService* m_loginService = nullptr;
        RewardService* m_rewardService = nullptr;
        CoreFramework::ServerTimeService* m_serverTimeService = nullptr;
        bool m_connected = false;
        int32_t m_balance = 0;
        int32_t m_spent = 0;
    };
}
