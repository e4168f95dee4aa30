/*
 * Writes the income rate and the collectable coins into two labels, leaving out a label that is
 * not set.
 */
#include "game/world/park/GameEnergyView.h"

#include "game/core/GameTextIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    // Rounds to the nearest whole coin after scaling to a minute: 0.26 a second is 15.6 and shows
    // 16, while 0.005 is 0.3 and shows 0.
    std::string GameEnergyView::GetDisplayRate(float rate)
    {
        const std::string format = k_rateFormat;
        // The format's leading "0" is the whole number of coins a minute.
        return std::to_string(std::lround(rate * 60.0f)) + format.substr(1);
    }

    void GameEnergyView::SetRate(float rate)
    {
        if (Platform::UI::Label* label = m_rateText.Get()) label->SetText(GetDisplayRate(rate));
    }

    void GameEnergyView::SetCollectValue(int32_t value)
    {
        Platform::UI::Label* label = m_collectText.Get();
        if (!label) return;
        label->SetText(LocalisationExtension::LocaliseGame(m_textID, GameTextIdentifiers::GetLocalisedReward(m_currencyID, value),
                                                          std::to_string(m_maxValue)));
    }
}
