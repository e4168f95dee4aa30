// The park world in a real window on a virtual X display: the desktop's
// mouse (put into SDL's queue here, as the desktop would) drags the
// camera and taps a pickup.
#include "framework/data/BankService.h"
#include "game/world/park/CollectableView.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Resources.h"
#include "platform/render/Window.h"
#include "support/VirtualDisplay.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace Murro;

namespace
{
    class MapWindowTest : public Testing::WorldFixture
    {
    protected:
        void SetUp() override
        {
            WorldFixture::SetUp();
            if (!Testing::VirtualDisplay::FindServer()) GTEST_SKIP() << "no Xvfb on this machine (scripts/setup installs it): the window is not tested";
            std::string error;
            ASSERT_TRUE(m_display.Start(error)) << error;
            Set("DISPLAY", m_display.Name().c_str());
            Set("WAYLAND_DISPLAY", nullptr);
            Set("SDL_VIDEODRIVER", "x11");
            StartWorld();
            m_window = Platform::Window::Open("Murro test", error);
            ASSERT_TRUE(m_window) << error;
        }

        void TearDown() override
        {
            m_window.reset();
            WorldFixture::TearDown();
            for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            {
                if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
                else ::unsetenv(it->first.c_str());
            }
        }

        void Set(const char* name, const char* value)
        {
            const char* old = std::getenv(name);
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value) ::setenv(name, value, 1);
            else ::unsetenv(name);
        }

        // The window point showing a screen point (screen rows from the bottom).
        std::pair<int, int> WindowPoint(Platform::Vector2 screen) const
        {
            const float scale = static_cast<float>(m_window->Width()) / 1080.0f;
            return {static_cast<int>(screen.x * scale), static_cast<int>((1920.0f - screen.y) * scale)};
        }

        // The desktop's mouse event, read by the window, then a frame.
        void Send(Uint32 type, std::pair<int, int> at)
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
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            m_window->PumpEvents();
            Step();
        }

        Testing::VirtualDisplay m_display;
        std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
        std::unique_ptr<Platform::Window> m_window;
    };

    TEST_F(MapWindowTest, AMouseDragMovesTheCameraAndAClickTapsAPickup)
    {
        auto camera = Camera({0, 0}, 5);
        // From the middle a quarter of the screen to the left, in six moves.
        const std::pair<int, int> from = WindowPoint({540, 960});
        const int left = m_window->Width() / 4;
        Send(SDL_MOUSEBUTTONDOWN, from);
        for (int i = 1; i <= 6; ++i) Send(SDL_MOUSEMOTION, {from.first - left * i / 6, from.second});
        Send(SDL_MOUSEBUTTONUP, {from.first - left, from.second});
        // 192 pixels a unit: the finger went 270 screen pixels left, the camera about as far right.
        EXPECT_GT(camera->GetCameraPosition().x, 1.0f);
        Seconds(1.5f);
        const float settled = camera->GetCameraPosition().x;
        EXPECT_GT(settled, 1.4f) << "and glided on";

        // A pickup in view, clicked.
        Platform::GameObject* object = Platform::Resources::Instantiate("Prefabs/Collectables/CreditsSmall");
        object->GetTransform().SetPosition({settled - 1.0f, 1.5f, 0});
        Platform::Handle<CollectableView> pickup(object->GetComponent<CollectableView>());
        ASSERT_TRUE(pickup);
        Step();
        const int32_t before = m_bank->GetBalance("credits");
        // The middle of its tap box, which stands on its feet.
        std::optional<Platform::Rect> box = Platform::EventSystem::ScreenRectOf(*object);
        ASSERT_TRUE(box);
        const std::pair<int, int> at = WindowPoint(box->Center());
        Send(SDL_MOUSEBUTTONDOWN, at);
        Send(SDL_MOUSEBUTTONUP, at);
        Seconds(1.2f);
        EXPECT_FALSE(pickup) << "collected, it has gone";
        EXPECT_EQ(m_bank->GetBalance("credits"), before + 10) << "no top panel: banked at once";
        EXPECT_NEAR(camera->GetCameraPosition().x, settled, 1e-4f) << "a click does not move the map";
    }
}
