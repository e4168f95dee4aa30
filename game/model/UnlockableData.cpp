/*
 * Reads an unlock from its definition: texts and amount go into the fields when present, while the
 * price and the bypass price are built anew on each read.
 */
#include "game/model/UnlockableData.h"

#include "framework/data/JsonWrapper.h"
#include "game/model/JsonFields.h"

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    JsonValue UnlockableData::Serialize() const { return JsonValue(); }

    void UnlockableData::Deserialize(const JsonValue& data)
    {
        // The record has no key for m_id, so reading leaves it as it was.
        JsonFields::ReadText(data, k_keyDisplayID, m_displayID);
        JsonFields::ReadText(data, k_keyType, m_type);
        JsonFields::ReadText(data, k_keyTarget, m_target);
        JsonFields::ReadInt(data, k_keyAmount, m_amount);

        std::vector<CurrencyItem> costs;
        // A record with only \"Cost\" 50 becomes one item of 50 \"credits\".
        const JsonValue& list = JsonWrapper::GetValue(data, k_keyCosts);
        if (!list.IsNull()) costs = JsonWrapper::AsListOfSerializables<CurrencyItem>(list);
        else if (JsonFields::Has(data, k_keyCost))
            costs.emplace_back(JsonFields::TextOr(data, k_keyCurrency, k_defaultCurrency), JsonFields::IntOr(data, k_keyCost, 0));
        // Replaces the old list, so reading twice does not add up prices.
        m_costs = std::move(costs);

        m_bypassCost = CurrencyItem(JsonFields::TextOr(data, k_keyBypassCurrency, k_defaultBypassCurrency),
                                    JsonFields::IntOr(data, k_keyBypassCost, 0));
    }
}
