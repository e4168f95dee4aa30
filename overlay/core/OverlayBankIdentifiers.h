#pragma once

#include <map>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    // The overlay's currency ids, the order in which the per-game bank record
    // stores them, and what one "premium" unit buys of each.
    struct OverlayBankIdentifiers
    {
        static constexpr const char* k_currencyCredits = "credits";
        static constexpr const char* k_currencyPremium = "premium";
        static constexpr const char* k_currencyFood = "food";
        static constexpr const char* k_currencyShard = "shard";
        static constexpr const char* k_currencyCandy = "candy";
        static constexpr const char* k_currencyPresent = "present";
        static constexpr const char* k_currencyBolt = "bolt";
        static constexpr const char* k_currencyCog = "cog";
        static constexpr const char* k_currencySpring = "spring";
        static constexpr const char* k_currencyEnergy = "energy";
        // Achievement points, shared by all of the maker's games and kept on the back-end.
        static constexpr const char* k_currencyAP = "AP";
        // Title-data key of the rates at which cross-game currencies convert into "credits".
        static constexpr const char* k_keyConversion = "Conversion";

        // The stored order of the per-game record: a saved list is read by
        // position, so this order never changes.
        static inline const std::vector<std::string> k_currencies{k_currencyCredits, k_currencyPremium, k_currencyFood,   k_currencyShard,
                                                                  k_currencyCandy,   k_currencyPresent, k_currencyBolt,   k_currencyCog,
                                                                  k_currencySpring,  k_currencyEnergy};
        // Units of a currency that one "premium" unit buys; "premium" and "shard" have none.
        static inline const std::map<std::string, float> k_conversionRates{
            {k_currencyCredits, 500.0f}, {k_currencyFood, 100.0f}, {k_currencyEnergy, 5.0f}, {k_currencyPresent, 0.5f},
            {k_currencyCandy, 0.5f},     {k_currencyBolt, 0.5f},   {k_currencyCog, 0.5f},    {k_currencySpring, 0.5f}};
    };
}
