#include "game/model/GameUnlockableService.h"

#include "framework/core/Director.h"
#include "framework/ui/PopupService.h"
#include "game/core/GameProgressService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/UnlockableData.h"
#include "game/model/UpgradeData.h"
#include "game/model/VehicleService.h"

namespace Murro
{
    namespace
    {
        template <class T>
        T* Find(CoreFramework::ServiceSupplier* services)
        {
            return services && services->HasService<T>() ? services->GetService<T>() : nullptr;
        }
    }

    void GameUnlockableService::OnCompleteInitialisation()
    {
        UnlockableService::OnCompleteInitialisation();
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_popupService = Find<CoreFramework::PopupService>(services);
        m_animalService = Find<AnimalService>(services);
        m_vehicleService = Find<VehicleService>(services);
        m_categoryService = Find<CategoryService>(services);
    }

    void GameUnlockableService::OnUnregister()
    {
        UnlockableService::OnUnregister();
        m_popupService = nullptr;
        m_animalService = nullptr;
        m_vehicleService = nullptr;
        m_categoryService = nullptr;
        m_transactionService = nullptr;
    }

    bool GameUnlockableService::CanUnlock(const UnlockableData& unlockData) const { return GetCurrentAmount(unlockData) >= unlockData.m_amount; }

    int32_t GameUnlockableService::GetCurrentAmount(const UnlockableData& unlockData) const
    {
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
        if (unlockData.m_target.empty()) return m_animalService ? m_animalService->GetTotalReleaseCount() : 0;
        return m_categoryService ? m_categoryService->GetReleasedCount(unlockData.m_target) : 0;
    }

    int32_t GameUnlockableService::GetAmountSpecial(const UnlockableData& unlockData) const
    {
        if (!m_animalService) return 0;
        if (unlockData.m_target.empty()) return m_animalService->GetTotalMythicalCount();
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
        return level >= UpgradeData::GetLevel(unlockData.m_target) ? 1 : 0;
    }

    int32_t GameUnlockableService::GetAmountSocial(const UnlockableData&) const { return m_gameProgressService ? m_gameProgressService->m_referred : 0; }
}
