/*
 * Keeps a text label in step with one currency's balance in the bank service. SetCurrency moves
 * the listener from the old currency to the new one and shows the starting balance, after which
 * the bank's notifications either start a tween or set the text at once. Every path ends in
 * UpdateAmountInstantly, which records the amount shown and writes the text. An id given before
 * the bank is known is only stored, and OnDirectorReady then applies it.
 */
#include "overlay/core/CurrencyComponent.h"

#include "framework/core/GlobalDirector.h"
#include "framework/util/TextUtils.h"
#include "framework/util/TweenUtils.h"

namespace DazudodarUvevoro
{
    void CurrencyComponent::OnDirectorReady()
    {
        LocalisedTextUI::OnDirectorReady();
        m_bankService = CoreFramework::GlobalDirector::Service<CoreFramework::BankService>();
        // Covers both an id preset by the scene and one that SetCurrency stored while there was no
        // bank.
        if (!m_currencyID.empty()) SetCurrency(m_currencyID);
    }

    CoreFramework::BankService* CurrencyComponent::Bank() const
    {
        if (!m_bankService) return nullptr;
        // The remembered pointer is used only while the director still returns the same service; a
        // bank that has gone or been replaced counts as none.
        return CoreFramework::GlobalDirector::FindService<CoreFramework::BankService>() == m_bankService ? m_bankService : nullptr;
    }

    void CurrencyComponent::SetCurrency(const std::string& currencyID)
    {
        if (currencyID.empty()) return;
        CoreFramework::BankService* bank = Bank();
        if (!bank)
        {
            // Taken up once the bank is known.
            m_currencyID = currencyID;
            return;
        }
        const auto listener = CoreFramework::BankService::CurrencyAmountChangedDelegate::Bind(this, &CurrencyComponent::OnCurrencyAmountChanged);
        // Removed before it is added, so choosing the same currency again does not leave the label
        // registered twice.
        if (!m_currencyID.empty()) bank->RemoveCurrencyListener(m_currencyID, listener);
        bank->AddCurrencyListener(currencyID, listener);
        // A count still running towards the previous currency's balance would end on it.
        StopCounting();
        m_currencyID = currencyID;
        UpdateAmountInstantly(bank->GetVirtualBalance(currencyID));
    }

    void CurrencyComponent::OnCurrencyAmountChanged(const std::string&, CoreFramework::BankService::Balance balance)
    {
        if (m_timeToTally > 0) UpdateAmount(balance.m_current);
        else UpdateAmountInstantly(balance.m_current);
    }

    void CurrencyComponent::UpdateAmount(int32_t amount)
    {
        StopCounting();
        Platform::Handle<CurrencyComponent> self(this);
        // Each step writes m_amount, so a count that is cut short continues from the number on
        // screen: going from 100 to 200 and stopped at 150 by a new balance of 80, it then runs
        // from 150 to 80. The callbacks go through the handle because the label may be gone when
        // they run.
        m_tallyTweener = Platform::Tweens::FromTo<int>(m_amount, amount, m_timeToTally, [self](int step) {
                             if (CurrencyComponent* label = self.Get()) label->UpdateAmountInstantly(step);
                         })
                             .SetTarget(this)
                             .OnComplete([self, amount] {
                                 // Ends on the exact target, whatever the last step showed.
                                 if (CurrencyComponent* label = self.Get()) label->UpdateAmountInstantly(amount);
                             });
    }

    void CurrencyComponent::UpdateAmountInstantly(int32_t amount)
    {
        m_amount = amount;
        const std::string formatted = CoreFramework::TextUtils::GetFormattedCurrencyString(amount);
        if (m_textKey.empty()) SetText(formatted);
        else Initialise(m_category, m_textKey, formatted);
    }

    // Formats the amount on screen again, which during a count is the intermediate one.
    void CurrencyComponent::OnLanguageChanged() { UpdateAmountInstantly(m_amount); }

    void CurrencyComponent::StopCounting() { CoreFramework::TweenUtils::Stop(m_tallyTweener, false); }

    void CurrencyComponent::OnDestroy()
    {
        LocalisedTextUI::OnDestroy();
        // The listener has to go while m_bankService is still set, since Bank() returns null once
        // it is cleared below.
        if (CoreFramework::BankService* bank = Bank(); bank && !m_currencyID.empty())
            bank->RemoveCurrencyListener(m_currencyID,
                                         CoreFramework::BankService::CurrencyAmountChangedDelegate::Bind(this, &CurrencyComponent::OnCurrencyAmountChanged));
        m_bankService = nullptr;
        StopCounting();
    }
}
