/*
 * Treats a conservation status as an index into the worst-to-best list, so improving one is adding
 * to that index and stopping at the last. The level methods share one lookup, and a text it cannot
 * find (-1) counts as a status that cannot improve. The colours and the species lists are plain
 * lookups beside that arithmetic.
 */
#include "game/core/DangerIdentifiers.h"

#include <algorithm>

namespace Murro
{
    namespace
    {
        // The position in the list, or -1.
        int Position(std::string_view status)
        {
            // Exact, case-sensitive match: "lc" or an empty text gives -1.
            auto found = std::find(DangerIdentifiers::k_dangerLevels.begin(), DangerIdentifiers::k_dangerLevels.end(), status);
            return found == DangerIdentifiers::k_dangerLevels.end() ? -1 : static_cast<int>(found - DangerIdentifiers::k_dangerLevels.begin());
        }

        // Taken from the list's size, 5 for six statuses, so the cap follows the list if it
        // changes.
        constexpr int k_best = static_cast<int>(DangerIdentifiers::k_dangerLevels.size()) - 1;
    }

    const std::map<std::string, Platform::Color32, std::less<>>& DangerIdentifiers::k_dangerColours()
    {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid.
        static const std::map<std::string, Platform::Color32, std::less<>> k_colours = {
            {k_extinct, {8, 8, 74, 255}},      {k_extinctInWild, {48, 36, 89, 255}}, {k_critical, {223, 0, 0, 255}},
            {k_endangered, {255, 90, 0, 255}}, {k_vulnerable, {203, 178, 5, 255}},   {k_leastConcern, {0, 177, 77, 255}},
        };
        return k_colours;
    }

    std::string DangerIdentifiers::GetEndangerment(const std::string& dangerStart, int dangerLevel)
    {
        // Zero or a negative level never worsens a status, and the sum below cannot fall under
        // index 0.
        if (dangerLevel <= 0) return dangerStart;
        const int position = Position(dangerStart);
        if (position < 0) return dangerStart;
        // Compared before adding, so a level near the top of int cannot overflow.
        const int reached = dangerLevel >= k_best - position ? k_best : position + dangerLevel;
        // From "EN" (index 3), one improvement gives 4, "VU"; two or more meet 5 - 3 and give 5,
        // "LC".
        return std::string(k_dangerLevels[static_cast<size_t>(reached)]);
    }

    std::string DangerIdentifiers::GetNextEndangerment(const std::string& endangermentLevel)
    {
        return CanLevelUp(endangermentLevel) ? GetEndangerment(endangermentLevel, 1) : endangermentLevel;
    }

    bool DangerIdentifiers::CanLevelUp(const std::string& danger)
    {
        const int position = Position(danger);
        return position >= 0 && position < k_best;
    }

    bool DangerIdentifiers::IsSpecialTurtle(std::string_view animalID)
    {
        return std::find(k_specialTurtles.begin(), k_specialTurtles.end(), animalID) != k_specialTurtles.end();
    }

    bool DangerIdentifiers::IsDinosaur(std::string_view animalID) { return std::find(k_dinosaurs.begin(), k_dinosaurs.end(), animalID) != k_dinosaurs.end(); }
}
