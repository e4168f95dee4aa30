// The enclosure list in a real window on a virtual X display: the desktop's
// mouse (put into SDL's queue here, as the desktop would) drags the list
// and, let go, the list comes to rest on a card.
#include "game/world/biome/BiomeController.h"
#include "game/world/biome/BiomeFixture.h"
#include "game/world/biome/BiomeView.h"
#include "platform/render/Window.h"
#include "platform/ui/RectTransform.h"
#include "game/meta/ui/ScrollSnap.h"
#include "platform/ui/ScrollView.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Murro;

namespace
{
    // Runs the list against an SDL window on its own X server. The environment is changed for
    // that, and TearDown puts it back for the tests that follow in the same process.
    class BiomeWindowTest : public Testing::BiomeFixture
    {
    protected:
        void SetUp() override
        {
            BiomeFixture::SetUp();
            // Skipping leaves SetUp here, but TearDown still runs, so it has to cope with a null
            // window and an empty m_saved.
            if (!Testing::VirtualDisplay::FindServer()) GTEST_SKIP() << "no Xvfb on this machine (scripts/setup installs it): the window is not tested";
            std::string error;
            ASSERT_TRUE(m_display.Start(error)) << error;
            // The variables must be in place before the window is opened, since SDL picks its
            // video driver and display from them. WAYLAND_DISPLAY is removed so that just the X
            // display is on offer.
            Set("DISPLAY", m_display.Name().c_str());
            Set("WAYLAND_DISPLAY", nullptr);
            Set("SDL_VIDEODRIVER", "x11");
            m_window = Platform::Window::Open("Murro test", error);
            ASSERT_TRUE(m_window) << error;
        }

        void TearDown() override
        {
            // The window closes while its display still runs and the environment still names it.
            m_window.reset();
            BiomeFixture::TearDown();
            // Undone in reverse, so a name that was set twice ends with its oldest value.
            for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            {
                if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
                else ::unsetenv(it->first.c_str());
            }
        }

        void Set(const char* name, const char* value)
        {
            const char* old = std::getenv(name);
            // The old value is copied, as the pointer from getenv may not survive the setenv
            // below. An empty optional means the variable was not set, which differs from an empty
            // value.
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value) ::setenv(name, value, 1);
            else ::unsetenv(name);
        }

        // The window point of a screen point (screen rows from the bottom).
        std::pair<int, int> WindowPoint(float x, float y) const
        {
            // One scale, taken from the width, serves both axes, so the window must keep the 1080
            // by 1920 shape. In a window 540 wide the scale is 0.5 and the screen point (540, 500)
            // becomes (270, 710).
            const float scale = static_cast<float>(m_window->Width()) / 1080.0f;
            return {static_cast<int>(x * scale), static_cast<int>((1920.0f - y) * scale)};
        }

        void Send(Uint32 type, std::pair<int, int> at)
        {
            SDL_Event event{};
            event.type = type;
            // SDL_Event is a union, so just the member that belongs to the type may be filled.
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
            // One frame for each event: the list sees a drag in steps and not a single jump.
            m_window->PumpEvents();
            Step();
        }

        // Declared before m_window and so destroyed after it.
        Testing::VirtualDisplay m_display;
        std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
        std::unique_ptr<Platform::Window> m_window;
    };
}

TEST_F(BiomeWindowTest, TheListScrollsByMouseDragAndGlidesToRest)
{
    m_progress->SetTutorialCompleted();
    for (const char* id : {"Himalaya", "Arctic", "Reef", "Islands"}) Open(id);
    CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>()->LoadSceneAdditively("Biome");
    BiomeController* list = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        auto* director = Platform::SceneManager::FindObjectOfType<BiomeLocalDirector>();
        list = director ? director->GetController() : nullptr;
        return list && list->IsCreated();
    }));
    Step(5);
    ScrollSnap* snap = Platform::SceneManager::FindObjectOfType<BiomeView>()->ScrollSnap();
    Platform::UI::ScrollView* scroll = snap->ScrollRect();
    ASSERT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f) << "the list starts at its top";

    // Up across a third of the list, in eight moves, and let go.
    const std::pair<int, int> from = WindowPoint(540, 500);
    // Window rows grow downwards, so the drag subtracts. With a height of 960 this is 240, and the
    // moves are 30 apart; multiplying before dividing by 8 makes the last one end exactly at the
    // release point.
    const int up = m_window->Height() / 4;
    Send(SDL_MOUSEBUTTONDOWN, from);
    for (int i = 1; i <= 8; ++i) Send(SDL_MOUSEMOTION, {from.first, from.second - up * i / 8});
    Send(SDL_MOUSEBUTTONUP, {from.first, from.second - up});
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 1.0f) << "the drag scrolled the list";
    // The glide slows down and the list rests where it is: the grid snaps only on request.
    bool snapped = false;
    snap->OnSnapped.Add([&snapped](Platform::UI::RectTransform*) { snapped = true; });
    Step(180);
    EXPECT_FALSE(snapped);
    EXPECT_FALSE(snap->IsSnapping());
    // Exactly zero: the glide has to come to a full stop, not just become slow.
    EXPECT_EQ(scroll->Velocity().y, 0.0f);
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 0.99f);
}
