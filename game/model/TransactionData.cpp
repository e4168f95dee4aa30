/*
 * Gives the price of a spend request as text and tells whether it is free, both taking the list
 * first, then the single cost, then free.
 */
#include "game/model/TransactionData.h"

#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "overlay/core/LocalisationExtension.h"

namespace Murro
{
    std::string TransactionData::GetDisplayCost() const
    {
        // An empty list counts as no list.
        if (m_costs && !m_costs->empty()) return GameTextIdentifiers::LocaliseCosts(*m_costs);
        if (m_cost) return GameTextIdentifiers::LocaliseCost(*m_cost);
        return DazudodarUvevoro::LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_free);
    }

    bool TransactionData::IsFree() const
    {
        if (m_costs && !m_costs->empty()) return GameUtils::IsFree(*m_costs);
        if (m_cost) return m_cost->IsFree();
        return true;
    }
}
