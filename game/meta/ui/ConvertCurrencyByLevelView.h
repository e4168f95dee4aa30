#pragma once

#include "game/meta/ui/ConvertCurrencyView.h"

namespace Murro
{
    // A conversion that buys more as the park grows: what is received is
    // raised by m_increasePerLevel for every built enclosure after the first,
    // worked out once when the view initialises.
    class ConvertCurrencyByLevelView : public ConvertCurrencyView
    {
    public:
        PLATFORM_TYPE(ConvertCurrencyByLevelView, "Murro.ConvertCurrencyByLevelView")

        void Initialise() override;

        int32_t m_increasePerLevel = 2;
    };
}
