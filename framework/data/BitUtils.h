#pragma once

#include <cstdint>
#include <vector>

namespace CoreFramework
{
    // Bit packing of small non-negative integers into mask lists: in a mask
    // list of bit size s, bit i of entry k stands for the value s * k + i.
    // The compact integer sets store their values this way.
    class BitUtils
    {
    public:
        BitUtils() = delete;

        // The mask list of the given bit size (1 to 32) for the values, as long
        // as the largest value needs. Negative values have no place in a mask
        // list and are left out.
        static std::vector<int32_t> GetBitData(const std::vector<int32_t>& numbers, int32_t bitSize);

        // indexShift + i for each set bit i of the number's 32-bit pattern,
        // from the lowest bit up.
        static std::vector<int32_t> GetBitIndexes(int32_t number, int32_t indexShift);

        // The values of a mask list whose entries have indexShift bits each.
        static std::vector<int32_t> GetBitIndexes(const std::vector<int32_t>& bitsList, int32_t indexShift);

        // The number of binary digits of a non-negative number plus one
        // (1 for 0, 2 for 1, 3 for 2 and 3); 1 for a negative number.
        static int32_t GetBitSize(int32_t number);
    };
}
