#include "game/model/UpgradeService.h"

#include "framework/core/Director.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/UpgradeData.h"

#include <algorithm>

namespace Murro
{
    void UpgradeService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_unlockService = services && services->HasService<UnlockableService>()
                              ? dynamic_cast<GameUnlockableService*>(services->GetService<UnlockableService>())
                              : nullptr;
    }

    void UpgradeService::OnUnregister()
    {
        m_unlockService = nullptr;
        m_transactionService = nullptr;
    }

    int32_t UpgradeService::GetCurrentLevel(const UpgradeData& upgradeData) const
    {
        if (!m_unlockService) return -1;
        const int32_t count = static_cast<int32_t>(upgradeData.m_levels.size());
        for (int32_t level = count; level >= 0; --level)
            if (m_unlockService->IsUnlocked(UpgradeData::GetUnlockableID(upgradeData.m_upgradeID, level))) return std::min(level, count - 1);
        return -1;
    }

    void UpgradeService::SetUpgradeLevel(const UpgradeData& upgradeData, int32_t level)
    {
        if (upgradeData.m_upgradeID.empty() || !m_unlockService) return;
        const int32_t count = static_cast<int32_t>(upgradeData.m_levels.size());
        for (int32_t index = 0; index < count; ++index) m_unlockService->RemoveUnlock(UpgradeData::GetUnlockableID(upgradeData.m_upgradeID, index));
        m_unlockService->SetUnlocked(UpgradeData::GetUnlockableID(upgradeData.m_upgradeID, level));
    }
}
