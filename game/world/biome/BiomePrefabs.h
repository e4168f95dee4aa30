#pragma once

namespace Murro
{
    // The enclosure list's content made in code: the card
    // ("Prefabs/CategoryItem"), the species portrait ("Prefabs/DisplayAnimal"),
    // one tab per vehicle and level ("Prefabs/UI/{vehicle}{level}") and the
    // scene "Biome" itself. The recruit request's "InviteInfo" is the
    // invitation popup's own.
    struct BiomePrefabs
    {
        static constexpr const char* k_animationPath = "Animations/Biome";
        static constexpr const char* k_cardAnimationPath = "Animations/CategoryItem";
        static constexpr const char* k_collectAnimationPath = "Animations/CollectButton";
        // Names of the scene's parts.
        static constexpr const char* k_grid = "Grid";
        static constexpr const char* k_viewport = "Viewport";
        static constexpr const char* k_entrance = "EntranceItem";
        static constexpr const char* k_mythical = "MythicalItem";
        static constexpr const char* k_teaser = "TeaserItem";
        static constexpr const char* k_back = "BiomeBack";

        static void RegisterTemplates();
        static void BuildScene();
    };
}
