/*
 * Turns an unlock's condition into a number, compares it with the required amount, and sells the
 * unlock through the spending flow. Counting picks a source by condition type and hands unfamiliar
 * types to the base class. Both TryToUnlock overloads and TryToBypass end in Buy, which records
 * the unlock once payment is reported; only TryToUnlock checks the condition first. The service
 * pointers are looked up when initialisation completes, and where one is missing the counts that
 * need it read 0 and purchases answer false.
 */
#include "game/model/GameUnlockableService.h"

#include "framework/core/Director.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/PopupData.h"
#include "game/core/GameProgressService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/TransactionData.h"
#include "game/model/UnlockableDataExtension.h"
#include "game/model/UnlockableData.h"
#include "game/model/UpgradeData.h"
#include "game/model/VehicleService.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/core/Log.h"

namespace Murro
{
    void GameUnlockableService::OnCompleteInitialisation()
    {
        // The base class initialises first, then the lookups run. Without an owner director the
        // supplier is null, so the pointers below are tested wherever they are used.
        UnlockableService::OnCompleteInitialisation();
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_animalService = CoreFramework::FindService<AnimalService>(services);
        m_vehicleService = CoreFramework::FindService<VehicleService>(services);
        m_categoryService = CoreFramework::FindService<CategoryService>(services);
        m_transactionService = CoreFramework::FindService<GameTransactionService>(services);
    }

    void GameUnlockableService::OnUnregister()
    {
        // Once the pointers are cleared, a late call gets a count of 0 or a false answer instead
        // of reaching a service that may be gone.
        UnlockableService::OnUnregister();
        m_popupService = nullptr;
        m_animalService = nullptr;
        m_vehicleService = nullptr;
        m_categoryService = nullptr;
        m_transactionService = nullptr;
    }

    // Reaching the amount exactly is enough: with 5 required, 4 stays locked and 5 unlocks. A
    // required amount of 0 is met by a count of 0, even when that 0 only means a service is
    // missing.
    bool GameUnlockableService::CanUnlock(const UnlockableData& unlockData) const { return GetCurrentAmount(unlockData) >= unlockData.m_amount; }

    int32_t GameUnlockableService::GetCurrentAmount(const UnlockableData& unlockData) const
    {
        // The type is matched as exact, case-sensitive text, so a differently spelled type falls
        // through to the base class count.
        const std::string& type = unlockData.m_type;
        if (type == k_conditionRelease) return GetAmountReleased(unlockData);
        if (type == k_conditionSpecial) return GetAmountSpecial(unlockData);
        if (type == k_conditionCapture) return GetAmountCaptured(unlockData);
        if (type == k_conditionBorn) return GetAmountBorn(unlockData);
        if (type == k_conditionVehicle) return GetAmountVehicle(unlockData);
        if (type == k_conditionSocial) return GetAmountSocial(unlockData);
        return UnlockableService::GetCurrentAmount(unlockData);
    }

    int32_t GameUnlockableService::GetAmountReleased(const UnlockableData& unlockData) const
    {
        // An empty target means the total over all animals; otherwise the target is passed on as a
        // category id. Captures and births follow the same split.
        if (unlockData.m_target.empty()) return m_animalService ? m_animalService->GetTotalReleaseCount() : 0;
        return m_categoryService ? m_categoryService->GetReleasedCount(unlockData.m_target) : 0;
    }

    int32_t GameUnlockableService::GetAmountSpecial(const UnlockableData& unlockData) const
    {
        if (!m_animalService) return 0;
        if (unlockData.m_target.empty()) return m_animalService->GetTotalMythicalCount();
        // The target may be a category id or a species id, and the category is tried first. An id
        // that names both is therefore counted as a category, and without a category service every
        // target is read as a species.
        std::shared_ptr<CategoryData> category = m_categoryService ? m_categoryService->GetCategoryData(unlockData.m_target) : nullptr;
        if (category) return m_animalService->GetAnimalCount(category->m_mythicals);
        return m_animalService->GetAnimalCount(AnimalData::GetMythicalID(unlockData.m_target));
    }

    int32_t GameUnlockableService::GetAmountCaptured(const UnlockableData& unlockData) const
    {
        if (unlockData.m_target.empty()) return m_animalService ? m_animalService->GetTotalCapturedCount() : 0;
        return m_categoryService ? m_categoryService->GetCapturedCount(unlockData.m_target) : 0;
    }

