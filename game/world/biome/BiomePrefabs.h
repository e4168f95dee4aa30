#pragma once

namespace Murro
{
    // The enclosure list's content made in code: the card
    // ("Prefabs/CategoryItem") and its wide form for a scene that shows one
    // card across the screen ("Prefabs/CategoryItemWide"), the species portrait ("Prefabs/DisplayAnimal"),
    // one tab per vehicle and level ("Prefabs/UI/{vehicle}{level}") and the
    // scene "Biome" itself. The recruit request's "InviteInfo" is the
    // invitation popup's own.
    struct BiomePrefabs
    {
        static constexpr const char* k_animationPath = "Animations/Biome";
        static constexpr const char* k_cardAnimationPath = "Animations/CategoryItem";
        static constexpr const char* k_collectAnimationPath = "Animations/CollectButton";
        static constexpr const char* k_wideCardTemplatePath = "Prefabs/CategoryItemWide";
        static constexpr float k_wideCardSize[2] = {1040, 330};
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
