#pragma once

#include "platform/core/Math.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
    enum class KeyCode { Escape, Return, Space, Backspace, F1 };

    // What the pointer did, in screen pixels from the bottom-left corner.
    struct PointerInput
    {
        enum class Kind { Down, Move, Up };
        Kind kind;
        Vector2 position;
    };

    // Keyboard and pointer state of the current frame. The window (or a
    // test, or scripted play) injects key presses and pointer actions; they
    // take effect in the input phase of the next frame and last for that
    // frame. Pointer actions keep their order, so a press and a release
    // injected together make a tap within one frame.
    class Input
    {
    public:
        static bool GetKeyDown(KeyCode key);
        static void InjectKeyDown(KeyCode key);
        // The characters typed this frame (UTF-8), in order: what a keyboard
        // gives a focused text field.
        static const std::string& TypedText();
        static void InjectText(std::string_view characters);

        // One pointer (a mouse's left button or one finger).
        static void InjectPointerDown(Vector2 position);
        static void InjectPointerMove(Vector2 position);
        static void InjectPointerUp(Vector2 position);
        // A press and a release at one point.
        static void TapAt(float x, float y);

        // Held at the end of this frame's pointer actions.
        static bool GetMouseButton();
        // Pressed or released during this frame.
        static bool GetMouseButtonDown();
        static bool GetMouseButtonUp();
        static Vector2 MousePosition();
        // This frame's pointer actions in order (the event system routes them).
        static const std::vector<PointerInput>& PointerActions();

        // --- engine ---
        static void BeginFrame();
        static void Reset();
    };
}
