#pragma once

#include "support/VirtualDisplay.h"

#include "platform/core/Math.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform
{
    class Window;
}

namespace Testing
{
    // A real window of the program on a virtual X display of its own, and
    // the desktop's mouse put into SDL's queue as the desktop would. The
    // environment it changes is put back when it goes.
    class DesktopWindow
    {
    public:
        DesktopWindow();
        ~DesktopWindow();
        DesktopWindow(const DesktopWindow&) = delete;
        DesktopWindow& operator=(const DesktopWindow&) = delete;

        // Starts the display and opens the window; false with the reason.
        bool Open(std::string& error);
        Platform::Window* Window() const { return m_window.get(); }

        // The window point showing a screen point (screen rows from the bottom).
        std::pair<int, int> WindowPoint(Platform::Vector2 screen) const;
        // The desktop's mouse event, read by the window, then `step` (a frame).
        bool Send(Uint32 type, std::pair<int, int> at, const std::function<void()>& step);
        // A press and release at the screen point, a frame after each.
        bool Click(Platform::Vector2 screen, const std::function<void()>& step);

    private:
        void Set(const char* name, const char* value);

        VirtualDisplay m_display;
        std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
        std::unique_ptr<Platform::Window> m_window;
    };
}
