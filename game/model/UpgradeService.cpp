/*
 * Reads and changes the level of an upgrade through the owned unlock ids, keeping no level of its
 * own. A purchase goes from the question text to the unlock flow, and only its success callback
 * reaches SetUpgradeLevel, which swaps the old level ids for the new one. GetCurrentLevel then
 * finds the level by looking for those ids from the top down.
 */
#include "game/model/UpgradeService.h"

#include "framework/core/Director.h"
#include "framework/ui/PopupIdentifiers.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/PopupData.h"
#include "game/model/GameTransactionService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/UpgradeData.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Murro
{
    void UpgradeService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        // The service is looked up under its base type and then narrowed; if another kind is
        // registered the pointer stays null, and every upgrade reads as not owned.
        m_unlockService = services && services->HasService<UnlockableService>()
                              ? dynamic_cast<GameUnlockableService*>(services->GetService<UnlockableService>())
                              : nullptr;
        m_transactionService =
            services && services->HasService<GameTransactionService>() ? services->GetService<GameTransactionService>() : nullptr;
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
        // The scan starts one past the last index because the top level's own unlock id ends in
        // that number. With three levels, finding V3 gives min(3, 2) = 2. An empty list gives -1
        // even if the level 0 id is owned.
        for (int32_t level = count; level >= 0; --level)
            if (m_unlockService->IsUnlocked(UpgradeData::GetUnlockableID(upgradeData.m_upgradeID, level))) return std::min(level, count - 1);
        return -1;
    }

    CoreFramework::PopupView* UpgradeService::UnlockLevel(const UpgradeData& upgradeData, int32_t level, Callback successCallback)
    {
        using DazudodarUvevoro::LocalisationExtension;
        const bool first = level == 0;
        // A level outside the list still gets a question text, with no costs; the overload called
        // at the end turns it away before anything is shown.
        const bool known = level >= 0 && level < static_cast<int32_t>(upgradeData.m_levels.size());
        PopupData popup;
        popup.m_popupID = CoreFramework::PopupIdentifiers::k_gameQuestion;
        popup.m_header = LocalisationExtension::LocaliseGame(first ? GameTextIdentifiers::k_upgradeFirstHeader : GameTextIdentifiers::k_upgradeHeader);
        popup.m_body = LocalisationExtension::LocaliseGame(
            first ? GameTextIdentifiers::k_upgradeFirstBody : GameTextIdentifiers::k_upgradeBody, LocalisationExtension::LocaliseGame(upgradeData.m_upgradeID),
            GameTextIdentifiers::LocaliseCosts(known ? upgradeData.m_levels[static_cast<size_t>(level)].m_costs : std::vector<CoreFramework::CurrencyItem>()));
        return UnlockLevel(upgradeData, level, popup, std::move(successCallback));
    }

    CoreFramework::PopupView* UpgradeService::UnlockLevel(const UpgradeData& upgradeData, int32_t level, const PopupData& popupData,
                                                          Callback successCallback)
    {
        if (level < 0 || level >= static_cast<int32_t>(upgradeData.m_levels.size()))
        {
            Platform::Log::Warning("UpgradeService: " + upgradeData.m_upgradeID + " has no level " + std::to_string(level) + "; nothing is bought");
            return nullptr;
        }
        if (!m_unlockService) return nullptr;
        std::weak_ptr<int> alive = m_alive;
        // The upgrade is captured by value, so the caller's object need not outlive the question.
        // The weak pointer expires with this service and is tested before any member is used.
        return m_unlockService->TryToUnlock(upgradeData.m_levels[static_cast<size_t>(level)], popupData,
                                            [this, alive, upgradeData, level, successCallback](bool unlocked) {
                                                if (alive.expired() || !unlocked) return;
                                                SetUpgradeLevel(upgradeData, level);
                                                if (successCallback) successCallback();
                                            });
    }

    void UpgradeService::SetUpgradeLevel(const UpgradeData& upgradeData, int32_t level)
    {
        if (upgradeData.m_upgradeID.empty() || !m_unlockService) return;
        const int32_t count = static_cast<int32_t>(upgradeData.m_levels.size());
        // This also clears the id the purchase has just recorded, unless it was the top level.
        // With three levels, buying level 1 records V2, the loop removes V0 to V2, and V1 is set;
        // buying level 2 leaves V3 beside V2.
        for (int32_t index = 0; index < count; ++index) m_unlockService->RemoveUnlock(UpgradeData::GetUnlockableID(upgradeData.m_upgradeID, index));
        m_unlockService->SetUnlocked(UpgradeData::GetUnlockableID(upgradeData.m_upgradeID, level));
    }
}
