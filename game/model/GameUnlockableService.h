#pragma once

#include "game/model/UnlockableService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace CoreFramework
{
    class PopupService;
    class PopupView;
}

namespace Murro
{
    class AnimalService;
    class CategoryService;
    class GameTransactionService;
    class VehicleService;
    struct PopupData;
    struct TransactionData;

    // The game's unlocks: counts its condition types (releases, mythical
    // animals, captures, births, vehicle levels, referrals) and buys unlocks,
    // once their condition is met or by paying the bypass price, through the
    // spending flow. Registered in place of UnlockableService: a lookup by
    // either class finds it.
    //
    // Main thread only.
    class GameUnlockableService : public UnlockableService
    {
    public:
        PLATFORM_TYPE(GameUnlockableService, "Murro.GameUnlockableService")

        using Callback = std::function<void(bool unlocked)>;

        static constexpr const char* k_conditionVehicle = "Vehicle";
        static constexpr const char* k_conditionSpecial = "Special";
        static constexpr const char* k_conditionRelease = "Release";
        static constexpr const char* k_conditionCapture = "Capture";
        static constexpr const char* k_conditionBorn = "Born";
        static constexpr const char* k_conditionSocial = "Social";

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        bool CanUnlock(const UnlockableData& unlockData) const override;
        // Progress towards the condition of the unlock's type; the plain
        // rule for a type the game does not know.
        int32_t GetCurrentAmount(const UnlockableData& unlockData) const override;

        // Releases in the park, or of the species of the target enclosure.
        int32_t GetAmountReleased(const UnlockableData& unlockData) const;
        // Enclosed mythical animals: of every species, of the target
        // enclosure's mythical species, or of the target species' mythical form.
        int32_t GetAmountSpecial(const UnlockableData& unlockData) const;
        int32_t GetAmountCaptured(const UnlockableData& unlockData) const;
        int32_t GetAmountBorn(const UnlockableData& unlockData) const;
        // 1 while the target vehicle level (vehicle id and level digit) is
        // reached, else 0; 0 without a target.
        int32_t GetAmountVehicle(const UnlockableData& unlockData) const;
        // Redeemed referrals; the target is not read.
        int32_t GetAmountSocial(const UnlockableData& unlockData) const;

        // Confirms with "PurchaseHeader"/"PurchaseBody", then as below.
        CoreFramework::PopupView* TryToUnlock(const UnlockableData& unlockData, Callback callback);
        // With the condition met: pays the price after the confirmation and,
        // once paid, records the unlock id. Else shows why it is locked
        // ("LockedHeader"/"LockedBody") and answers false when that popup
        // closes. Answers once; returns the popup shown.
        CoreFramework::PopupView* TryToUnlock(const UnlockableData& unlockData, const PopupData& popupBuyData, Callback callback);
        // Pays the bypass price whatever the condition, then as above.
        CoreFramework::PopupView* TryToBypass(const UnlockableData& unlockData, const PopupData& popupBuyData, Callback callback);

    protected:
        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalService* m_animalService = nullptr;
        VehicleService* m_vehicleService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameTransactionService* m_transactionService = nullptr;

    private:
        CoreFramework::PopupView* Buy(const std::string& unlockID, const TransactionData& price, const PopupData& popupBuyData, Callback callback);

        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
