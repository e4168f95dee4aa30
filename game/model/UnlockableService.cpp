/*
 * Answers which unlocks are owned from a hash set built over the id list in the progress record.
 * The list is what counts and what is saved; Index rebuilds the set when the list has changed.
 * SetUnlocked and RemoveUnlock edit the list, then mark the change, then request a save. Without a
 * progress service nothing is unlocked and edits do nothing.
 */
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

    void UnlockableService::OnUnregister()
    {
        m_gameProgressService = nullptr;
        m_index.clear();
        m_indexBuilt = false;
    }

    const std::unordered_set<std::string>& UnlockableService::Index() const
    {
        // The pointer is not checked here: a caller must do so first, as IsUnlocked does.
        const auto& unlocks = m_gameProgressService->m_unlocks;
        // The revision shows marked changes; size and storage address also reveal many unmarked
        // ones. An entry overwritten in place changes neither, so it needs MarkUnlocksChanged.
        const bool current = m_indexBuilt && m_indexRevision == m_gameProgressService->UnlocksRevision() && m_indexSize == unlocks.size() &&
                             m_indexStorage == static_cast<const void*>(unlocks.data());
        if (!current)
        {
            m_index.clear();
            m_index.insert(unlocks.begin(), unlocks.end());
            m_indexRevision = m_gameProgressService->UnlocksRevision();
            // The list's size, not the set's: a list of 3 with one id twice makes a set of 2, and
            // comparing with that would rebuild on each call.
            m_indexSize = unlocks.size();
            m_indexStorage = unlocks.data();
            m_indexBuilt = true;
        }
        return m_index;
    }

    bool UnlockableService::IsUnlocked(const std::string& unlockableID) const
    {
        if (!m_gameProgressService) return false;
        return Index().contains(unlockableID);
    }

    void UnlockableService::SetUnlocked(const std::string& unlockableID)
    {
        // An id already owned is not added twice and causes no save.
        if (!m_gameProgressService || IsUnlocked(unlockableID)) return;
        m_gameProgressService->m_unlocks.push_back(unlockableID);
        m_gameProgressService->MarkUnlocksChanged();
        m_gameProgressService->RequestSave();
    }

    void UnlockableService::RemoveUnlock(const std::string& entry)
    {
        if (!m_gameProgressService) return;
        auto& unlocks = m_gameProgressService->m_unlocks;
        // A copy: the id may be the list's own entry, which the erase moves over.
        const std::string unlockableID = entry;
        // Every copy goes: a record written by hand may hold one twice.
        if (std::erase(unlocks, unlockableID) == 0) return;
        m_gameProgressService->MarkUnlocksChanged();
        m_gameProgressService->RequestSave();
    }

    bool UnlockableService::CanUnlock(const UnlockableData& unlockableData) const { return unlockableData.m_type.empty(); }

    int32_t UnlockableService::GetCurrentAmount(const UnlockableData& unlockableData) const
    {
        // All or nothing: with an amount of 5, an owned target gives 5 and any other gives 0.
        if (!unlockableData.m_target.empty()) return IsUnlocked(unlockableData.m_target) ? unlockableData.m_amount : 0;
        if (unlockableData.m_type.empty() || IsUnlocked(unlockableData.m_id)) return unlockableData.m_amount;
        return 0;
    }
}
