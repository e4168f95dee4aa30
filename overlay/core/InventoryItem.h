#pragma once

#include "framework/data/ISerializable.h"
#include "framework/data/JsonValue.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DazudodarUvevoro
{
    // One kind of thing the player owns besides currencies: an id, a
    // quantity, lower-case tags saying what kind of thing it is, and free
    // data of the item's model. Also the unit of the items in a reward.
    //
    // Stored as {"Quantity": n, "Tags": [...], "Data": "<JSON text>"}, the
    // tags only when there are any and the data only when it has a key.
    //
    // A copy is a new item: it has the values but none of the listeners.
    class InventoryItem : public CoreFramework::Json::ISerializable
    {
    public:
        using Dictionary = CoreFramework::Json::JsonDictionary;

        static constexpr const char* k_keyQuantity = "Quantity";
        static constexpr const char* k_keyTags = "Tags";
        static constexpr const char* k_keyData = "Data";

        // Raised with the item when SetModelData has replaced the data.
        Platform::Event<InventoryItem&> OnDataUpdated;

        InventoryItem();
        InventoryItem(std::string itemID, int32_t quantity, const std::vector<std::string>& tags = {});
        InventoryItem(const InventoryItem& other);
        InventoryItem& operator=(const InventoryItem& other);
        InventoryItem(InventoryItem&&) = default;
        InventoryItem& operator=(InventoryItem&&) = default;
        ~InventoryItem() override = default;

        // Tags are kept lower case: an item tagged "Animal" has the tag "animal".
        static std::string NormaliseTag(std::string_view tag);

        void AddTag(std::string_view tag);
        void AddTags(const std::vector<std::string>& tags);
        // The tag lower-cased against the tags as they are held.
        bool HasTag(std::string_view tag) const;
        // Every tag held; true for no tags.
        bool HasTags(const std::vector<std::string>& tags) const;

        const std::vector<std::string>& GetTags() const { return m_tags; }
        // Taken as given, without lower-casing (as a stored item is read).
        void SetTags(std::vector<std::string> tags) { m_tags = std::move(tags); }
        const Dictionary& GetModelData() const { return m_modelData; }
        // Replaces the data and raises OnDataUpdated.
        void SetModelData(Dictionary data);

        CoreFramework::Json::JsonValue Serialize() const override;
        // Reads the members present over the item as it is (made with its id
        // and quantity 1 by the readers): "Quantity" as an integer, "Tags" as
        // stored, "Data" as JSON text (or an object; a text that holds no
        // object is left out with a warning). Throws the JSON layer's errors
        // for members of the wrong kind; the item is then unchanged.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_id;
        int32_t m_quantity = 1;

    private:
        std::vector<std::string> m_tags;
        Dictionary m_modelData;
    };
}
