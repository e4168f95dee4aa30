/*
 * Keeps stored balances and pending amounts in two tables, each written in one place: SetBalance
 * or SetPending. Both store first and then notify the same listeners, but SetBalance reports
 * stored balances and SetPending virtual ones. Sums and differences are formed in 64 bits and
 * brought back into 32-bit range before they are stored. List operations first merge the items per
 * currency, so that repeated entries count as one amount.
 */
#include "framework/data/BankService.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <limits>

namespace CoreFramework
{
    namespace
    {
        // Balances and pending amounts are 32-bit; sums and differences that
        // leave that range stop at its ends instead of wrapping into a balance
        // of the opposite sign.
        int32_t Saturate(int64_t value)
        {
            // Clamped while still 64 bits wide, as the cast alone would not keep the value:
            // 2147483647 + 1 becomes 2147483647.
            return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()));
        }

        int32_t Lookup(const OrderedDictionary<std::string, int32_t>& table, const std::string& currencyID)
        {
            // An unknown currency reads as zero and gets no entry, so asking for a balance never
            // alters the table.
            auto found = table.find(currencyID);
            return found == table.end() ? BankService::k_zeroBalance : found->second;
        }
    }

    int32_t BankService::GetBalance(const std::string& currencyID) const
    {
        return Lookup(m_currencies, currencyID);
    }

    int32_t BankService::GetPendingBalance(const std::string& currencyID) const
    {
        return Lookup(m_pending, currencyID);
    }

    int32_t BankService::GetVirtualBalance(const std::string& currencyID) const
    {
        // A balance of 500 with 120 pending gives 380; a negative pending amount raises the result
        // above the balance.
        return Saturate(static_cast<int64_t>(GetBalance(currencyID)) - GetPendingBalance(currencyID));
    }

    void BankService::SetBalance(const std::string& currencyID, int32_t currentAmount)
    {
        // Must be read before the store, or listeners would get the new amount twice.
        int32_t previous = GetBalance(currencyID);
        m_currencies.insert_or_assign(currencyID, currentAmount);
        NotifyChanged(currencyID, previous, currentAmount);
    }

    bool BankService::CanAfford(const std::string& currencyID, int32_t amount) const
    {
        // Negative amounts are compared as they stand, so -5 passes at a balance of 0; the list
        // form skips them instead.
        return GetBalance(currencyID) >= amount;
    }

    bool BankService::CanAfford(const CurrencyItem& currencyItem) const
    {
        return CanAfford(currencyItem.m_currencyID, currencyItem.m_value);
    }

    std::vector<CurrencyItem> BankService::SumPerCurrency(const std::vector<CurrencyItem>& items)
    {
        // A vector with a linear search keeps the order of first appearance, which a hash map
        // would lose.
        std::vector<std::pair<std::string, int64_t>> sums;
        for (const CurrencyItem& item : items)
        {
            // Skipping negative items stops them from offsetting real costs: 60 and -20 of one
            // currency ask for 60, not 40.
            if (item.IsFree() || item.m_value < 0) continue;
            auto found = std::find_if(sums.begin(), sums.end(), [&](const auto& sum) { return sum.first == item.m_currencyID; });
            if (found == sums.end()) sums.emplace_back(item.m_currencyID, item.m_value);
            else found->second += item.m_value;
        }
        std::vector<CurrencyItem> summed;
        summed.reserve(sums.size());
        // Limited only once the sum is complete: two items of 2000000000 add up to 4000000000 in
        // 64 bits and come out as 2147483647.
        for (const auto& [currencyID, sum] : sums) summed.emplace_back(currencyID, Saturate(sum));
        return summed;
    }

    bool BankService::CanAfford(const std::vector<CurrencyItem>& currencyItems) const
    {
        const std::vector<CurrencyItem> sums = SumPerCurrency(currencyItems);
        // An empty list, or one with nothing but free and negative items, has no sums and is
        // therefore affordable.
        return std::all_of(sums.begin(), sums.end(), [this](const CurrencyItem& sum) { return CanAfford(sum); });
    }

    void BankService::Deposit(const std::string& currencyID, int32_t amount)
    {
        if (amount < 0)
        {
            Platform::Log::Warning("Can't deposit the negative value " + std::to_string(amount) +
                                   ". Use withdraw instead");
            return;
        }
        // A deposit of 0 still passes through SetBalance and so still notifies.
        SetBalance(currencyID, Saturate(static_cast<int64_t>(GetBalance(currencyID)) + amount));
    }

    void BankService::Deposit(const CurrencyItem& currency)
    {
        Deposit(currency.m_currencyID, currency.m_value);
    }

    void BankService::Withdraw(const std::string& currencyID, int32_t amount)
    {
        if (amount < 0)
        {
            Platform::Log::Warning("Can't withdraw the negative value " + std::to_string(amount) +
                                   ". Use Deposit instead.");
            return;
        }
        int32_t balance = GetBalance(currencyID);
        // With a balance of 30, withdrawing 50 gives -20, which is logged and then stored as 0.
        // The withdrawal is shortened, not refused, so callers who need the full amount must ask
        // CanAfford first.
        int64_t remaining = static_cast<int64_t>(balance) - amount;
        if (remaining < 0)
        {
            Platform::Log::Info("Trying to withdraw " + std::to_string(amount) + " " + currencyID + " but only has " +
                                std::to_string(balance));
            remaining = 0;
        }
        // The cast loses nothing: the amount is not negative, so the rest lies between 0 and the
        // old balance or is 0.
        SetBalance(currencyID, static_cast<int32_t>(remaining));
    }

    void BankService::Withdraw(const CurrencyItem& item)
    {
        Withdraw(item.m_currencyID, item.m_value);
    }

    void BankService::Withdraw(const std::vector<CurrencyItem>& items)
    {
        // These calls change no balance; they only raise the warning, since SumPerCurrency leaves
        // negative items out without a word.
        for (const CurrencyItem& item : items)
            if (item.m_value < 0) Withdraw(item);
        for (const CurrencyItem& sum : SumPerCurrency(items)) Withdraw(sum);
    }

    void BankService::AddPending(const CurrencyItem& currency)
    {
        AddPending(currency.m_currencyID, currency.m_value);
    }

    void BankService::AddPending(const std::string& currencyID, int32_t amount)
    {
        // A negative amount lowers the pending value and can take it below 0, unlike
        // RemovePending.
        SetPending(currencyID, Saturate(static_cast<int64_t>(GetPendingBalance(currencyID)) + amount));
    }

    void BankService::SetPending(const std::string& currencyID, int32_t amount)
    {
        // Taken before the store because it depends on the pending amount: at a balance of 100,
        // going from 0 to 30 pending reports 100, then 70.
        int32_t previous = GetVirtualBalance(currencyID);
        m_pending.insert_or_assign(currencyID, amount);
        NotifyChanged(currencyID, previous, GetVirtualBalance(currencyID));
    }

    void BankService::SetPending(const CurrencyItem& currency)
    {
        SetPending(currency.m_currencyID, currency.m_value);
    }

    void BankService::RemovePending(const CurrencyItem& currency)
    {
        const int32_t pending = GetPendingBalance(currency.m_currencyID);
        // A negative value would raise the pending amount, and a negative pending amount would be
        // lifted to 0 below; both are left alone, and no listener is told.
        if (pending <= 0 || currency.m_value <= 0) return;
        // Landing 80 against 50 pending leaves 0, not -30.
        SetPending(currency.m_currencyID, static_cast<int32_t>(std::max<int64_t>(0, static_cast<int64_t>(pending) - currency.m_value)));
    }

    // Goes through SetPending so that listeners hear the virtual balance catch up: with 100 stored
    // and 40 pending they are told 60, then 100.
    void BankService::FlushPendingCurrencies()
    {
        // A copy: listeners may add pending amounts while being told.
        OrderedDictionary<std::string, int32_t> pending = m_pending;
        for (const auto& [currencyID, amount] : pending)
            if (amount > 0) SetPending(currencyID, 0);
    }

    void BankService::AddCurrencyListener(const std::string& currencyID, CurrencyAmountChangedDelegate newDelegate)
    {
        // Creates the listener list on first use, so a currency can be watched before it has a
        // balance.
        m_currencyChangedDelegates[currencyID].Add(std::move(newDelegate));
    }

    void BankService::RemoveCurrencyListener(const std::string& currencyID,
                                             const CurrencyAmountChangedDelegate& newDelegate)
    {
        auto found = m_currencyChangedDelegates.find(currencyID);
        // A list that becomes empty stays in the map, so a listener may remove itself during a
        // notification without destroying the event being raised.
        if (found != m_currencyChangedDelegates.end()) found->second.Remove(newDelegate);
    }

    void BankService::NotifyChanged(const std::string& currencyID, int32_t previous, int32_t current)
    {
        auto found = m_currencyChangedDelegates.find(currencyID);
        if (found == m_currencyChangedDelegates.end() || found->second.Empty()) return;
        // The id may belong to an item that a listener changes.
        const std::string id = currencyID;
        found->second.Invoke(id, Balance(previous, current));
    }
}
