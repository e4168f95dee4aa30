#pragma once

#include "framework/core/Service.h"
#include "framework/data/CurrencyItem.h"
#include "framework/util/OrderedDictionary.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace CoreFramework
{
    // The player's balance of every currency, by currency id, with a pending
    // amount per currency: an amount already in the balance that the
    // displays do not show yet (a reward still flying towards them). Keeps no
    // files; the bank mirrors load and store the balances through SetBalance.
    // Main thread only.
    class BankService : public Service
    {
    public:
        PLATFORM_TYPE(BankService, "CoreFramework.BankService")

        static constexpr int32_t k_zeroBalance = 0;

        struct Balance
        {
            Balance() = default;
            Balance(int32_t previous, int32_t current) : m_previous(previous), m_current(current) {}
            bool operator==(const Balance&) const = default;

            int32_t m_previous = 0;
            int32_t m_current = 0;
        };

        // Called with (currencyID, balance) on every change of the currency,
        // even when the value stays the same.
        using CurrencyAmountChangedDelegate = Platform::Delegate<const std::string&, Balance>;

        int32_t GetBalance(const std::string& currencyID) const;
        int32_t GetPendingBalance(const std::string& currencyID) const;
        // The balance minus the pending amount: what the displays show.
        int32_t GetVirtualBalance(const std::string& currencyID) const;

        // Stores any value and tells the listeners the stored balance before and after.
        void SetBalance(const std::string& currencyID, int32_t currentAmount);

        // Pending amounts are not subtracted.
        bool CanAfford(const std::string& currencyID, int32_t amount) const;
        bool CanAfford(const CurrencyItem& currencyItem) const;
        // The list's amounts summed per currency, each sum affordable: two
        // items of 60 need 120. Free items (IsFree) and negative amounts ask for nothing.
        bool CanAfford(const std::vector<CurrencyItem>& currencyItems) const;

        // A negative amount is refused with a warning. A balance that would
        // pass the 32-bit range stops at its top.
        void Deposit(const std::string& currencyID, int32_t amount);
        void Deposit(const CurrencyItem& currency);
        // A negative amount is refused with a warning; the balance never goes below 0.
        void Withdraw(const std::string& currencyID, int32_t amount);
        void Withdraw(const CurrencyItem& item);
        // Withdraws the list's sum of each currency, in the order the
        // currencies first appear; a negative item is refused with a warning.
        void Withdraw(const std::vector<CurrencyItem>& items);

        // The positive amounts of a list's items that are not free, summed per
        // currency id in the order the ids first appear (beyond the 32-bit
        // range: its top).
        static std::vector<CurrencyItem> SumPerCurrency(const std::vector<CurrencyItem>& items);

        void AddPending(const CurrencyItem& currency);
        void AddPending(const std::string& currencyID, int32_t amount);
        // Tells the listeners the virtual balance before and after.
        void SetPending(const std::string& currencyID, int32_t amount);
        void SetPending(const CurrencyItem& currency);
        // Lowers the currency's pending amount by the item's value, never
        // below 0: one flight's landing shows its own amount, while other
        // rewards still held back stay held.
        void RemovePending(const CurrencyItem& currency);
        // Clears every positive pending amount; zero and negative ones stay.
        void FlushPendingCurrencies();

        void AddCurrencyListener(const std::string& currencyID, CurrencyAmountChangedDelegate newDelegate);
        // Removes the last subscription equal to the listener.
        void RemoveCurrencyListener(const std::string& currencyID, const CurrencyAmountChangedDelegate& newDelegate);

    private:
        void NotifyChanged(const std::string& currencyID, int32_t previous, int32_t current);

        OrderedDictionary<std::string, int32_t> m_currencies;
        OrderedDictionary<std::string, int32_t> m_pending;
        // Node-based, so a listener list stays where it is while listeners of
        // other currencies are added during a notification.
        std::unordered_map<std::string, Platform::Event<const std::string&, Balance>> m_currencyChangedDelegates;
    };
}
