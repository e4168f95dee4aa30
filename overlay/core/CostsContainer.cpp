/*
 * Turns a JSON price record into two ordered maps from id to amount and answers lookups against
 * them. Both constructors go through Deserialize, which has ReadAmounts convert each section and
 * then fills the maps. GetCostAmount searches the same two maps, so a container that was never
 * filled prices everything at 0.
 */
#include "overlay/core/CostsContainer.h"

#include "framework/data/JsonWrapper.h"

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;
    using Json::JsonValue;
    using Json::JsonWrapper;

    namespace
    {
        CostsContainer::Amounts ReadAmounts(const JsonValue& value)
        {
            CostsContainer::Amounts amounts;
            // An id met twice keeps the later amount.
            for (auto& [id, amount] : JsonWrapper::AsDictionary<std::string, int32_t>(value)) amounts.insert_or_assign(id, amount);
            return amounts;
        }
    }

    CostsContainer::CostsContainer(const Json::JsonDictionary& dictionary) { Deserialize(JsonValue(dictionary)); }

    CostsContainer::CostsContainer(const Json::JsonDictionary* dictionary, const std::string& key)
    {
        if (dictionary && dictionary->ContainsKey(key)) Deserialize(dictionary->Get(key));
    }

    JsonValue CostsContainer::Serialize() const { return JsonValue(); }

    void CostsContainer::Deserialize(const JsonValue& data)
    {
        // Both read before either is kept, so a bad record changes nothing.
        const JsonValue& currencies = JsonWrapper::GetValue(data, k_keyCurrencies);
        const JsonValue& items = JsonWrapper::GetValue(data, k_keyItems);
        // A section that is null keeps the amounts already held, so reading {"Items": {"a": 2}}
        // into a filled container swaps the items and leaves the currencies.
        Amounts readCurrencies = currencies.IsNull() ? m_currencies : ReadAmounts(currencies);
        Amounts readItems = items.IsNull() ? m_items : ReadAmounts(items);
        m_currencies = std::move(readCurrencies);
        m_items = std::move(readItems);
    }

    int32_t CostsContainer::GetCostAmount(const std::string& key) const
    {
        // Currencies are searched first: an id listed as currency 5 and as item 3 gives 5. An id
        // listed with amount 0 looks the same to the caller as one not listed.
        if (auto currency = m_currencies.find(key); currency != m_currencies.end()) return currency->second;
        if (auto item = m_items.find(key); item != m_items.end()) return item->second;
        return 0;
    }
}
