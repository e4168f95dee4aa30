#pragma once

#include "overlay/core/ui/FSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <string>

namespace Platform::UI
{
    class Button;
    class Label;
}

namespace DazudodarUvevoro
{
    // Shows one energy generator: what can be collected, the rate, and a
    // collect button. The game's view derives from it.
    class EnergyView : public FSMView
    {
    public:
        PLATFORM_TYPE(EnergyView, "DazudodarUvevoro.EnergyView")

        Platform::Event<> OnCollectRequested;

        // The target of the collect button.
        virtual void OnCollectPressed() { OnCollectRequested.Invoke(); }
        // The rate in its ordinary number text.
        virtual void SetRate(float rate);
        virtual void SetMaxValue(int32_t maxValue) { m_maxValue = maxValue; }
        virtual void SetCollectValue(int32_t value);
        void SetCurrencyID(std::string currencyID) { m_currencyID = std::move(currencyID); }

        // Scene parts, set by the template.
        void SetCollectText(Platform::UI::Label* label);
        void SetRateText(Platform::UI::Label* label);
        // Binds a button of the scene to OnCollectPressed.
        void SetCollectButton(Platform::UI::Button* button);

        const std::string& GetCurrencyID() const { return m_currencyID; }
        int32_t GetMaxValue() const { return m_maxValue; }

    protected:
        Platform::Handle<Platform::UI::Label> m_collectText;
        Platform::Handle<Platform::UI::Label> m_rateText;
        std::string m_currencyID;
        int32_t m_maxValue = 0;
    };
}
