#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/data/ISerializable.h"
#include "framework/util/OrderedDictionary.h"
#include "platform/core/TypeId.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Murro
{
    // Currency items as keys of the drilling loot table.
    struct CurrencyItemHash
    {
        size_t operator()(const CoreFramework::CurrencyItem& item) const
        {
            return std::hash<std::string>()(item.m_currencyID) * 31u + std::hash<int32_t>()(item.m_value);
        }
    };

    // The loot of an enclosure's drilling site: DNA samples of species and
    // currencies, each with a weight, in the order the draws walk them. Read
    // from the enclosure definition's "DrillData"; never written.
    class DrillData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.DrillData")

        static constexpr const char* k_keyList = "List";
        static constexpr const char* k_keyChances = "Chances";
        static constexpr const char* k_keyAmounts = "Amounts";

        CoreFramework::Json::JsonValue Serialize() const override;
        // Three parallel arrays, each empty when absent: entry i of "List" is
        // a currency paying "Amounts"[i] while i is below the length of
        // "Amounts", a species id after that; "Chances"[i] is its weight.
        // An entry without a weight, or one already in its table, is logged
        // and left out.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        CoreFramework::OrderedDictionary<std::string, float> m_tokenTable;
        CoreFramework::OrderedDictionary<CoreFramework::CurrencyItem, float, CurrencyItemHash> m_currencyTable;
    };
}
