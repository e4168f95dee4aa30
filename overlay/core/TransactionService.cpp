/*
 * Pays costs from two stores and grants rewards to them: the bank for currencies, the inventory
 * for items. Spend completes the whole CanAfford check before its first withdrawal, so a cost
 * refused on its last item has taken no currency. Rewards have no such joint check, and each half
 * is granted or dropped by itself. Both stores are looked up in OnCompleteInitialisation, and
 * before that a non-empty cost is refused.
 */
#include "overlay/core/TransactionService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "overlay/core/InventoryService.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    void TransactionService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (!services) return;
        m_bankService = services->GetService<CoreFramework::BankService>();
        m_inventoryService = services->GetService<InventoryService>();
    }

    bool TransactionService::CanAfford(const CostsContainer& costsContainer) const
    {
        // Without the service that holds them, no amount of them can be paid.
        if (!costsContainer.m_currencies.empty() && !m_bankService) return false;
        if (!costsContainer.m_items.empty() && !m_inventoryService) return false;
        for (const auto& [currencyID, amount] : costsContainer.m_currencies)
            if (!m_bankService->CanAfford(currencyID, amount)) return false;
        for (const auto& [itemID, quantity] : costsContainer.m_items)
            if (!m_inventoryService->CanAfford(itemID, quantity)) return false;
        // An empty cost gets here even with neither store present, so it counts as affordable.
        return true;
    }

    bool TransactionService::Spend(const CostsContainer& costsContainer)
    {
        // Also guarantees the store pointers that the loops below dereference.
        if (!CanAfford(costsContainer)) return false;
        for (const auto& [currencyID, amount] : costsContainer.m_currencies) m_bankService->Withdraw(currencyID, amount);
        for (const auto& [itemID, quantity] : costsContainer.m_items) m_inventoryService->Withdraw(itemID, quantity);
        return true;
    }

    void TransactionService::Reward(const RewardsContainer& rewardsData)
    {
        // A missing bank ends only this call; the items are still granted.
        RewardCurrencies(rewardsData.m_currencies);
        RewardItems(rewardsData.m_items);
    }

    void TransactionService::RewardCurrencies(const RewardsContainer::Amounts& currencies)
    {
        // Tested before the store, so a reward without currencies logs no warning.
        if (currencies.empty()) return;
        if (!m_bankService)
        {
            Platform::Log::Warning("No bank: the currencies of a reward are not granted");
            return;
        }
        for (const auto& [currencyID, amount] : currencies) m_bankService->Deposit(currencyID, amount);
    }

    void TransactionService::RewardItems(const RewardsContainer::ItemGroups& itemRewards)
    {
        if (itemRewards.empty()) return;
        if (!m_inventoryService)
        {
            Platform::Log::Warning("No inventory: the items of a reward are not granted");
            return;
        }
        for (const auto& [tag, items] : itemRewards)
        {
            // SpecialisedInventoryService registers its handler under a tag put through the same
            // normalisation.
            const std::string lowerTag = InventoryItem::NormaliseTag(tag);
            for (const InventoryItem& item : items) m_inventoryService->RewardItem(lowerTag, item);
        }
    }
}
