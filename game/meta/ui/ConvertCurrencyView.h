#pragma once

#include "framework/data/CurrencyItem.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform::UI
{
    class Label;
}

namespace Murro
{
    // Converts one currency into another at the scene's fixed rate: a
    // question, then the spending flow without a detour to the shop; when
    // paid the received currency is deposited.
    class ConvertCurrencyView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ConvertCurrencyView, "Murro.ConvertCurrencyView")

        static constexpr const char* k_rewardFormat = "+{0}";

        Platform::Event<const CoreFramework::CurrencyItem&> OnConverted;

        virtual void Initialise();
        void OnConvertRequested();
        std::string PriceText() const;
        std::string RewardText() const;

        // Set in the scene: the price and what it buys.
        CoreFramework::CurrencyItem m_fromCurrency{"premium", 1};
        CoreFramework::CurrencyItem m_toCurrency{"credits", 10};
        Platform::Handle<Platform::UI::Label> m_priceText;
        Platform::Handle<Platform::UI::Label> m_rewardText;

    protected:
        void Start() override;
        void OnDestroy() override { OnConverted.Clear(); }

        bool m_initialised = false;
    };
}
