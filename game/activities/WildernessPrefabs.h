#pragma once

#include <string>

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    // The wild land beyond an enclosure, where the field trips and the
    // drilling site play: "Prefabs/Wilderness/{id}" for every enclosure of
    // the pack that has a trip table ("FindData", "TagData") or a drilling
    // table ("DrillData"), each registered unless a template of that name is
    // already there.
    //
    // A wilderness: an `EnvironmentView` on the root, open ground coloured
    // by the enclosure's type, a field of animal cells (the origin among
    // them, and more than the largest drilling team's diggers), a strip of
    // visitor cells, the area the camera may show, and decorations (trees
    // and rocks, or rocks and weed under water).
    struct WildernessPrefabs
    {
        static constexpr const char* k_templatePath = "Prefabs/Wilderness/{0}";
        // The animal cells: columns x from -3 to 3, rows y from -3 to 3.
        static constexpr int k_fieldLeft = -3, k_fieldBottom = -3, k_fieldWidth = 7, k_fieldHeight = 7;
        // What the camera may show: x from -7 to 6, y from -10 to 8.
        static constexpr int k_boundsLeft = -7, k_boundsBottom = -10, k_boundsWidth = 14, k_boundsHeight = 19;

        static void RegisterTemplates();
        // The wilderness of one enclosure by its type ("Underwater", "Savanna", ...).
        static void BuildWilderness(Platform::GameObject& root, const std::string& type);
    };
}
