/*
 * Puts an energy generator's numbers into scene labels and passes presses of the collect button on
 * to OnCollectPressed.
 */
#include "overlay/core/EnergyView.h"

#include "framework/util/TextExtension.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace DazudodarUvevoro
{
    using CoreFramework::TextExtension;

    void EnergyView::SetRate(float rate) { TextExtension::SafeText(m_rateText.Get(), TextExtension::k_defaultTextFormat, rate); }

    void EnergyView::SetCollectValue(int32_t value)
    {
        TextExtension::SafeText(m_collectText.Get(), TextExtension::k_defaultTextFormat, value);
    }

    void EnergyView::SetCollectText(Platform::UI::Label* label) { m_collectText = label; }

    void EnergyView::SetRateText(Platform::UI::Label* label) { m_rateText = label; }

    void EnergyView::SetCollectButton(Platform::UI::Button* button)
    {
        if (!button) return;
        // The button may outlive the view.
        Platform::Handle<EnergyView> self(this);
        // The handle is looked up at each press and gives null once the view is gone, so a late
        // press does nothing. The call is virtual, so a derived view's override runs.
        button->OnClick.Add([self] {
            if (EnergyView* view = self.Get()) view->OnCollectPressed();
        });
    }
}
