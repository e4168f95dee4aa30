/*
 * Reads a prize record into currency amounts and tagged item lists, and answers lookups on them.
 * Deserialize treats the "Currencies" member as amounts and hands every other member to ReadGroup
 * with its key as the tag. It works on copies and stores them at the end, so a member that throws
 * leaves the container as it was.
 */
#include "overlay/core/RewardsContainer.h"

#include "framework/data/JsonWrapper.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;
    using Json::JsonValue;
    using Json::JsonWrapper;

    namespace
    {
        // Turns {"a": null, "b": {...}} or ["a", "b"] into items a and b, each built with 1 and
        // tagged. Null gives an empty group, and a number, text or bool throws.
        std::vector<InventoryItem> ReadGroup(const std::string& tag, const JsonValue& value)
        {
            std::vector<InventoryItem> items;
            if (const Json::JsonDictionary* object = value.TryObject())
            {
                for (const auto& [id, itemValue] : *object)
                {
                    InventoryItem item(id, 1);
                    // A null value keeps the item as constructed; any other value is read over it.
                    // The tag is added afterwards, so it is present whatever the value held.
                    if (!itemValue.IsNull()) item.Deserialize(itemValue);
                    item.AddTag(tag);
                    items.push_back(std::move(item));
                }
            }
            else if (value.IsArray())
            {
                for (const std::string& id : JsonWrapper::AsList<std::string>(value))
                {
                    InventoryItem item(id, 1);
                    item.AddTag(tag);
                    items.push_back(std::move(item));
                }
            }
            else if (!value.IsNull())
            {
                throw Json::JsonTypeError("The reward group \"" + tag + "\" is a " + std::string(value.TypeName()) +
                                          ", not an object or an array of item ids");
            }
            return items;
        }
    }

    JsonValue RewardsContainer::Serialize() const { return JsonValue(); }

    void RewardsContainer::Deserialize(const JsonValue& data)
    {
        const Json::JsonDictionary* record = data.TryObject();
        if (!record) return;
        Amounts currencies = m_currencies;
        ItemGroups groups = m_items;
        for (const auto& [key, value] : *record)
        {
            if (key == k_keyCurrencies)
            {
                // The listed amounts replace the earlier ones as a whole: {"x": 5} read over {"x":
                // 1, "y": 2} leaves only x with 5.
                currencies = Amounts();
                for (auto& [id, amount] : JsonWrapper::AsDictionary<std::string, int32_t>(value))
                    currencies.insert_or_assign(id, amount);
            }
            else
            {
                groups.insert_or_assign(key, ReadGroup(key, value));
            }
        }
        // Nothing is read after this point, so both members change together.
        m_currencies = std::move(currencies);
        m_items = std::move(groups);
    }

    int32_t RewardsContainer::GetCurrencyAmount(const std::string& key) const
    {
        auto found = m_currencies.find(key);
        return found == m_currencies.end() ? 0 : found->second;
    }

    int32_t RewardsContainer::GetFirstCurrencyAmount() const
    {
        return m_currencies.empty() ? 0 : m_currencies.begin()->second;
    }

    bool RewardsContainer::HasReward(const std::string& type, const std::string& rewardID) const
    {
        // The type is compared with the group key exactly as the record wrote it, not with the
        // lower-case tag on the items.
        auto group = m_items.find(type);
        if (group == m_items.end()) return false;
        return std::any_of(group->second.begin(), group->second.end(),
                           [&](const InventoryItem& item) { return item.m_id == rewardID; });
    }

    std::vector<std::string> RewardsContainer::GetItemIDs(const std::string& key) const
    {
        std::vector<std::string> ids;
        auto group = m_items.find(key);
        if (group == m_items.end()) return ids;
        for (const InventoryItem& item : group->second) ids.push_back(item.m_id);
        return ids;
    }
}
