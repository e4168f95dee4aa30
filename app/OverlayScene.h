#pragma once

namespace Murro
{
    // The online layer's overlay scene, loaded on top of the program's scenes.
    struct OverlayScene
    {
        // Registers the overlay's template and its scene.
        static void Register();
    };
}
