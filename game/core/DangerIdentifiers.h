#pragma once

#include "platform/core/Math.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace Murro
{
    // The conservation statuses, from the worst to the best, with the colour
    // of each and the arithmetic of improving them. A species improves by
    // moving towards "LC".
    class DangerIdentifiers
    {
    public:
        DangerIdentifiers() = delete;

        static constexpr const char* k_extinct = "EX";
        static constexpr const char* k_extinctInWild = "EW";
        static constexpr const char* k_critical = "CR";
        static constexpr const char* k_endangered = "EN";
        static constexpr const char* k_vulnerable = "VU";
        static constexpr const char* k_leastConcern = "LC";

        static constexpr std::array<std::string_view, 6> k_dangerLevels = {k_extinct, k_extinctInWild, k_critical, k_endangered, k_vulnerable, k_leastConcern};
        // Mythical forms whose first discovery also counts as a "Turtle".
        static constexpr std::array<std::string_view, 4> k_specialTurtles = {"Kempsridley+", "Hawksbill+", "Galapagostortoise+", "Deserttortoise+"};
        // Species released with the dinosaur popup and text.
        static constexpr std::array<std::string_view, 2> k_dinosaurs = {"Trex", "Triceratops"};

        // Status to the colour of its badge bar.
        static const std::map<std::string, Platform::Color32, std::less<>>& k_dangerColours();

        // The status reached from `dangerStart` after `dangerLevel`
        // improvements, never past "LC"; a status outside the list stays as it is.
        static std::string GetEndangerment(const std::string& dangerStart, int dangerLevel);
        // The next better status; "LC" and any other text stay as they are.
        static std::string GetNextEndangerment(const std::string& endangermentLevel);
        // Whether a better status exists.
        static bool CanLevelUp(const std::string& danger);
        static bool IsSpecialTurtle(std::string_view animalID);
        static bool IsDinosaur(std::string_view animalID);
    };
}
