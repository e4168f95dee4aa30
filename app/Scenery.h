#pragma once

namespace Platform
{
    class Animator;
    class GameObject;
}

namespace Murro
{
    class MainSceneView;

    // What the program's scenes show until the park's own content draws
    // them: a camera, shapes in the world and titles, built in code.
    struct Scenery
    {
        // The park map's title (scripts wait for it).
        static constexpr const char* k_parkMapTitle = "ParkMapTitle";
        // Says what the park map scene is, so far.
        static constexpr const char* k_parkMapNote =
            "A placeholder of the park map: its enclosures, buildings and visitors are still to come.";
        // The park map's button that opens the overlay.
        static constexpr const char* k_overlayButton = "OverlayButton";

        // The splash: the game's name on a dark green ground; answers the
        // animator that plays the splash graph.
        static Platform::Animator* BuildSplash();
        // The start-up scene: the park under a full-screen loading cover (its
        // loading object, answered here, starts hidden).
        static Platform::GameObject* BuildStartup();
        // The park map ("MainMenu") until it is built: the park with a title
        // banner and a note, under a cover, the camera above the entrance;
        // answers the scene's view.
        static MainSceneView* BuildMainMenu();
    };
}
