#pragma once

namespace Platform
{
    class Animator;
    class GameObject;
}

namespace Murro
{
    // The program's splash and start-up scenes: a camera, shapes in the
    // world and titles, built in code. (The park map builds its own scene.)
    struct Scenery
    {
        // The splash: the game's name on a dark green ground; answers the
        // animator that plays the splash graph.
        static Platform::Animator* BuildSplash();
        // The start-up scene: the park under a full-screen loading cover (its
        // loading object, answered here, starts hidden).
        static Platform::GameObject* BuildStartup();
    };
}
