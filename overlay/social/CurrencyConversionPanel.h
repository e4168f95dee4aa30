#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Platform::UI
{
    class Button;
    class Label;
    class Slider;
}

namespace CoreFramework
{
    class BankService;
}

namespace DazudodarUvevoro
{
    class GlobalBankService;
    class LocalisationService;

    // The points panel of the achievements page: the points held, the count
    // of unlocked achievements, and the conversion of points into "credits"
    // at the rate of the title data "Conversion": a slider up to the points
    // held and the convert button. The choice is always a whole number of
    // credits' worth of points.
    class CurrencyConversionPanel : public Platform::Component
    {
    public:
        PLATFORM_TYPE(CurrencyConversionPanel, "DazudodarUvevoro.CurrencyConversionPanel")

        // The convert button asked to convert that many points.
        Platform::Event<int32_t> OnConverted;

        // The service look-ups and the controls' handlers.
        void Initialise();
        // Fetches the "AP" rate; calls back with whether there is one.
        void RefreshRate(std::function<void(bool)> callback);
        // The points held: the slider's range, the held line, the choice re-clamped.
        void SetCurrencyAmount(int32_t amount);
        void SetAchievementsAmount(int32_t unlocked, int32_t total);
        void OnSliderValueChanged(float value);
        void OnConvertPressed();

        float ConversionRate() const { return m_conversionRate; }
        void SetConversionRate(float rate) { m_conversionRate = rate; }
        int32_t CurrentAmount() const { return m_currentAmount; }
        int32_t AmountToConvert() const { return m_amountToConvert; }

        void SetParts(Platform::UI::Slider* slider, Platform::UI::Button* convertButton, Platform::UI::Label* convertText,
                      Platform::UI::Label* totalText, Platform::UI::Label* currentText);
        Platform::UI::Slider* Slider() const;
        Platform::UI::Button* ConvertButton() const;
        Platform::UI::Label* ConvertText() const;
        Platform::UI::Label* TotalText() const;
        Platform::UI::Label* CurrentText() const;

    protected:
        void OnDestroy() override;

    private:
        Platform::Handle<Platform::UI::Slider> m_slider;
        Platform::Handle<Platform::UI::Button> m_convertButton;
        Platform::Handle<Platform::UI::Label> m_convertText;
        Platform::Handle<Platform::UI::Label> m_totalText;
        Platform::Handle<Platform::UI::Label> m_currentText;
        CoreFramework::BankService* m_bankService = nullptr;
        GlobalBankService* m_globalBank = nullptr;
        LocalisationService* m_localisationService = nullptr;
        float m_conversionRate = 0;
        int32_t m_currentAmount = 0;
        int32_t m_amountToConvert = 0;
        bool m_initialised = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
