/*
 * Lets the player choose how many points to turn into credits, and keeps the slider, the button
 * and the texts in step with that choice. Initialise hooks up the controls, RefreshRate fetches
 * the rate and SetCurrencyAmount sets the range; slider moves and new amounts both go through
 * OnSliderValueChanged, which trims the choice to whole credits. No points are spent here:
 * OnConvertPressed just raises OnConverted. A new rate doesn't recompute the choice, so set the
 * amount after the rate has arrived.
 */
#include "overlay/social/CurrencyConversionPanel.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/util/TextExtension.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/GlobalBankService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <cmath>

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using Texts = LocalisedTextIdentifiers;

    void CurrencyConversionPanel::SetParts(Platform::UI::Slider* slider, Platform::UI::Button* convertButton, Platform::UI::Label* convertText,
                                           Platform::UI::Label* totalText, Platform::UI::Label* currentText)
    {
        m_slider = slider;
        m_convertButton = convertButton;
        m_convertText = convertText;
        m_totalText = totalText;
        m_currentText = currentText;
    }

    Platform::UI::Slider* CurrencyConversionPanel::Slider() const { return m_slider.Get(); }
    Platform::UI::Button* CurrencyConversionPanel::ConvertButton() const { return m_convertButton.Get(); }
    Platform::UI::Label* CurrencyConversionPanel::ConvertText() const { return m_convertText.Get(); }
    Platform::UI::Label* CurrencyConversionPanel::TotalText() const { return m_totalText.Get(); }
    Platform::UI::Label* CurrencyConversionPanel::CurrentText() const { return m_currentText.Get(); }

    void CurrencyConversionPanel::Initialise()
    {
        m_bankService = GlobalDirector::Service<BankService>();
        m_globalBank = GlobalDirector::Service<GlobalBankService>();
        m_localisationService = GlobalDirector::Service<LocalisationService>();
        // The services are looked up on each call but the handlers are added once, so that a
        // repeated Initialise doesn't make one press count twice.
        if (m_initialised) return;
        m_initialised = true;
        if (Platform::UI::Slider* slider = m_slider.Get())
        {
            // The slider may stop between whole points; OnSliderValueChanged does the rounding.
            slider->SetWholeNumbers(false);
            slider->OnValueChanged.Add(this, &CurrencyConversionPanel::OnSliderValueChanged);
        }
        if (Platform::UI::Button* button = m_convertButton.Get()) button->OnClick.Add(this, &CurrencyConversionPanel::OnConvertPressed);
    }

    void CurrencyConversionPanel::OnDestroy()
    {
        if (Platform::UI::Slider* slider = m_slider.Get()) slider->OnValueChanged.Remove(this, &CurrencyConversionPanel::OnSliderValueChanged);
        if (Platform::UI::Button* button = m_convertButton.Get()) button->OnClick.Remove(this, &CurrencyConversionPanel::OnConvertPressed);
        // Lets the weak pointer of a pending rate request expire, so that its late answer doesn't
        // touch this panel.
        m_alive.reset();
    }

    void CurrencyConversionPanel::RefreshRate(std::function<void(bool)> callback)
    {
        if (!m_globalBank)
        {
            // No bank counts as no rate: at 0 any choice is worth no credits, and OnConvertPressed
            // raises nothing.
            m_conversionRate = 0;
            if (callback) callback(false);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_globalBank->RetrieveConversionRate(OverlayBankIdentifiers::k_currencyAP, [this, alive, callback](float rate) {
            if (alive.expired()) return;
            m_conversionRate = rate;
            if (callback) callback(rate != 0);
        });
    }

    void CurrencyConversionPanel::SetCurrencyAmount(int32_t amount)
    {
        m_currentAmount = amount;
        if (Platform::UI::Slider* slider = m_slider.Get())
        {
            // Should the new range move the slider and raise its event, that must not be taken for
            // the player's choice. The handler is therefore off meanwhile, and the old choice is
            // clamped further down.
            slider->OnValueChanged.Remove(this, &CurrencyConversionPanel::OnSliderValueChanged);
            slider->SetRange(0, static_cast<float>(amount));
            // Before Initialise the handler must stay off, or Initialise would add it a second
            // time.
            if (m_initialised) slider->OnValueChanged.Add(this, &CurrencyConversionPanel::OnSliderValueChanged);
        }
        TextExtension::SafeText(m_currentText.Get(), LocalisationExtension::LocaliseFramework(Texts::k_inBankTextFormat, amount));
        // The choice is clamped to the new range.
        OnSliderValueChanged(static_cast<float>(m_amountToConvert));
    }

    void CurrencyConversionPanel::SetAchievementsAmount(int32_t unlocked, int32_t total)
    {
        TextExtension::SafeText(m_totalText.Get(), LocalisationExtension::LocaliseFramework(Texts::k_trophiesUnlockedTextFormat, unlocked, total));
    }

    void CurrencyConversionPanel::OnSliderValueChanged(float value)
    {
        // A negative amount counts as nothing to convert.
        const float maximum = static_cast<float>(m_currentAmount > 0 ? m_currentAmount : 0);
        const float clamped = value < 0 ? 0 : (value > maximum ? maximum : value);
        // Rounds to the nearest whole point; in the default rounding mode a tie goes to the even
        // number, so 2.5 becomes 2 and 3.5 becomes 4.
        m_amountToConvert = static_cast<int32_t>(std::nearbyint(clamped));
        // In 32-bit floating point, as the rate is: 10 points a credit make a choice of 25 into 20.
        const float local = std::floor(m_conversionRate * static_cast<float>(m_amountToConvert));
        // Cuts the points back to what the whole credits cost: at a rate of 0.25, 11 points are
        // worth 2.75, so 2 credits, and 2 / 0.25 leaves 8 points chosen. From a rate of 1 upwards
        // each point buys at least one credit, and the choice stays as it is.
        if (m_conversionRate > 0 && m_conversionRate < 1) m_amountToConvert = static_cast<int32_t>(std::floor(local / m_conversionRate));
        if (Platform::UI::Button* button = m_convertButton.Get()) button->SetInteractable(m_amountToConvert > 0);
        // Moves the handle to the trimmed choice, so 8 points of 32 put it at 0.25. It does so
        // without notifying, since the event would call this method again. The check also keeps
        // the division from a zero amount.
        if (m_currentAmount > 0)
            if (Platform::UI::Slider* slider = m_slider.Get())
                slider->SetNormalizedValueWithoutNotify(static_cast<float>(m_amountToConvert) / static_cast<float>(m_currentAmount));
        // The line shows the points chosen, the credits they bring and the credits already held,
        // the last as 0 when there is no bank.
        const int32_t credits = m_bankService ? m_bankService->GetBalance(OverlayBankIdentifiers::k_currencyCredits) : 0;
        TextExtension::SafeText(m_convertText.Get(), LocalisationExtension::LocaliseFramework(Texts::k_convertTextFormat, m_amountToConvert,
                                                                                           static_cast<int32_t>(local), credits));
    }

    void CurrencyConversionPanel::OnConvertPressed()
    {
        if (auto* audio = GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
        // The payout is worked out afresh because the rate may have changed since the choice was
        // made. Less than one credit raises nothing, though the sound has played: 3 points at 0.25
        // give floor(0.75) = 0.
        if (std::floor(m_conversionRate * static_cast<float>(m_amountToConvert)) > 0) OnConverted.Invoke(m_amountToConvert);
    }
}
