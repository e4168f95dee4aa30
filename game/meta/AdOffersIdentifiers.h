#pragma once

#include <string>
#include <vector>

namespace Murro
{
    // The placements of the offer wall.
    struct AdOffersIdentifiers
    {
        static constexpr const char* k_shop = "Shop";
        static inline const std::vector<std::string> k_placements = {k_shop};
    };
}
