#pragma once

#include "framework/data/CurrencyItem.h"

#include <string>

namespace Murro
{
    // A reward to show in a reward popup, built by the caller.
    struct RewardData
    {
        // The popup offers to double the reward for a watched ad.
        bool m_allowDouble = true;
        // The reward popup template.
        std::string m_popupID = "Reward";
        // Shown as it is: already localised.
        std::string m_body;
        CoreFramework::CurrencyItem m_currency;
        // Already in the bank, held back from the displays as a pending
        // amount by the caller; otherwise the reward service deposits it
        // (and holds it back) when it is handed over. Either way its flight
        // only spawns particles and lets the counters show it on landing.
        bool m_deposited = false;
    };
}
