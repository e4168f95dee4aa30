/*
 * Keeps the player's items in memory by id and mirrors them as one record in the user data. The
 * record is read once a connection exists and is merged with anything deposited before it arrived.
 * Changes only set m_updateInventory, and ServiceUpdate later writes the whole inventory in one
 * go. Nothing is written until m_loaded is set, because a record of the early deposits alone would
 * take the place of the stored items. A reward goes to the handler of its tag if there is one and
 * otherwise becomes a deposit.
 */
#include "overlay/core/InventoryService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/IRewardHandler.h"
#include "overlay/core/ServerDataService.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <limits>

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;

    namespace
    {
        // Callers add and subtract in 64 bits and clamp here, so 2147483647 plus 5 stays at
        // 2147483647 instead of overflowing.
        int32_t Saturate(int64_t value)
        {
            return static_cast<int32_t>(
                std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        }
    }

    InventoryService::InventoryService() = default;
    InventoryService::~InventoryService() = default;

    void InventoryService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (!services) return;
        if (services->HasService<ServerDataService>()) m_serverDataService = services->GetService<ServerDataService>();
        if (services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        // Comes after m_serverDataService is set, since RetrieveInventory needs it if the callback
        // is run at once.
        if (m_connectionService)
        {
            std::weak_ptr<int> alive = m_alive;
            m_connectionService->CallWhenConnected([this, alive] {
                if (!alive.expired()) RetrieveInventory();
            });
        }
    }

    // Answers to a read still under way find their weak pointer expired and are dropped.
    void InventoryService::OnUnregister() { m_alive.reset(); }

    void InventoryService::ServiceUpdate()
    {
        // While the record is unread the flag stays set, so early changes go out with the first
        // update after loading.
        if (!m_updateInventory || !m_loaded) return;
        // Cleared before the write, so a change made during it is flagged again for the next
        // update.
        m_updateInventory = false;
        UpdateInventoryData();
    }

    // Also true for an item at quantity 0, because Withdraw keeps the entry. GetItemQuantity tells
    // whether any are left.
    bool InventoryService::HasItem(const std::string& itemID) const { return m_items.find(itemID) != m_items.end(); }

    // The item stays owned by the service. The pointer survives the merge in AddStoredItems, which
    // moves the owning pointers and not the items themselves.
    InventoryItem* InventoryService::GetItem(const std::string& itemID) const
    {
        auto found = m_items.find(itemID);
        return found == m_items.end() ? nullptr : found->second.get();
    }

    int32_t InventoryService::GetItemQuantity(const std::string& itemID) const
    {
        const InventoryItem* item = GetItem(itemID);
        return item ? item->m_quantity : 0;
    }

    std::vector<InventoryItem*> InventoryService::GetItems() const
    {
        std::vector<InventoryItem*> items;
        items.reserve(m_items.size());
        for (const auto& [id, item] : m_items) items.push_back(item.get());
        return items;
    }

    std::vector<InventoryItem*> InventoryService::GetItemsWithTag(const std::string& tag) const
    {
        std::vector<InventoryItem*> items;
        for (const auto& [id, item] : m_items)
            if (item->HasTag(tag)) items.push_back(item.get());
        return items;
    }

    // An empty list of tags returns every item, as HasTags is true for it.
    std::vector<InventoryItem*> InventoryService::GetItemsWithTags(const std::vector<std::string>& tags) const
    {
        std::vector<InventoryItem*> items;
        for (const auto& [id, item] : m_items)
            if (item->HasTags(tags)) items.push_back(item.get());
        return items;
    }

    bool InventoryService::CanAfford(const std::string& itemID, int32_t quantity) const
    {
        // An item not held counts as 0, so a quantity of 0 is affordable even then.
        return GetItemQuantity(itemID) >= quantity;
    }

    void InventoryService::Deposit(const std::string& itemID, int32_t depositAmount)
    {
        if (depositAmount < 0)
        {
            Platform::Log::Warning("Can't deposit the negative quantity " + std::to_string(depositAmount) + " of " + itemID +
                                   ". Use Withdraw instead.");
            return;
        }
        std::unique_ptr<InventoryItem>& item = m_items[itemID];
        // Starts at 0 rather than at the default of 1, so a first deposit of 5 gives 5. A deposit
        // of 0 still creates the entry.
        if (!item) item = std::make_unique<InventoryItem>(itemID, 0);
        item->m_quantity = Saturate(static_cast<int64_t>(item->m_quantity) + depositAmount);
        m_updateInventory = true;
    }

    void InventoryService::Deposit(InventoryItem newItem)
    {
        if (newItem.m_quantity < 0)
        {
            Platform::Log::Warning("Can't deposit the negative quantity " + std::to_string(newItem.m_quantity) + " of " +
                                   newItem.m_id + ". Use Withdraw instead.");
            return;
        }
        if (InventoryItem* held = GetItem(newItem.m_id))
        {
            Deposit(newItem.m_id, newItem.m_quantity);
            // Data already held wins; the new item's data only fills a gap.
            if (held->GetModelData().Empty()) held->SetModelData(newItem.GetModelData());
        }
        else
        {
            // Copied out first, because newItem is moved from in the same call and the order in
            // which arguments are evaluated is not fixed.
            std::string id = newItem.m_id;
            m_items.insert_or_assign(std::move(id), std::make_unique<InventoryItem>(std::move(newItem)));
        }
        m_updateInventory = true;
    }

    void InventoryService::Withdraw(const std::string& itemID, int32_t quantity)
    {
        if (quantity < 0)
        {
            Platform::Log::Warning("Can't withdraw the negative quantity " + std::to_string(quantity) + " of " + itemID +
                                   ". Use Deposit instead.");
            return;
        }
        InventoryItem* item = GetItem(itemID);
        // Nothing has changed for an unknown item, so no write is flagged.
        if (!item) return;
        // Stops at zero: taking 5 from 3 leaves 0, and the caller is not told. Ask CanAfford first
        // where the full quantity matters.
        item->m_quantity = Saturate(std::max<int64_t>(0, static_cast<int64_t>(item->m_quantity) - quantity));
        m_updateInventory = true;
    }

    void InventoryService::RegisterRewardHandler(const std::string& tag, IRewardHandler* handler)
    {
        // A later handler for the same tag replaces the earlier one, and a null handler sends the
        // tag's rewards back to the inventory. Only the pointer is kept, so the handler must live
        // as long as rewards can arrive.
        m_specialisedHandlers.insert_or_assign(InventoryItem::NormaliseTag(tag), handler);
    }

    void InventoryService::RewardItem(const std::string& tag, InventoryItem inventoryItem)
    {
        // Added before the handler is chosen, so the item carries its tag whether a handler or the
        // inventory takes it.
        inventoryItem.AddTag(tag);
        // Handlers are held under lower-case tags, so a tag given otherwise
        // still finds its handler rather than filling the inventory.
        auto handler = m_specialisedHandlers.find(InventoryItem::NormaliseTag(tag));
        if (handler != m_specialisedHandlers.end() && handler->second)
        {
            // The inventory neither keeps the item nor flags a write here; storing it is up to the
            // handler.
            handler->second->Reward(inventoryItem);
            return;
        }
        Deposit(std::move(inventoryItem));
    }

    void InventoryService::RetrieveInventory()
    {
        // Read once per run: a second read would add the stored items again.
        if (m_loaded || m_reading) return;
        if (!m_serverDataService)
        {
            Platform::Log::Warning("The inventory cannot be read without the server data service; its writes stay held");
            return;
        }
        // Set before the request, so that an answer given at once can clear it again.
        m_reading = true;
        std::weak_ptr<int> alive = m_alive;
        m_serverDataService->RetrievePlayerUserData(
            k_keyInventory,
            [this, alive](const Dictionary* record) {
                if (!alive.expired()) OnRecordRead(record);
            },
            [this, alive] {
                if (alive.expired()) return;
                // Lets a later call try again. m_loaded stays false, so ServiceUpdate goes on
                // holding the writes.
                m_reading = false;
                Platform::Log::Warning("The inventory could not be read; its writes stay held");
            });
    }

    void InventoryService::OnRecordRead(const Dictionary* record)
    {
        m_reading = false;
        // A copy: the store's value may change under a write made by a listener.
        AddStoredItems(record ? Dictionary(*record) : Dictionary());
        // Set after the merge and before the listeners run, so they see the full inventory and a
        // repeated RetrieveInventory returns early. A null record counts as an empty inventory and
        // also opens the way for writes.
        m_loaded = true;
        OnInventoryLoaded.SafeInvoke();
    }

    void InventoryService::AddStoredItems(const Dictionary& record)
    {
        // The stored items come first, in their stored order; deposits made
        // before the read are added to them and otherwise follow them. The
        // held item objects stay where they are for whoever holds them.
        CoreFramework::OrderedDictionary<std::string, std::unique_ptr<InventoryItem>> items;
        for (const auto& [id, value] : record)
        {
            // The quantity of 1 stands when the stored value names none.
            auto stored = std::make_unique<InventoryItem>(id, 1);
            try
            {
                stored->Deserialize(value);
            }
            catch (const Json::JsonException& e)
            {
                Platform::Log::Error("Cannot read the inventory item \"" + id + "\": " + e.what());
                // A deposit made earlier under this id stays in m_items and is carried over after
                // the loop.
                continue;
            }
            auto early = m_items.find(id);
            if (early == m_items.end())
            {
                items.insert_or_assign(id, std::move(stored));
                continue;
            }
            std::unique_ptr<InventoryItem> held = std::move(early->second);
            // Taken out so that the loop at the end carries over only the items the record did not
            // have.
            m_items.erase(early);
            // Stored tags come first, followed by those only the held item has: "animal" merged
            // with "animal" and "rare" gives "animal", "rare".
            std::vector<std::string> tags = stored->GetTags();
            for (const std::string& tag : held->GetTags())
                if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
            held->SetTags(std::move(tags));
            // Both quantities count: 3 stored and 2 deposited early make 5.
            held->m_quantity = Saturate(static_cast<int64_t>(stored->m_quantity) + held->m_quantity);
            // Stored data wins over data from an early deposit, which stays only when the record
            // has none.
            if (!stored->GetModelData().Empty()) held->SetModelData(stored->GetModelData());
            items.insert_or_assign(id, std::move(held));
        }
        for (auto& [id, held] : m_items) items.insert_or_assign(id, std::move(held));
        m_items = std::move(items);
    }

    void InventoryService::UpdateInventoryData()
    {
        if (!m_serverDataService) return;
        Dictionary record;
        // Each write carries every item, those at quantity 0 included, so the record does not
        // depend on which item changed.
        for (const auto& [id, item] : m_items) record.Set(id, item->Serialize());
        m_serverDataService->UpdateUserData(k_keyInventory, std::move(record));
    }
}
