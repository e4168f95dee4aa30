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
    // with ShowPendingReward. A reward is banked when it is handed over (the
    // caller settles whatever earned it in the same frame, so that both
    // reach the disk in one write) and held back from the counters as a
    // pending amount; a watched ad that doubles it banks the added half at
    // once. When the popup has been dismissed the top panel's flight shows
    // it, and the counters show it as it lands. A request whose popup id
    // names no reward popup only flies. Nothing else is saved: a run that
    // ends keeps every reward handed over, shown or not.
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
        void OnRewardDismissed(PopupRewardView* popup, const Platform::Action& callback);
        // Deposits a reward the caller did not, held back as pending; the copy says it is deposited.
        RewardData Banked(RewardData rewardData);
        // Flies the banked reward and lets the counters show it once it landed.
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
