#pragma once

#include "game/world/SubmenuPlaceholderDirector.h"

#include <string>

namespace Murro
{
    // The enclosure list ("Biome"), opened on top of the park map. Whoever
    // opens it writes the hand-over first; the list takes it when it is
    // built. Until the list exists the scene is a placeholder that says
    // what it would show.
    class BiomeLocalDirector : public SubmenuPlaceholderDirector
    {
    public:
        PLATFORM_TYPE(BiomeLocalDirector, "Murro.BiomeLocalDirector")

        static constexpr const char* k_placeholderTitle = "BiomeTitle";

        // Show the entrance item.
        static inline bool s_showEntrance = false;
        // The enclosure to show first.
        static inline std::string s_categoryID;
        // The vehicle tapped on the park map, whose enclosures the list shows.
        static inline std::string s_vehicleID;
        static void ResetStatics();

        static void RegisterPlaceholderScene();
    };
}
