#pragma once

#include <string>

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    class UpgradableView;
    class UnlockableView;

    // The park's building templates, drawn in flat shapes: the enclosure's
    // ticket hut and vending machine (a level object each for levels 1 to
    // 4, shown together as the building grows), and the species progress
    // signs "Prefabs/Progress/Species{status}" of every conservation status.
    // Each building runs the "Animations/Building" graph on its root, pulses
    // its "Art" child and springs the "Art/Holder" that holds its drawing
    // when revealed; its tap target is the "Touch" child.
    struct BuildingPrefabs
    {
        static constexpr int k_buildingLevels = 4;
        static constexpr int k_buildingPriority = 4;

        static void RegisterTemplates();

        // The parts every building shares: the graph, the tap target over
        // the size above the root, the pulsing art with the holder to draw
        // in (returned through `art`) and the view.
        template <class View>
        static View* BuildBase(Platform::GameObject& root, float width, float height, Platform::GameObject** art);
    };
}
