#pragma once

#include "framework/data/ISerializable.h"
#include "framework/data/JsonValue.h"
#include "framework/util/OrderedDictionary.h"

#include <cstdint>
#include <string>

namespace DazudodarUvevoro
{
    // A price: amounts of currencies and quantities of items, read from
    // {"Currencies": {id: amount}, "Items": {id: quantity}} (either may be
    // absent) and kept in the record's order. Only read, never written.
    class CostsContainer : public CoreFramework::Json::ISerializable
    {
    public:
        using Amounts = CoreFramework::OrderedDictionary<std::string, int32_t>;

        static constexpr const char* k_keyCurrencies = "Currencies";
        static constexpr const char* k_keyItems = "Items";

        CostsContainer() = default;
        // The next two throw the JSON layer's errors for amounts of the wrong kind.
        explicit CostsContainer(const CoreFramework::Json::JsonDictionary& dictionary);
        // Reads the value under the key when there is an object holding it; else empty.
        CostsContainer(const CoreFramework::Json::JsonDictionary* dictionary, const std::string& key);

        // Null: a price is not stored.
        CoreFramework::Json::JsonValue Serialize() const override;
        // Each of "Currencies" and "Items" that is present replaces its amounts.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        // The currency amount when the id is a listed currency, else the item quantity, else 0.
        int32_t GetCostAmount(const std::string& key) const;

        Amounts m_currencies;
        Amounts m_items;
    };
}
