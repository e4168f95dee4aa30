/*
 * Packs non-negative integers into lists of 32-bit masks and unpacks them again. Packing divides a
 * number by the bit size to pick the mask and takes the remainder as the bit. Both unpacking
 * overloads pass their masks to one helper that walks the set bits. Nothing is kept between calls.
 */
#include "framework/data/BitUtils.h"

#include "platform/core/Log.h"

#include <limits>
#include <string>

namespace CoreFramework
{
    namespace
    {
        constexpr int64_t k_maxValue = std::numeric_limits<int32_t>::max();

        void AppendBitIndexes(std::vector<int32_t>& indexes, int32_t number, int64_t indexShift)
        {
            // Unsigned, so the right shift brings in zeros and the loop ends even when bit 31 is
            // set.
            uint32_t bits = static_cast<uint32_t>(number);
            for (int64_t bit = 0; bits != 0; ++bit, bits >>= 1)
            {
                if ((bits & 1u) == 0) continue;
                int64_t value = indexShift + bit;
                // A value past the 32-bit range can only come from a damaged mask list.
                if (value > k_maxValue || value < std::numeric_limits<int32_t>::min()) continue;
                indexes.push_back(static_cast<int32_t>(value));
            }
        }
    }

    std::vector<int32_t> BitUtils::GetBitData(const std::vector<int32_t>& numbers, int32_t bitSize)
    {
        std::vector<int32_t> bits;
        if (bitSize < 1 || bitSize > 32)
        {
            Platform::Log::Error("BitUtils.GetBitData: the bit size " + std::to_string(bitSize) +
                                 " is outside 1 to 32");
            return bits;
        }
        for (int32_t number : numbers)
        {
            if (number < 0) continue;
            // With a bit size of 16, the number 35 gives entry 2 and bit 3, so the list becomes
            // {0, 0, 8}. A repeated number sets the same bit again.
            size_t index = static_cast<size_t>(number / bitSize);
            int32_t bit = number % bitSize;
            if (bits.size() < index + 1) bits.resize(index + 1, 0);
            bits[index] = static_cast<int32_t>(static_cast<uint32_t>(bits[index]) | (1u << bit));
        }
        return bits;
    }

    std::vector<int32_t> BitUtils::GetBitIndexes(int32_t number, int32_t indexShift)
    {
        std::vector<int32_t> indexes;
        AppendBitIndexes(indexes, number, indexShift);
        return indexes;
    }

    std::vector<int32_t> BitUtils::GetBitIndexes(const std::vector<int32_t>& bitsList, int32_t indexShift)
    {
        std::vector<int32_t> indexes;
        for (size_t k = 0; k < bitsList.size(); ++k)
        {
            int64_t shift = static_cast<int64_t>(k) * indexShift;
            // With a positive indexShift the shifts only grow, so no later entry could give a
            // value in range.
            if (shift > k_maxValue) break;
            AppendBitIndexes(indexes, bitsList[k], shift);
        }
        return indexes;
    }

    int32_t BitUtils::GetBitSize(int32_t number)
    {
        int32_t size = 1;
        // 5 (binary 101) takes three shifts to reach 0, so the result is 4.
        for (; number > 0; number >>= 1) ++size;
        return size;
    }
}
