#pragma once

#include "framework/core/Callback.h"
#include "framework/core/Service.h"
#include "framework/data/JsonValue.h"
#include "framework/util/OrderedDictionary.h"
#include "overlay/core/InventoryItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    class ConnectionService;
    class IRewardHandler;
    class ServerDataService;

    // The items the player owns, by id, kept as the record "Inventory" of the
    // per-game user data ({item id: item value}, items held at 0 included),
    // and the handlers that take rewarded items of their tag instead.
    //
    // The record is read once the connection flow is done. Until then the
    // inventory holds only what was deposited since the start and writes are
    // held, since a record written from it would replace the stored one; the
    // read then adds the stored items to those deposits. A failed read keeps
    // the writes held for the whole run.
    //
    // Quantities are 32-bit and stop at the top of that range. Negative
    // deposits and withdrawals are refused with a warning, as the bank
    // refuses them; stored quantities are read as they are.
    //
    // Main thread only.
    class InventoryService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(InventoryService, "DazudodarUvevoro.InventoryService")

        using Dictionary = CoreFramework::Json::JsonDictionary;

        static constexpr const char* k_keyInventory = "Inventory";

        // Triggered once the stored inventory has been read.
        CoreFramework::Callback OnInventoryLoaded;

        InventoryService();
        ~InventoryService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        void ServiceUpdate() override;

        bool HasItem(const std::string& itemID) const;
        // The held item, or null; valid until the service goes.
        InventoryItem* GetItem(const std::string& itemID) const;
        int32_t GetItemQuantity(const std::string& itemID) const;
        // New lists, in the order the items were first held.
        std::vector<InventoryItem*> GetItems() const;
        std::vector<InventoryItem*> GetItemsWithTag(const std::string& tag) const;
        std::vector<InventoryItem*> GetItemsWithTags(const std::vector<std::string>& tags) const;

        bool CanAfford(const std::string& itemID, int32_t quantity) const;

        // Adds to the held item, making it (quantity 0, no tags, no data) when absent.
        void Deposit(const std::string& itemID, int32_t depositAmount);
        // An item already held gets the quantity, and the data when it has
        // none, but keeps its tags; otherwise this item is held as it is.
        void Deposit(InventoryItem newItem);
        // Never below 0; the item stays held. An item not held is left alone.
        void Withdraw(const std::string& itemID, int32_t quantity);

        // Under the lower-cased tag, replacing an earlier handler. The
        // handler must outlive this service or be replaced first.
        void RegisterRewardHandler(const std::string& tag, IRewardHandler* handler);
        // Adds the tag, lower-cased, to the item, then hands it to the tag's
        // handler or, with none, deposits it.
        void RewardItem(const std::string& tag, InventoryItem inventoryItem);

        // Reads the stored record; done once the connection flow is done.
        void RetrieveInventory();
        // Writes the record now.
        void UpdateInventoryData();

        bool IsLoaded() const { return m_loaded; }
        // A write is wanted; held while the record is not read.
        bool IsUpdateRequested() const { return m_updateInventory; }

    private:
        void OnRecordRead(const Dictionary* record);
        void AddStoredItems(const Dictionary& record);

        ServerDataService* m_serverDataService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        CoreFramework::OrderedDictionary<std::string, std::unique_ptr<InventoryItem>> m_items;
        CoreFramework::OrderedDictionary<std::string, IRewardHandler*> m_specialisedHandlers;
        bool m_updateInventory = false;
        bool m_loaded = false;
        bool m_reading = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
