#pragma once

#include <string>

namespace Murro
{
    class UnlockableData;

    // The condition of an unlock as a sentence, for the locked enclosure
    // card and the "locked" popup.
    struct UnlockableDataExtension
    {
        static constexpr const char* k_conditionFormat = "Unlock{0}";
        static constexpr const char* k_conditionNoTargetFormat = "Unlock{0}NoTarget";

        // With a target: "Unlock{type}" with the amount, the target's name (a
        // species' from the "Animals" texts, else the "Game" text of the
        // target) and the target id. Without: "Unlock{type}NoTarget" with the amount.
        static std::string GetCondition(const UnlockableData& unlockData);
    };
}
