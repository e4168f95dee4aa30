#pragma once

namespace Murro
{
    // The track board's scene and templates, built in code: the tile
    // ("Prefabs/Tile"), the tile sets of the six habitats
    // ("Prefabs/Tiles/{habitat}"), the track list's entry ("Prefabs/FindItem")
    // with its pip ("Prefabs/FindPip"), and the scene "Find".
    struct FindPrefabs
    {
        static constexpr const char* k_itemTemplate = "Prefabs/FindItem";
        static constexpr const char* k_pipTemplate = "Prefabs/FindPip";
        static constexpr const char* k_animationPath = "Animations/Find";
        static constexpr const char* k_tileAnimationPath = "Animations/FindTile";
        static constexpr const char* k_itemAnimationPath = "Animations/FindItem";
        static constexpr const char* k_habitats[] = {"Savanna", "Underwater", "Polar", "Mountain", "Island", "Meadow"};

        static void RegisterTemplates();
        static void BuildScene();
    };
}
