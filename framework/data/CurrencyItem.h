#pragma once

#include "framework/data/ISerializable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace CoreFramework
{
    // One currency id with an amount: the unit of every price, reward and
    // grant. Stored as {"CurrencyID": id, "Value": amount}.
    class CurrencyItem : public Json::ISerializable
    {
    public:
        static constexpr std::string_view k_keyCurrencyID = "CurrencyID";
        static constexpr std::string_view k_keyValue = "Value";

        CurrencyItem() = default;
        CurrencyItem(std::string currencyID, int32_t amount);
        CurrencyItem(const CurrencyItem& currencyItem) = default;
        CurrencyItem& operator=(const CurrencyItem& currencyItem) = default;

        bool IsFree() const { return m_currencyID.empty() || m_value == 0; }

        Json::JsonValue Serialize() const override;
        // Needs an object with both members: a missing member or one of the
        // wrong kind is a JsonException, and the item is then left unchanged.
        void Deserialize(const Json::JsonValue& data) override;

        bool operator==(const CurrencyItem& other) const
        {
            return m_currencyID == other.m_currencyID && m_value == other.m_value;
        }

        std::string m_currencyID;
        int32_t m_value = 0;
    };
}
