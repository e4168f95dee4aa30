#pragma once

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    class AnimalItemView;
    class BabyItemView;
    class BreedingHutView;
    class BreedingItemView;
    class IncubatorView;

    // The enclosure's detail panels and buildings, built on the holders the
    // scene's template leaves for them, and the popups they open. Content,
    // not logic: a designer's file could replace any of them.
    struct EnclosurePanelPrefabs
    {
        // "AnimalUpgrade", "HireKeeper" (with its ad button), "Incubator",
        // "IncubateRequest", "AnimalRelease", "AnimalReleaseDino" and the
        // prominent question of the token purchases.
        static void RegisterTemplates();

        // The adult panel on a holder of the scene's canvas.
        static AnimalItemView* BuildAnimalPanel(Platform::GameObject& holder);
        // The baby panel; hidden until the scene shows it.
        static BabyItemView* BuildBabyPanel(Platform::GameObject& holder);
        // The hut's floating panel.
        static BreedingItemView* BuildBreedingPanel(Platform::GameObject& holder);
        // The hut's tap target and tutorial arrow on its world object.
        static BreedingHutView* BuildBreedingHut(Platform::GameObject& hutObject);
        static IncubatorView* BuildIncubator(Platform::GameObject& incubatorObject);

        static constexpr const char* k_watchButton = "WatchButton";
    };
}
