#pragma once

#include <iterator>

namespace CoreFramework
{
    // Membership tests over fixed arrays (std::array, C arrays, spans, any range).
    class ArrayExtension
    {
    public:
        // Whether some element equals the item, tested from the first element on.
        template <class Array, class T>
        static bool Contains(const Array& array, const T& item)
        {
            for (const auto& element : array)
                if (element == item) return true;
            return false;
        }
    };
}
