#pragma once

#include <string>
#include <vector>

namespace Murro
{
    // The ceremony scene's content made in code: one template per ceremony
    // id ("Prefabs/Ceremonies/{id}"), the enclosure backgrounds
    // ("Prefabs/Backgrounds/{type}") and the scene "Ceremony" itself.
    struct CeremonyPrefabs
    {
        static constexpr const char* k_animationPath = "Animations/Ceremony";
        static constexpr const char* k_itemAnimationPath = "Animations/CeremonyItem";

        // Every ceremony id the game can ask for, with the vehicles and
        // levels of the packaged vehicles and the birth types of the species.
        static std::vector<std::string> CeremonyIDs();
        static std::vector<std::string> BackgroundTypes();

        static void RegisterTemplates();
        // Builds the scene's objects and its director (the scene's builder).
        static void BuildScene();
    };
}
