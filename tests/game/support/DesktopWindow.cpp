/*
 * Runs the program's window against a virtual display and feeds it mouse events. Open redirects
 * the environment through Set, which remembers each old value for the destructor, and Click turns
 * one screen point into two Send calls. The window must be open before WindowPoint, Send or Click,
 * since they use it unchecked.
 */
#include "game/support/DesktopWindow.h"

#include "platform/render/Window.h"

#include <cstdlib>

namespace Testing
{
    DesktopWindow::DesktopWindow() = default;

    DesktopWindow::~DesktopWindow()
    {
        // The window closes while DISPLAY still names the virtual display.
        m_window.reset();
        // Newest first: for a name set twice, the oldest saved value is written last and stays.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }

    void DesktopWindow::Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // Copied into a string because setenv may invalidate getenv's pointer.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }

    bool DesktopWindow::Open(std::string& error)
    {
        if (!m_display.Start(error)) return false;
        Set("DISPLAY", m_display.Name().c_str());
        Set("WAYLAND_DISPLAY", nullptr);
        Set("SDL_VIDEODRIVER", "x11");
        m_window = Platform::Window::Open("Murro test", error);
        return m_window != nullptr;
    }

    std::pair<int, int> DesktopWindow::WindowPoint(Platform::Vector2 screen) const
    {
        // At 540 pixels wide the scale is 0.5, so screen (100, 1820) becomes window (50, 50).
        const float scale = static_cast<float>(m_window->Width()) / 1080.0f;
        return {static_cast<int>(screen.x * scale), static_cast<int>((1920.0f - screen.y) * scale)};
    }

    bool DesktopWindow::Send(Uint32 type, std::pair<int, int> at, const std::function<void()>& step)
    {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            event.motion.x = at.first;
            event.motion.y = at.second;
        }
        else
        {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = at.first;
            event.button.y = at.second;
        }
        if (SDL_PushEvent(&event) != 1) return false;
        m_window->PumpEvents();
        step();
        return true;
    }

    bool DesktopWindow::Click(Platform::Vector2 screen, const std::function<void()>& step)
    {
        const std::pair<int, int> at = WindowPoint(screen);
        return Send(SDL_MOUSEBUTTONDOWN, at, step) && Send(SDL_MOUSEBUTTONUP, at, step);
    }
}
