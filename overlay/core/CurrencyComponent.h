#pragma once

#include "framework/data/BankService.h"
#include "overlay/core/ui/LocalisedTextUI.h"
#include "platform/engine/Tween.h"

#include <cstdint>
#include <string>

namespace DazudodarUvevoro
{
    // A label showing the balance of one currency with group separators,
    // inside the localised text of its key ({0} the number) or alone when it
    // has no key, counting up or down to every new balance over
    // m_timeToTally seconds (at once for 0 or less). The first value shown
    // leaves out what is still pending (rewards flying to the counter).
    class CurrencyComponent : public LocalisedTextUI
    {
    public:
        PLATFORM_TYPE(CurrencyComponent, "DazudodarUvevoro.CurrencyComponent")

        // Shows another currency at its virtual balance; an empty id does nothing.
        void SetCurrency(const std::string& currencyID);

        // The bank's listener: the new current balance, counted to when m_timeToTally > 0.
        virtual void OnCurrencyAmountChanged(const std::string& currencyID, CoreFramework::BankService::Balance balance);
        // Counts from the amount shown to `amount`.
        virtual void UpdateAmount(int32_t amount);
        // Shows `amount` at once.
        virtual void UpdateAmountInstantly(int32_t amount);

        const std::string& GetCurrencyID() const { return m_currencyID; }
        // The amount the label shows now.
        int32_t GetAmount() const { return m_amount; }
        bool IsCounting() const { return m_tallyTweener.IsActive(); }

        // What the scene object sets, before the component starts.
        void PresetCurrency(std::string currencyID) { m_currencyID = std::move(currencyID); }
        float m_timeToTally = 0;

    protected:
        void OnDestroy() override;
        void OnDirectorReady() override;
        void OnLanguageChanged() override;

    private:
        // The bank while the global director still holds it.
        CoreFramework::BankService* Bank() const;
        void StopCounting();

        std::string m_currencyID;
        CoreFramework::BankService* m_bankService = nullptr;
        int32_t m_amount = 0;
        Platform::Tween m_tallyTweener;
    };
}
