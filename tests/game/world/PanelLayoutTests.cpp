// The enclosure's panels, cards and popups as laid out on the 1080 by 1920
// canvas: their buttons stay inside them and apart.
#include "game/support/PanelFixture.h"

#include "framework/ui/PopupService.h"
#include "game/activities/drilling/SampleItemView.h"
#include "game/world/enclosure/AnimalItemView.h"
#include "game/world/enclosure/BabyItemView.h"
#include "game/world/enclosure/BreedingHutView.h"
#include "game/world/enclosure/KeepOnScreen.h"
#include "game/world/enclosure/PanelPrefabs.h"
#include "platform/core/Screen.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Murro;

namespace
{
    class PanelLayoutTest : public Testing::PanelFixture
    {
    protected:
        static void Buttons(Platform::GameObject& object, std::vector<Platform::GameObject*>& found)
        {
            if (!object.IsActiveSelf()) return;
            if (object.GetComponent<Platform::UI::Button>()) found.push_back(&object);
            for (auto& child : object.Children()) Buttons(*child, found);
        }

        static Platform::Rect Bounds(Platform::GameObject& object) { return object.GetComponent<Platform::UI::RectTransform>()->WorldBounds(); }

        static bool Same(const Platform::Rect& a, const Platform::Rect& b)
        {
            return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f && std::fabs(a.width - b.width) < 0.5f &&
                   std::fabs(a.height - b.height) < 0.5f;
        }

        // The popup's panel: the parent of its own confirm button.
        Platform::GameObject* PopupPanel(const std::string& popupID)
        {
            Platform::GameObject* popup =
                Platform::Resources::Instantiate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID, m_canvas);
            std::vector<Platform::GameObject*> buttons;
            if (popup) Buttons(*popup, buttons);
            for (Platform::GameObject* button : buttons)
                if (button->GetName() == "ConfirmButton" && button->GetParent()) return button->GetParent();
            return nullptr;
        }
    };
}

// Each button lies wholly inside its panel, card or popup, and no two
// overlap, except buttons of different states that share one place
// exactly (the hut's skip and deliver, a card's incubate, skip and hatch).
TEST_F(PanelLayoutTest, ButtonsLieInsideTheirPanelAndApart)
{
    struct Case
    {
        const char* name;
        std::function<Platform::GameObject*()> build;
    };
    const Case cases[] = {
        {"the adult panel", [this] { return EnclosurePanelPrefabs::BuildAnimalPanel(*Holder("Adult"))->m_holder.Get(); }},
        {"the baby panel",
         [this] {
             Platform::GameObject* panel = EnclosurePanelPrefabs::BuildBabyPanel(*Holder("Baby"))->m_holder.Get();
             panel->SetActive(true);
             return panel;
         }},
        {"the hut's panel", [this] { return EnclosurePanelPrefabs::BuildBreedingPanel(*Holder("Hut"))->m_panel.Get(); }},
        {"a DNA sample card", [this] { return &SampleItemView::Build(*m_canvas, "Card", {0, 0})->GetGameObject(); }},
        {"the incubator's popup", [this] { return PopupPanel(CoreFramework::PopupIdentifiers::k_incubator); }},
        {"the keeper offer", [this] { return PopupPanel(CoreFramework::PopupIdentifiers::k_hireKeeper); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Platform::GameObject* panel = c.build();
        ASSERT_TRUE(panel);
        Step(1);
        std::vector<Platform::GameObject*> buttons;
        Buttons(*panel, buttons);
        ASSERT_FALSE(buttons.empty());
        const Platform::Rect outer = Bounds(*panel);
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            const Platform::Rect rect = Bounds(*buttons[i]);
            EXPECT_TRUE(rect.XMin() >= outer.XMin() && rect.XMax() <= outer.XMax() && rect.YMin() >= outer.YMin() && rect.YMax() <= outer.YMax())
                << buttons[i]->GetName() << " leaves its panel";
            for (size_t j = i + 1; j < buttons.size(); ++j)
            {
                const Platform::Rect other = Bounds(*buttons[j]);
                if (Same(rect, other)) continue;
                EXPECT_FALSE(rect.Overlaps(other)) << buttons[i]->GetName() << " overlaps " << buttons[j]->GetName();
            }
        }
    }
}

// A floating panel centred on a point near the screen's edge is moved just
// inside it; one well inside stays centred; one wider than the screen keeps
// its left edge in; with a top inset, one near the top is kept below the
// scene's controls there. The panel's own place is kept between frames.
TEST_F(PanelLayoutTest, AFloatingPanelIsKeptOnTheScreen)
{
    const float width = static_cast<float>(Platform::Screen::Width()), height = static_cast<float>(Platform::Screen::Height());
    const float margin = KeepOnScreen::k_margin;
    struct Case
    {
        const char* name;
        Platform::Vector2 at;    // where the parent puts the panel's centre
        Platform::Vector2 size;  // the panel's
        Platform::Vector2 centre;
        float inset = 0;         // the top inset, a share of the height
    };
    const Case cases[] = {
        {"inside", {540, 960}, {420, 300}, {540, 960}},
        {"past the left edge", {100, 960}, {420, 300}, {margin + 210, 960}},
        {"past the right edge", {width - 50, 960}, {420, 300}, {width - margin - 210, 960}},
        {"past the top", {540, height}, {420, 300}, {540, height - margin - 150}},
        {"past the bottom left corner", {0, 0}, {420, 300}, {margin + 210, margin + 150}},
        {"wider than the screen", {540, 960}, {width + 200, 300}, {margin + (width + 200) / 2, 960}},
        {"under the top inset", {540, height - 200}, {420, 300}, {540, height * 0.75f - margin - 150}, 0.25f},
        {"below the top inset", {540, 960}, {420, 300}, {540, 960}, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Platform::GameObject* holder = Holder("Floating");
        Platform::GameObject* panel = PanelPrefabs::Box(*holder, "Panel", {0, 0}, c.size, PanelPrefabs::k_panelColour);
        auto* keeper = holder->AddComponent<KeepOnScreen>();
        keeper->SetTarget(panel->GetComponent<Platform::UI::RectTransform>());
        keeper->SetTopInset(c.inset);
        for (int frame = 0; frame < 2; ++frame)
        {
            holder->GetTransform().SetPosition({c.at.x, c.at.y, 0});
            keeper->Keep();
            const Platform::Vector2 centre = Bounds(*panel).Center();
            EXPECT_NEAR(centre.x, c.centre.x, 0.5f);
            EXPECT_NEAR(centre.y, c.centre.y, 0.5f);
        }
        Platform::Object::Destroy(holder);
        Step(1);
    }
}
