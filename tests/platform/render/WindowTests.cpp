// A real window on a virtual X display: what the desktop sends it (put into
// SDL's queue here) reaches the game as pointer, keys and window events.
#include "platform/core/Screen.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/image/Texture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFixture.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace Platform;

namespace
{
    // Sets an environment variable for the test's length.
    class ScopedVariable
    {
    public:
        // Remembers what the variable held, then sets it, or removes it when the value is null.
        // The destructor puts the old state back.
        ScopedVariable(const char* name, const char* value) : m_name(name)
        {
            // The old value is copied before the change, since the pointer getenv gives need not
            // outlast a later setenv.
            if (const char* old = std::getenv(name)) m_old = old;
            if (value) ::setenv(name, value, 1);
            else ::unsetenv(name);
        }
        ~ScopedVariable()
        {
            // A variable that did not exist before is removed again, not left behind as an empty
            // one.
            if (m_old) ::setenv(m_name, m_old->c_str(), 1);
            else ::unsetenv(m_name);
        }

    private:
        // The pointer is kept, not the text, so the name must outlive this object. The callers
        // pass string literals.
        const char* m_name;
        std::optional<std::string> m_old;
    };

    class WindowTest : public Testing::UiFixture
    {
    protected:
        void SetUp() override
        {
            // A skip or a failed assertion here keeps the test body from running, but TearDown
            // still runs, with m_window null.
            UiFixture::SetUp();
            if (!Testing::VirtualDisplay::FindServer()) GTEST_SKIP() << "no Xvfb on this machine (scripts/setup installs it): the window is not tested";
            std::string error;
            ASSERT_TRUE(m_display.Start(error)) << error;
            // DISPLAY can be set only once the display has started and has a name. setenv copies
            // the text.
            m_variables.emplace_back(std::make_unique<ScopedVariable>("DISPLAY", m_display.Name().c_str()));
            m_variables.emplace_back(std::make_unique<ScopedVariable>("WAYLAND_DISPLAY", nullptr));
            m_variables.emplace_back(std::make_unique<ScopedVariable>("SDL_VIDEODRIVER", "x11"));
        }

        void TearDown() override
        {
            // The window goes while its display still runs and the variables still point there.
            // Those members are destroyed after TearDown.
            m_window.reset();
            UiFixture::TearDown();
        }

        // SDL copies the event into its queue. It returns 0 for an event dropped by a filter, so
        // asking for exactly 1 catches that as well as an error.
        static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

        // Coordinates are the window's own, with y counted down from its top.
        static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
        {
            SDL_Event event{};
            event.type = type;
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
            return event;
        }

        static SDL_Event WindowEvent(Uint8 what)
        {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = what;
            return event;
        }

        static SDL_Event Key(SDL_Keycode key)
        {
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = key;
            return event;
        }

        // Members are destroyed from the last to the first, so the variables are restored before
        // the display object goes.
        Testing::VirtualDisplay m_display;
        std::vector<std::unique_ptr<ScopedVariable>> m_variables;
        std::unique_ptr<Window> m_window;
    };

    TEST_F(WindowTest, ShowsTheScreenAndTurnsTheDesktopsEventsIntoTheGames)
    {
        std::string error;
        m_window = Window::Open("Murro test", error);
        ASSERT_TRUE(m_window) << error;
        EXPECT_NE(m_window->Describe().find("x11"), std::string::npos) << m_window->Describe();
        // The screen's shape at no more than half its size.
        EXPECT_LE(m_window->Height(), 960);
        // The screen's ratio is 1080 / 1920 = 0.5625. A window of 540 by 960 meets it exactly, and
        // the tolerance leaves room for whole pixels.
        EXPECT_NEAR(static_cast<double>(m_window->Width()) / m_window->Height(), 1080.0 / 1920.0, 0.01);

        GameObject* eye = GameObject::Create("Camera");
        eye->AddComponent<Camera>()->SetBackgroundColor(Color32(10, 200, 30));
        UI::RectTransform* button = Element(Layer("Canvas"), "Button", {300, 200});
        int clicks = 0;
        button->GetGameObject().AddComponent<UI::Button>()->OnClick.Add([&clicks] { ++clicks; });
        Step();

        Renderer& renderer = m_window->GetRenderer();
        renderer.Draw();
        Texture shown = renderer.Capture();
        EXPECT_EQ(shown.Width(), renderer.Width());
        // Drawn at the window's own pixels, not at the screen's and scaled down.
        EXPECT_EQ(renderer.Width(), m_window->Width());
        EXPECT_EQ(renderer.Height(), m_window->Height());
        // A corner pixel lies outside the button, so it shows the camera's background colour.
        EXPECT_EQ(shown.GetPixel(3, 3), Color32(10, 200, 30));

        // A click in the window's middle is a tap on the screen's middle.
        int midX = m_window->Width() / 2, midY = m_window->Height() / 2;
        Push(Mouse(SDL_MOUSEBUTTONDOWN, midX, midY));
        Push(Mouse(SDL_MOUSEBUTTONUP, midX, midY));
        Push(Mouse(SDL_MOUSEBUTTONDOWN, midX, midY, SDL_BUTTON_RIGHT));
        Push(Key(SDLK_ESCAPE));
        // PumpEvents empties SDL's queue into the game's input, and the Step after it lets the
        // game act on that input.
        Window::Events events = m_window->PumpEvents();
        EXPECT_FALSE(events.closeRequested || events.minimised || events.restored);
        Step();
        EXPECT_EQ(clicks, 1) << "the right button is no finger";
        // The tolerance grows as the window shrinks: at a scale of 0.5 it is 6 screen units.
        EXPECT_NEAR(Input::MousePosition().x, 540, 3 / renderer.Scale());
        EXPECT_NEAR(Input::MousePosition().y, 960, 3 / renderer.Scale());
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

        // A press at the window's top-left corner is at the screen's top-left.
        Push(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0));
        m_window->PumpEvents();
        Step();
        EXPECT_LT(Input::MousePosition().x, 3 / renderer.Scale());
        // The game's y runs upwards, so the window's row 0 lands near 1920. The click in the
        // middle could not show this flip, as 960 is the same from both ends.
        EXPECT_GT(Input::MousePosition().y, 1920 - 3 / renderer.Scale());

        // The order of the cases matters, because they share one window: a restore is reported
        // only after a minimise, and a second minimise in a row is not reported.
        struct Case
        {
            const char* name;
            Uint8 event;
            bool minimised, restored, close;
        } cases[] = {
            {"restored while shown", SDL_WINDOWEVENT_RESTORED, false, false, false},
            {"minimised", SDL_WINDOWEVENT_MINIMIZED, true, false, false},
            {"minimised again", SDL_WINDOWEVENT_MINIMIZED, false, false, false},
            {"restored", SDL_WINDOWEVENT_RESTORED, false, true, false},
            {"closed", SDL_WINDOWEVENT_CLOSE, false, false, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Push(WindowEvent(c.event));
            events = m_window->PumpEvents();
            EXPECT_EQ(events.minimised, c.minimised);
            EXPECT_EQ(events.restored, c.restored);
            EXPECT_EQ(events.closeRequested, c.close);
        }
    }

    TEST_F(WindowTest, SaysWhyWhenThereIsNoDisplay)
    {
        // Hides the fixture's DISPLAY until the end of the body, where the virtual display's name
        // comes back before the fixture restores its own.
        ScopedVariable none("DISPLAY", ":9999");
        std::string error;
        EXPECT_FALSE(Window::Open("Murro test", error));
        EXPECT_FALSE(error.empty());
    }
}
