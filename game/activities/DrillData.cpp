/*
 * Builds the drilling loot tables from three parallel lists in the definition, sorting each entry
 * into currencies or species by its position alone.
 */
#include "game/activities/DrillData.h"

#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "platform/core/Log.h"

#include <vector>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    // Returns an empty value, since the loot is only ever read.
    JsonValue DrillData::Serialize() const { return JsonValue(); }

    void DrillData::Deserialize(const JsonValue& data)
    {
        const std::vector<std::string> list = JsonWrapper::AsList<std::string>(JsonWrapper::GetValue(data, k_keyList));
        const std::vector<int32_t> chances = JsonWrapper::AsList<int32_t>(JsonWrapper::GetValue(data, k_keyChances));
        const std::vector<int32_t> amounts = JsonWrapper::AsList<int32_t>(JsonWrapper::GetValue(data, k_keyAmounts));

        // Cleared first, so reading again replaces the loot instead of adding to it.
        m_tokenTable.clear();
        m_currencyTable.clear();
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (i >= chances.size())
            {
                Platform::Log::Error(StringFormat::Format("The drilling loot '{0}' has no chance and is left out", list[i]));
                continue;
            }
            const float weight = static_cast<float>(chances[i]);
            // With List [a, b, c], Chances [5, 3, 2] and Amounts [10], a becomes a currency of 10
            // with weight 5, while b and c become species with weights 3 and 2. Currencies must
            // therefore come first in the list.
            const bool added = i < amounts.size() ? m_currencyTable.try_emplace(CurrencyItem(list[i], amounts[i]), weight).second
                                                  : m_tokenTable.try_emplace(list[i], weight).second;
            if (!added) Platform::Log::Error(StringFormat::Format("The drilling loot lists '{0}' twice; its first entry is kept", list[i]));
        }
    }
}
