#include "game/model/UnlockableService.h"

#include "framework/core/Director.h"
#include "game/core/GameProgressService.h"
#include "game/model/UnlockableData.h"

#include <algorithm>

namespace Murro
{
    void UnlockableService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_gameProgressService = services && services->HasService<GameProgressService>() ? services->GetService<GameProgressService>() : nullptr;
    }

    void UnlockableService::OnUnregister() { m_gameProgressService = nullptr; }

    bool UnlockableService::IsUnlocked(const std::string& unlockableID) const
    {
        if (!m_gameProgressService) return false;
        const auto& unlocks = m_gameProgressService->m_unlocks;
        return std::find(unlocks.begin(), unlocks.end(), unlockableID) != unlocks.end();
    }

    void UnlockableService::SetUnlocked(const std::string& unlockableID)
    {
        if (!m_gameProgressService || IsUnlocked(unlockableID)) return;
        m_gameProgressService->m_unlocks.push_back(unlockableID);
        m_gameProgressService->RequestSave();
    }

    void UnlockableService::RemoveUnlock(const std::string& unlockableID)
    {
        if (!m_gameProgressService) return;
        auto& unlocks = m_gameProgressService->m_unlocks;
        // Every copy goes: a record written by hand may hold one twice.
        if (std::erase(unlocks, unlockableID) == 0) return;
        m_gameProgressService->RequestSave();
    }

    bool UnlockableService::CanUnlock(const UnlockableData& unlockableData) const { return unlockableData.m_type.empty(); }

    int32_t UnlockableService::GetCurrentAmount(const UnlockableData& unlockableData) const
    {
        if (!unlockableData.m_target.empty()) return IsUnlocked(unlockableData.m_target) ? unlockableData.m_amount : 0;
        if (unlockableData.m_type.empty() || IsUnlocked(unlockableData.m_id)) return unlockableData.m_amount;
        return 0;
    }
}
