#pragma once

#include "platform/render/Window.h"

namespace Murro
{
    // What the game does when its window is minimised, restored or closed,
    // as a phone's game does when it goes to the background, comes back or
    // is closed: paused, resumed, paused before the quit.
    struct WindowLifecycle
    {
        // True when the game is to quit now (it has been paused).
        static bool Apply(const Platform::Window::Events& events);
    };
}
