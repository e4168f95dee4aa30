#pragma once

#include "framework/data/ISerializable.h"
#include "framework/data/JsonValue.h"
#include "framework/util/OrderedDictionary.h"
#include "overlay/core/InventoryItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    // A prize: amounts of currencies and items grouped by tag, read from
    // {"Currencies": {id: amount}, tag: items, ...}, where a tag's items are
    // {item id: item value or null} or [item id, ...]. Groups keep the tag
    // as written; every item carries it lower case. Only read, never written.
    class RewardsContainer : public CoreFramework::Json::ISerializable
    {
    public:
        using Amounts = CoreFramework::OrderedDictionary<std::string, int32_t>;
        using ItemGroups = CoreFramework::OrderedDictionary<std::string, std::vector<InventoryItem>>;

        static constexpr const char* k_keyCurrencies = "Currencies";

        RewardsContainer() = default;

        // Null: a prize is not stored.
        CoreFramework::Json::JsonValue Serialize() const override;
        // Each key present replaces its currencies or its group. Throws the
        // JSON layer's errors for members of the wrong kind; the container is
        // then unchanged.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        int32_t GetCurrencyAmount(const std::string& key) const;
        // The amount of the first currency listed, 0 for none.
        int32_t GetFirstCurrencyAmount() const;
        bool HasReward(const std::string& type, const std::string& rewardID) const;
        // The ids of the group's items, in order; empty for no group.
        std::vector<std::string> GetItemIDs(const std::string& key) const;

        Amounts m_currencies;
        ItemGroups m_items;
    };
}
