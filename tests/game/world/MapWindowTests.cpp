// The park world in a real window on a virtual X display: the desktop's
// mouse (put into SDL's queue here, as the desktop would) drags the
// camera and taps a pickup.
#include "framework/data/BankService.h"
#include "game/world/park/CollectableView.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Resources.h"
#include "platform/render/Window.h"
#include "game/support/DesktopWindow.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <SDL.h>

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
            StartWorld();
            std::string error;
            m_desktop = std::make_unique<Testing::DesktopWindow>();
            ASSERT_TRUE(m_desktop->Open(error)) << error;
            m_window = m_desktop->Window();
        }

        void TearDown() override
        {
            m_desktop.reset();
            WorldFixture::TearDown();
        }

        std::pair<int, int> WindowPoint(Platform::Vector2 screen) const { return m_desktop->WindowPoint(screen); }
        void Send(Uint32 type, std::pair<int, int> at)
        {
            ASSERT_TRUE(m_desktop->Send(type, at, [this] { Step(); })) << SDL_GetError();
        }

        std::unique_ptr<Testing::DesktopWindow> m_desktop;
        Platform::Window* m_window = nullptr;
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
