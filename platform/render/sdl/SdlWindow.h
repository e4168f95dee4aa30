/*
 * Declares a window that owns an SDL window and the renderer drawing into it, and feeds SDL's
 * events to the program's input.
 */
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Window.h"

#include <memory>

struct SDL_Window;

namespace Platform
{
    class SdlRenderer;

    // The window through SDL's video subsystem.
    class SdlWindow : public Window
    {
    public:
        static std::unique_ptr<SdlWindow> Open(const std::string& title, std::string& error);
        ~SdlWindow() override;
        SdlWindow(const SdlWindow&) = delete;
        SdlWindow& operator=(const SdlWindow&) = delete;

        Events PumpEvents() override;
        Renderer& GetRenderer() override;
        bool IsMinimised() const override { return m_minimised; }
        int Width() const override;
        int Height() const override;
        std::string Describe() const override;

    private:
        SdlWindow(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer);
        // A point of the window in screen pixels.
        Vector2 ToScreen(int x, int y) const;

        SDL_Window* m_window = nullptr;
        // Goes before the SDL window it draws into: the destructor resets it by hand, since
        // members are destroyed only after its body has run.
        std::unique_ptr<SdlRenderer> m_renderer;
        bool m_minimised = false;
        // Set by a left press; moves and releases are passed on only while it holds.
        bool m_pressed = false;
    };
}
