#include "platform/render/sdl/SdlWindow.h"

#include "platform/core/Screen.h"
#include "platform/engine/Input.h"
#include "platform/render/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include <dlfcn.h>
#include <link.h>

// The message bus library that SDL's video starts keeps a buffer that only
// its own shutdown frees, which SDL never calls: not ours to mend, so the leak
// checker of a sanitized build lets it be.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MURRO_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MURRO_LEAK_CHECKED 1
#endif
#ifdef MURRO_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace Platform
{
    namespace
    {
        // SDL loads the display's libraries when its video starts and unloads
        // them when it stops, but they keep allocations in their own globals:
        // unloaded, those look leaked (and are, a little, at every window).
        // Once loaded they stay, as they would in any program that ends when
        // its window closes.
        void KeepLoadedLibraries()
        {
            dl_iterate_phdr(
                [](dl_phdr_info* info, size_t, void*) {
                    if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                    return 0;
                },
                nullptr);
        }
    }

    std::unique_ptr<Window> Window::Open(const std::string& title, std::string& error) { return SdlWindow::Open(title, error); }

    std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, std::string& error)
    {
        // The program handles SIGINT and SIGTERM itself (pause, then quit).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The picture is drawn in memory at the window's size and handed to
        // the display as it is (shared memory on X11). By default SDL hands
        // it over through an OpenGL texture, which on a machine without a
        // graphics driver means a software OpenGL: 90 MB more and most of a
        // core for every frame. The variable SDL_FRAMEBUFFER_ACCELERATION
        // still chooses otherwise.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            error = SDL_GetError();
            return nullptr;
        }
        // SDL falls back on drivers that show nothing when there is no
        // display; a window nobody can see is no window, unless asked for.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        std::string current = driver ? driver : "";
        if ((current == "offscreen" || current == "dummy" || current == "evdev") && !(asked && current == asked))
        {
            KeepLoadedLibraries();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            error = "no display (neither DISPLAY nor WAYLAND_DISPLAY names one that can be reached)";
            return nullptr;
        }
        int screenWidth = std::max(1, Screen::Width()), screenHeight = std::max(1, Screen::Height());
        int height = screenHeight / 2;
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
            height = std::min(height, usable.h * 9 / 10);
        height = std::max(height, 64);
        int width = std::max(1, height * screenWidth / screenHeight);
        SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window)
        {
            error = SDL_GetError();
            KeepLoadedLibraries();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
        std::unique_ptr<SdlRenderer> renderer = SdlRenderer::CreateForWindow(window, error);
        if (!renderer)
        {
            SDL_DestroyWindow(window);
            KeepLoadedLibraries();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
        return std::unique_ptr<SdlWindow>(new SdlWindow(window, std::move(renderer)));
    }

    SdlWindow::SdlWindow(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer) : m_window(window), m_renderer(std::move(renderer)) {}

    SdlWindow::~SdlWindow()
    {
        m_renderer.reset();
        SDL_DestroyWindow(m_window);
        KeepLoadedLibraries();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Renderer& SdlWindow::GetRenderer() { return *m_renderer; }

    int SdlWindow::Width() const
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        return w;
    }

    int SdlWindow::Height() const
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        return h;
    }

    std::string SdlWindow::Describe() const
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string renderer = "?";
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(SDL_GetRenderer(m_window), &info) == 0 && info.name) renderer = info.name;
        return std::string(driver ? driver : "?") + " " + std::to_string(Width()) + "x" + std::to_string(Height()) + " (" + renderer + ")";
    }

    Vector2 SdlWindow::ToScreen(int x, int y) const
    {
        // Mouse positions come in window points, which a high-density display
        // draws with more than one pixel.
        int w = Width(), h = Height();
        float sx = w > 0 ? static_cast<float>(m_renderer->Width()) / static_cast<float>(w) : 1;
        float sy = h > 0 ? static_cast<float>(m_renderer->Height()) / static_cast<float>(h) : 1;
        return m_renderer->TargetToScreen({(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy});
    }

    Window::Events SdlWindow::PumpEvents()
    {
        Events events;
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            switch (event.type)
            {
            case SDL_QUIT: events.closeRequested = true; break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.closeRequested = true;
                // The display lost what the window showed, or the window's picture is made anew: the next frame shows all of it.
                else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    m_renderer->Invalidate();
                else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !m_minimised)
                {
                    m_minimised = true;
                    events.minimised = true;
                }
                else if ((event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN) && m_minimised)
                {
                    m_minimised = false;
                    events.restored = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button != SDL_BUTTON_LEFT) break;
                m_pressed = true;
                Input::InjectPointerDown(ToScreen(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (m_pressed) Input::InjectPointerMove(ToScreen(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT || !m_pressed) break;
                m_pressed = false;
                Input::InjectPointerUp(ToScreen(event.button.x, event.button.y));
                break;
            case SDL_KEYDOWN:
                if (event.key.repeat) break;
                switch (event.key.keysym.sym)
                {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK: Input::InjectKeyDown(KeyCode::Escape); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: Input::InjectKeyDown(KeyCode::Return); break;
                case SDLK_SPACE: Input::InjectKeyDown(KeyCode::Space); break;
                case SDLK_BACKSPACE: Input::InjectKeyDown(KeyCode::Backspace); break;
                case SDLK_F1: Input::InjectKeyDown(KeyCode::F1); break;
                default: break;
                }
                break;
            // What the keys typed, as the system's keyboard layout and input method give it.
            case SDL_TEXTINPUT: Input::InjectText(event.text.text); break;
            default: break;
            }
        }
        return events;
    }
}
