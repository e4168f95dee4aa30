#pragma once

#include "framework/data/CurrencyItem.h"

#include <optional>
#include <string>
#include <vector>

namespace Murro
{
    // A spend request handed to the game's spending flow: one cost or
    // several paid together. Where both are set, paying and the shortfall
    // go by the single cost and what the player is shown by the list.
    struct TransactionData
    {
        std::optional<CoreFramework::CurrencyItem> m_cost;
        std::optional<std::vector<CoreFramework::CurrencyItem>> m_costs;
        // A player who is short is offered conversion and the shop; false
        // only tells the player it cannot be afforded.
        bool m_showShop = true;

        TransactionData() = default;
        explicit TransactionData(CoreFramework::CurrencyItem cost) : m_cost(std::move(cost)) {}
        explicit TransactionData(std::vector<CoreFramework::CurrencyItem> costs) : m_costs(std::move(costs)) {}

        // The list's text when it is not empty, else the cost's, else "Free".
        std::string GetDisplayCost() const;
        // By the list when it is not empty, else by the cost; free without either.
        bool IsFree() const;
    };
}
