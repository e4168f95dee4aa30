#pragma once

#include "framework/core/Service.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace CoreFramework
{
    class PopupView;
}

namespace Murro
{
    class GameTransactionService;
    class GameUnlockableService;
    class UpgradeData;
    struct PopupData;

    // The levels of levelled upgrades (vehicles, park buildings), kept as
    // owned unlock ids: owning level L of upgrade U is owning U followed by
    // L. Buying a level records the level's own unlock id (U followed by
    // L + 1) through the unlock flow, then the level: every lower id goes,
    // so only the top level keeps its own id beside the level's.
    //
    // Main thread only.
    class UpgradeService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(UpgradeService, "Murro.UpgradeService")

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // The level owned, at most the last index; -1 when none is.
        int32_t GetCurrentLevel(const UpgradeData& upgradeData) const;
        bool IsUnlocked(const UpgradeData& upgradeData) const { return GetCurrentLevel(upgradeData) >= 0; }
        using Callback = std::function<void()>;

        // Confirms with "UpgradeFirstHeader"/"UpgradeFirstBody" for level 0,
        // else "UpgradeHeader"/"UpgradeBody", then as below.
        CoreFramework::PopupView* UnlockLevel(const UpgradeData& upgradeData, int32_t level, Callback successCallback);
        // Buys the level through the unlock flow (its condition, confirmation
        // and price); once bought, records the level and calls back. Nothing
        // more on a refusal. A level outside the upgrade's list is logged
        // and changes nothing. Returns the popup shown.
        CoreFramework::PopupView* UnlockLevel(const UpgradeData& upgradeData, int32_t level, const PopupData& popupData, Callback successCallback);
        // Records the level without payment: the ids of every level index
        // go, then the upgrade id followed by the level is recorded. Nothing
        // for an upgrade without an id.
        void SetUpgradeLevel(const UpgradeData& upgradeData, int32_t level);

    protected:
        GameUnlockableService* m_unlockService = nullptr;
        GameTransactionService* m_transactionService = nullptr;

    private:
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
