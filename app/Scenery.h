#pragma once

namespace Platform
{
    class Animator;
    class GameObject;
}

namespace Murro
{
    // What the program's scenes show until the park's own content draws
    // them: a camera, shapes in the world and titles, built in code.
    struct Scenery
    {
        // The hand-over scene's title (scripts wait for it).
        static constexpr const char* k_handOverTitle = "HandOverTitle";
        // Says what the hand-over scene is.
        static constexpr const char* k_handOverNote = "The park map is not built yet: this placeholder scene is where the start-up hands over.";
        // The hand-over scene's button that opens the overlay.
        static constexpr const char* k_overlayButton = "OverlayButton";

        // The splash: the game's name on a dark green ground; answers the
        // animator that plays the splash graph.
        static Platform::Animator* BuildSplash();
        // The start-up scene: the park under a full-screen loading cover (its
        // loading object, answered here, starts hidden).
        static Platform::GameObject* BuildStartup();
        // The placeholder the start-up hands over to: the park with a title banner and a note.
        static void BuildHandOver();
    };
}
