#pragma once

#include "framework/core/Service.h"
#include "overlay/core/CostsContainer.h"
#include "overlay/core/RewardsContainer.h"

namespace CoreFramework
{
    class BankService;
}

namespace DazudodarUvevoro
{
    class InventoryService;

    // Pays prices all or nothing over the bank and the inventory, and
    // grants prizes: currencies into the bank, items through the
    // inventory's reward routing. The game's transaction service derives
    // from it and is found under this type; a subclass that overrides
    // OnCompleteInitialisation calls this one first.
    //
    // Main thread only: Spend checks and withdraws within one call.
    class TransactionService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(TransactionService, "DazudodarUvevoro.TransactionService")

        void OnCompleteInitialisation() override;
        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<TransactionService>(); }

        // Every currency, then every item, affordable on its own.
        bool CanAfford(const CostsContainer& costsContainer) const;
        // True when paid; false, with nothing changed, when not affordable.
        bool Spend(const CostsContainer& costsContainer);
        // Currencies first, then items.
        void Reward(const RewardsContainer& rewardsData);
        void RewardCurrencies(const RewardsContainer::Amounts& currencies);
        void RewardItems(const RewardsContainer::ItemGroups& itemRewards);

    protected:
        CoreFramework::BankService* m_bankService = nullptr;
        InventoryService* m_inventoryService = nullptr;
    };
}
