#pragma once

#include "overlay/core/EnergyView.h"

#include <cstdint>
#include <string>

namespace Murro
{
    // The coin-income display of an enclosure: the rate per minute with the
    // coin icon, and the coins ready to collect against the most it holds.
    class GameEnergyView : public DazudodarUvevoro::EnergyView
    {
    public:
        PLATFORM_TYPE(GameEnergyView, "Murro.GameEnergyView")

        static constexpr const char* k_rateFormat = "0<sprite=\"Game\" name=\"credits\"/>/ min";

        // A rate per second as the label shows it: the whole coins a minute,
        // the coin icon, "/ min".
        static std::string GetDisplayRate(float rate);

        void SetRate(float rate) override;
        // The game text of m_textID with {0} the reward of `value` coins of
        // the view's currency and {1} the most it holds.
        void SetCollectValue(int32_t value) override;

        void SetTextID(std::string textID) { m_textID = std::move(textID); }

    private:
        std::string m_textID;
    };

    // A seasonal item hidden in the park; a tap finds it.
    class HiddenItemView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(HiddenItemView, "Murro.HiddenItemView")

        static constexpr const char* k_objectName = "xmas";

        Platform::Event<> OnItemFound;

        // The target of the item's tap.
        void OnTapped() { OnItemFound.Invoke(); }
    };
}
