#pragma once

#include "framework/core/Service.h"
#include "game/model/RewardData.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"

#include <deque>
#include <memory>

namespace CoreFramework
{
    class BankService;
    class PopupService;
}

namespace DazudodarUvevoro
{
    class AdService;
    class AudioService;
}

namespace Murro
{
    class PopupRewardView;

    // Reward popups, one at a time: a reward shown while one of this
    // service's popups is open waits in a queue until a scene asks for it
    // with ShowPendingReward. A reward is banked through the top panel's
    // flight from the popup when the popup has been dismissed, twice the
    // amount when the player doubled it. A request whose popup id names no
    // reward popup is banked at once. Nothing is saved: queued rewards are
    // lost with the run, all but those the caller deposited beforehand
    // (m_deposited), which the popup only shows.
    //
    // Main thread only.
    class RewardService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(RewardService, "Murro.RewardService")

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        void AddPendingReward(const RewardData& rewardData);
        bool HasPendingReward() const { return !m_pendingRewards.empty(); }
        // No reward popup of this service is open.
        bool CanShow() const { return !IsShowing(); }
        // The oldest queued reward, with this callback, when none is open.
        void ShowPendingReward(Platform::Action callback);
        // The popup, or null when the request was queued (its callback is
        // then dropped: ShowPendingReward brings its own) or banked at once.
        PopupRewardView* ShowReward(const RewardData& rewardData, Platform::Action callback);
        // Shows the reward once no reward popup of this service is open (at
        // once when none is); the callback runs once, after the reward was
        // banked. For callers that must hear back: an inbox message, a
        // referral, a link reward.
        void ShowRewardInTurn(const RewardData& rewardData, Platform::Action callback);

        size_t PendingCount() const { return m_pendingRewards.size(); }

    private:
        void OnRewardDismissed(PopupRewardView* popup, bool deposited, const Platform::Action& callback);
        // Banks the reward through the top panel's flight, or only flies a
        // deposited one and flushes the pending amounts once it landed.
        void Land(const RewardData& rewardData, Platform::Vector3 position, Platform::Action callback);
        // A popup destroyed without its dismissal (the run tore the popup
        // layer down) must not hold the queue for good.
        bool IsShowing() const { return m_showing && m_open; }

        std::deque<RewardData> m_pendingRewards;
        bool m_showing = false;
        Platform::Handle<PopupRewardView> m_open;
        CoreFramework::BankService* m_bankService = nullptr;
        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        DazudodarUvevoro::AdService* m_adService = nullptr;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
