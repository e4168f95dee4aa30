#pragma once

#include <memory>
#include <string>

namespace Platform
{
    class Renderer;

    // A window on the desktop showing the screen, scaled to fit: its renderer
    // draws into it, and what the player does there reaches the game as a
    // phone's would, the left mouse button as the pointer (through
    // Input::InjectPointer*, in screen pixels), Escape as the back key and
    // typed text as the characters of the focused field (Input::InjectText).
    class Window
    {
    public:
        // What happened to the window itself since the last PumpEvents.
        struct Events
        {
            bool minimised = false;
            bool restored = false;
            bool closeRequested = false;
        };

        virtual ~Window() = default;

        // Opens a window that shows the whole screen at the largest size that
        // fits the desktop (at most half the screen's pixels a side). Null,
        // with the reason, when there is no display to open it on.
        static std::unique_ptr<Window> Open(const std::string& title, std::string& error);

        // Takes the system's events: pointer and keys go to Input.
        virtual Events PumpEvents() = 0;
        virtual Renderer& GetRenderer() = 0;
        virtual bool IsMinimised() const = 0;
        // The window's size in its own pixels.
        virtual int Width() const = 0;
        virtual int Height() const = 0;
        // For messages: "x11 540x960 (software)".
        virtual std::string Describe() const = 0;
    };
}
