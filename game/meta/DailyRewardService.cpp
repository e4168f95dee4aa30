#include "game/meta/DailyRewardService.h"

#include "framework/core/Director.h"
#include "game/core/GameProgressService.h"
#include "game/meta/TutorialService.h"
#include "platform/core/Time.h"

namespace Murro
{
    void DailyRewardService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        // The game's record is found under the online core's type.
        if (services && services->HasService<DazudodarUvevoro::PlayerProgressionService>())
            m_progressService = dynamic_cast<GameProgressService*>(services->GetService<DazudodarUvevoro::PlayerProgressionService>());
        if (services && services->HasService<TutorialService>()) m_tutorialService = services->GetService<TutorialService>();
    }

    void DailyRewardService::OnUnregister()
    {
        m_progressService = nullptr;
        m_tutorialService = nullptr;
    }

    bool DailyRewardService::IsTomorrowPremium() const
    {
        if (!m_progressService) return false;
        // Without the tutorial's service its end is the record's flag, which is what that service answers.
        const bool tutorialComplete = m_tutorialService ? m_tutorialService->IsTutorialComplete() : m_progressService->TutorialDone();
        if (!tutorialComplete) return false;
        const Platform::DateTime lastClaim = m_progressService->m_dailyRewardDate;
        if (lastClaim == Platform::DateTime::MinValue()) return k_dailyRewardCurrencies[k_firstSlot] == "premium";
        // Calendar days on the device's clock.
        const Platform::DateTime today = Platform::Time::Now().Date();
        const Platform::DateTime claimDay = lastClaim.Date();
        if (today > claimDay.AddDays(1)) return false;
        const int32_t dueToday = today > claimDay ? 1 : 0;
        const int64_t slots = static_cast<int64_t>(k_dailyRewardCurrencies.size());
        const int64_t slot = ((static_cast<int64_t>(m_progressService->m_dailyRewardIndex) + dueToday) % slots + slots) % slots;
        return k_dailyRewardCurrencies[static_cast<size_t>(slot)] == "premium";
    }
}
