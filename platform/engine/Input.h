#pragma once

#include <set>

namespace Platform
{
    enum class KeyCode { Escape, Return, Space, Backspace, F1 };

    // Keyboard state of the current frame. The window (or a test) injects key
    // presses; they take effect in the input phase of the next frame and last
    // for that frame.
    class Input
    {
    public:
        static bool GetKeyDown(KeyCode key);
        static void InjectKeyDown(KeyCode key);

        // --- engine ---
        static void BeginFrame();
        static void Reset();
    };
}
