#pragma once

#include "framework/data/CurrencyItem.h"

#include <cstdint>
#include <vector>

namespace CoreFramework
{
    // Copies, scaled copies and merges of currency items. Products and sums
    // that leave the 32-bit range stop at its ends rather than wrap around.
    class CurrencyExtensions
    {
    public:
        CurrencyExtensions() = delete;

        // A new empty item for a missing one.
        static CurrencyItem Clone(const CurrencyItem* item);
        static CurrencyItem Clone(const CurrencyItem& item) { return Clone(&item); }
        static CurrencyItem Multiply(const CurrencyItem* item, int32_t quantity);
        static CurrencyItem Multiply(const CurrencyItem& item, int32_t quantity) { return Multiply(&item, quantity); }

        static std::vector<CurrencyItem> Clone(const std::vector<CurrencyItem>& list);
        static std::vector<CurrencyItem> Multiply(const std::vector<CurrencyItem>& list, int32_t quantity);

        // Adds the item's value to the first item of the same id, or appends a
        // copy. A missing list stays missing.
        static void Append(std::vector<CurrencyItem>* list, const CurrencyItem& newItem);
        static void Append(std::vector<CurrencyItem>& list, const CurrencyItem& newItem) { Append(&list, newItem); }
    };
}