    int32_t GameUnlockableService::GetAmountBorn(const UnlockableData& unlockData) const
    {
        if (unlockData.m_target.empty()) return m_animalService ? m_animalService->GetTotalBorn() : 0;
        return m_categoryService ? m_categoryService->GetBornCount(unlockData.m_target) : 0;
    }

    int32_t GameUnlockableService::GetAmountVehicle(const UnlockableData& unlockData) const
    {
        // A vehicle condition always names a level; without one nothing is reached.
        if (unlockData.m_target.empty() || !m_vehicleService) return 0;
        const int32_t level = m_vehicleService->GetVehicleLevel(UpgradeData::GetBaseID(unlockData.m_target));
        // The result is a yes or no, not the level itself. A target level of 3 gives 0 at level 2
        // and 1 at levels 3 and 4, so a required amount above 1 can't be met by this condition.
        return level >= UpgradeData::GetLevel(unlockData.m_target) ? 1 : 0;
    }

    int32_t GameUnlockableService::GetAmountSocial(const UnlockableData&) const { return m_gameProgressService ? m_gameProgressService->m_referred : 0; }

    CoreFramework::PopupView* GameUnlockableService::TryToUnlock(const UnlockableData& unlockData, Callback callback)
    {
        using DazudodarUvevoro::LocalisationExtension;
        PopupData popup;
        popup.m_popupID = CoreFramework::PopupIdentifiers::k_gameQuestion;
        popup.m_header = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_purchaseHeader);
        popup.m_body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_purchaseBody, LocalisationExtension::LocaliseGame(unlockData.m_id),
                                                           GameTextIdentifiers::LocaliseCosts(unlockData.m_costs));
        return TryToUnlock(unlockData, popup, std::move(callback));
    }

    CoreFramework::PopupView* GameUnlockableService::TryToUnlock(const UnlockableData& unlockData, const PopupData& popupBuyData, Callback callback)
    {
        // The condition is tested once, before the confirmation opens, and is not tested again
        // when the payment comes back.
        if (CanUnlock(unlockData)) return Buy(unlockData.m_id, TransactionData(unlockData.m_costs), popupBuyData, std::move(callback));

        using DazudodarUvevoro::LocalisationExtension;
        CoreFramework::PopupView* locked = m_popupService ? m_popupService->QueuePopup(CoreFramework::PopupIdentifiers::k_gameInfo) : nullptr;
        if (!locked)
        {
            Platform::Log::Error("GameUnlockableService: no popup to say why " + unlockData.m_id + " is locked");
            // With no popup there will be no dismissal to wait for, so the answer is given here,
            // before the call returns null.
            if (callback) callback(false);
            return nullptr;
        }
        locked->SetHeaderText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_lockedHeader));
        locked->SetBodyText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_lockedBody, LocalisationExtension::LocaliseGame(unlockData.m_displayID),
                                                                UnlockableDataExtension::GetCondition(unlockData)));
        // The answer waits until the player closes the popup. The handler holds only its own copy
        // of the callback and nothing of this service, so it needs no lifetime check.
        locked->OnPopupDismissed.Add([callback](CoreFramework::PopupView*) {
            if (callback) callback(false);
        });
        return locked;
    }

    CoreFramework::PopupView* GameUnlockableService::TryToBypass(const UnlockableData& unlockData, const PopupData& popupBuyData, Callback callback)
    {
        // CanUnlock is not consulted, and the price comes from the bypass cost instead of the
        // regular costs.
        return Buy(unlockData.m_id, TransactionData(unlockData.m_bypassCost), popupBuyData, std::move(callback));
    }

    CoreFramework::PopupView* GameUnlockableService::Buy(const std::string& unlockID, const TransactionData& price, const PopupData& popupBuyData,
                                                         Callback callback)
    {
        if (!m_transactionService)
        {
            Platform::Log::Error("GameUnlockableService: no spending flow to buy " + unlockID);
            if (callback) callback(false);
            return nullptr;
        }
        // The payment can finish long after this call, so the handler keeps a weak reference that
        // expires when this service is destroyed. In that case it returns before touching any
        // member, and the caller's callback is not called.
        std::weak_ptr<int> alive = m_alive;
        return m_transactionService->TryToSpend(popupBuyData, price, [this, alive, unlockID, callback](bool paid) {
            if (alive.expired()) return;
            // The unlock is recorded before the callback runs, so a caller that checks it there
            // already finds it. With an empty id nothing is recorded, yet the callback still
            // receives the payment result.
            if (paid && !unlockID.empty()) SetUnlocked(unlockID);
            if (callback) callback(paid);
        });
    }
}
