/*
 * Copies, scales and merges currency items by value. The arithmetic is done in 64 bits and then
 * clamped back to 32, and the list versions apply the single-item ones entry by entry. Only the
 * merge changes its argument; the others build new items and leave the source as it was.
 */
#include "framework/data/CurrencyExtensions.h"

#include <algorithm>
#include <limits>

namespace CoreFramework
{
    namespace
    {
        int32_t Saturate(int64_t value)
        {
            return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()));
        }
    }

    CurrencyItem CurrencyExtensions::Clone(const CurrencyItem* item)
    {
        if (!item) return CurrencyItem();
        return CurrencyItem(*item);
    }

    CurrencyItem CurrencyExtensions::Multiply(const CurrencyItem* item, int32_t quantity)
    {
        CurrencyItem copy = Clone(item);
        // Two 32-bit factors always fit in a 64-bit product: 2,000,000,000 times 2 is
        // 4,000,000,000 here, which is then cut to 2,147,483,647.
        copy.m_value = Saturate(static_cast<int64_t>(copy.m_value) * quantity);
        return copy;
    }

    std::vector<CurrencyItem> CurrencyExtensions::Clone(const std::vector<CurrencyItem>& list)
    {
        return std::vector<CurrencyItem>(list.begin(), list.end());
    }

    std::vector<CurrencyItem> CurrencyExtensions::Multiply(const std::vector<CurrencyItem>& list, int32_t quantity)
    {
        std::vector<CurrencyItem> result;
        result.reserve(list.size());
        for (const CurrencyItem& item : list) result.push_back(Multiply(item, quantity));
        return result;
    }

    void CurrencyExtensions::Append(std::vector<CurrencyItem>* list, const CurrencyItem& newItem)
    {
        if (!list) return;
        // Only the first match is changed, so a list that already repeats an id keeps its later
        // entries as they are.
        auto found = std::find_if(list->begin(), list->end(),
                                  [&](const CurrencyItem& item) { return item.m_currencyID == newItem.m_currencyID; });
        if (found == list->end())
        {
            list->push_back(newItem);
            return;
        }
        found->m_value = Saturate(static_cast<int64_t>(found->m_value) + newItem.m_value);
    }
}
