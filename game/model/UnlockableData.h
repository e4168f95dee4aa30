#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/data/ISerializable.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Murro
{
    // Something bought once: its unlock id (what the progress record keeps
    // once it is owned), the id its texts name, its condition and its price,
    // and the price of buying it before the condition is met. Inside the
    // enclosure definitions and as the levels of an upgrade; never written.
    class UnlockableData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.UnlockableData")

        static constexpr const char* k_keyDisplayID = "DisplayID";
        static constexpr const char* k_keyType = "Type";
        static constexpr const char* k_keyTarget = "Target";
        static constexpr const char* k_keyAmount = "Amount";
        static constexpr const char* k_keyCosts = "Costs";
        static constexpr const char* k_keyCost = "Cost";
        static constexpr const char* k_keyCurrency = "Currency";
        static constexpr const char* k_keyBypassCurrency = "BypassCurrency";
        static constexpr const char* k_keyBypassCost = "BypassCost";
        static constexpr const char* k_defaultCurrency = "credits";
        static constexpr const char* k_defaultBypassCurrency = "premium";

        UnlockableData() = default;
        explicit UnlockableData(const std::string& id) : m_displayID(id), m_id(id) {}

        CoreFramework::Json::JsonValue Serialize() const override;
        // The unlock record. The price always starts empty: "Costs" replaces
        // it, else "Cost" (in "Currency", "credits" by default) makes it one
        // item. The bypass price is always read, "premium" 0 by default.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_displayID;
        std::string m_id;
        // Empty: no condition.
        std::string m_type;
        // Empty: the whole park.
        std::string m_target;
        int32_t m_amount = 1;
        std::vector<CoreFramework::CurrencyItem> m_costs;
        CoreFramework::CurrencyItem m_bypassCost;
    };
}
