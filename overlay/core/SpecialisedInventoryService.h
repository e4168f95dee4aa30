#pragma once

#include "framework/core/Director.h"
#include "framework/core/Service.h"
#include "framework/data/IMetaDataSerializable.h"
#include "framework/data/ISerializable.h"
#include "framework/data/JsonException.h"
#include "framework/util/OrderedDictionary.h"
#include "overlay/core/IRewardHandler.h"
#include "overlay/core/InventoryItem.h"
#include "overlay/core/InventoryService.h"
#include "platform/core/Log.h"

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace DazudodarUvevoro
{
    // A typed model of its own beside every inventory item of one tag: the
    // models are read from the items' data once the inventory is loaded,
    // and items rewarded under the tag come here, adding to the inventory
    // through AddItem. T is a game-data record that can be made empty.
    //
    // Main thread only.
    template <class T>
        requires std::derived_from<T, CoreFramework::IMetaDataSerializable> &&
                 std::derived_from<T, CoreFramework::Json::ISerializable> && std::default_initializable<T> && std::move_constructible<T> &&
                 std::is_move_assignable_v<T>
    class SpecialisedInventoryService : public CoreFramework::Service, public IRewardHandler
    {
    public:
        void OnCompleteInitialisation() override
        {
            m_inventoryTag = InventoryItem::NormaliseTag(GetInventoryTag());
            CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
            if (!services || !services->HasService<InventoryService>()) return;
            m_inventoryService = services->GetService<InventoryService>();
            m_inventoryService->RegisterRewardHandler(m_inventoryTag, this);
            std::weak_ptr<int> alive = m_alive;
            m_inventoryService->OnInventoryLoaded.CallWhenTriggered([this, alive] {
                if (!alive.expired()) LoadModels();
            });
        }

        void OnUnregister() override { m_alive.reset(); }

        void Reward(const InventoryItem& newItem) override { AddItem(newItem.m_id, newItem.m_quantity); }

        // The model, or null; valid while the service lives.
        T* GetInventoryModel(const std::string& itemID) const
        {
            auto found = m_models.find(itemID);
            return found == m_models.end() ? nullptr : found->second.get();
        }

        std::vector<T*> GetInventoryModels() const
        {
            std::vector<T*> models;
            for (const auto& [id, model] : m_models) models.push_back(model.get());
            return models;
        }

        std::vector<std::string> GetInventoryIDs() const
        {
            std::vector<std::string> ids;
            for (const auto& [id, model] : m_models) ids.push_back(id);
            return ids;
        }

        // The model of the id, made with an item of quantity 0 holding the
        // model's value as data and the service's tag when there is none.
        T* AddNewItem(const std::string& itemID)
        {
            if (T* model = GetInventoryModel(itemID)) return model;
            auto model = std::make_unique<T>();
            model->SetId(itemID);
            T* added = model.get();
            m_models.insert_or_assign(itemID, std::move(model));
            if (m_inventoryService)
            {
                InventoryItem item(itemID, 0, {m_inventoryTag});
                CoreFramework::Json::JsonValue value = added->Serialize();
                if (const auto* data = value.TryObject()) item.SetModelData(*data);
                m_inventoryService->Deposit(std::move(item));
            }
            return added;
        }

        T* AddItem(const std::string& itemID, int32_t quantity)
        {
            T* model = AddNewItem(itemID);
            if (m_inventoryService) m_inventoryService->Deposit(InventoryItem(itemID, quantity));
            return model;
        }

        int32_t GetItemQuantity(const std::string& itemID) const
        {
            return m_inventoryService ? m_inventoryService->GetItemQuantity(itemID) : 0;
        }

        const std::string& InventoryTag() const { return m_inventoryTag; }

    protected:
        virtual std::string GetInventoryTag() const = 0;

        std::string m_inventoryTag;
        InventoryService* m_inventoryService = nullptr;
        // Node-held, so the models handed out stay where they are.
        CoreFramework::OrderedDictionary<std::string, std::unique_ptr<T>> m_models;

    private:
        void LoadModels()
        {
            for (InventoryItem* item : m_inventoryService->GetItemsWithTag(m_inventoryTag))
            {
                T model;
                model.SetId(item->m_id);
                try
                {
                    model.Deserialize(CoreFramework::Json::JsonValue(item->GetModelData()));
                }
                catch (const CoreFramework::Json::JsonException& e)
                {
                    Platform::Log::Error("Cannot read the model of the inventory item \"" + item->m_id + "\": " + e.what());
                    continue;
                }
                std::unique_ptr<T>& slot = m_models[item->m_id];
                if (slot) *slot = std::move(model);
                else slot = std::make_unique<T>(std::move(model));
            }
        }

        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
