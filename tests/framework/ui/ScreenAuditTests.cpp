// The screen audit on small screens built here and drawn by the offscreen
// renderer: each fault it is to find, and the look-alikes that are meant.
#include "framework/ui/ScreenAudit.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScreenMarks.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using CoreFramework::ScreenAudit;
using CoreFramework::ScreenFinding;
using namespace Platform;

namespace
{
    // Builds each screen from code, draws it with an offscreen renderer and has the audit examine
    // it. Element, Button and Text are public because the lambdas in the case tables call them
    // through a ScreenAuditTest reference, which protected access would not allow from the class
    // that TEST_F derives.
    class ScreenAuditTest : public Testing::UiFixture
    {
    public:
        using UiFixture::Element;

    protected:
        void SetUp() override
        {
            UiFixture::SetUp();
            std::string error;
            // The size is the frame for all positions in these tests: they count from the middle,
            // y upwards, so x runs from -540 to 540 and y from -960 to 960.
            m_renderer = Renderer::CreateOffscreen(1080, 1920, error);
            ASSERT_TRUE(m_renderer) << error;
            // A scene with a dark backdrop under its parts, as the game's have.
            m_scene = Layer("Scene");
            // Fills the whole screen, so every text and picture has a known dark colour behind it
            // unless a test puts something between.
            Element(m_scene, "Backdrop", {1080, 1920})->GetGameObject().GetComponent<UI::Image>()->SetColor(Color(0.1f, 0.2f, 0.15f));
        }

        // Looks at the screen as it stands now, so a test can change a part and examine again.
        std::vector<ScreenFinding> Examine() { return ScreenAudit::Examine(*m_renderer); }

        // "path: fault" lines, for messages.
        static std::string Lines(const std::vector<ScreenFinding>& findings)
        {
            std::string lines;
            // Sound screens give an empty string. Comparing with "" therefore prints the
            // unexpected findings when a test fails, which a comparison of sizes would not.
            for (const ScreenFinding& finding : findings) lines += finding.object + ": " + finding.fault + "\n";
            return lines;
        }

    public:
        // An opaque blue control. Its parent decides the path under which a finding names it.
        GameObject* Button(GameObject* parent, const std::string& name, Vector2 size, Vector2 position)
        {
            GameObject* object = &Element(parent, name, size, position)->GetGameObject();
            object->GetComponent<UI::Image>()->SetColor(Color(0.2f, 0.4f, 0.8f));
            object->AddComponent<UI::Button>();
            return object;
        }

        UI::Label* Text(GameObject* parent, const std::string& text, Vector2 size, Vector2 position, Color32 colour = {255, 255, 255})
        {
            // The object is named "Text" whatever it says, and the checks on paths below rely on
            // that name.
            auto* label = Element(parent, "Text", size, position, false)->GetGameObject().AddComponent<UI::Label>();
            // With a fixed font size only the rectangle decides whether a text fits.
            label->SetFontSize(40);
            label->SetColor(colour);
            label->SetText(text);
            return label;
        }

        static std::shared_ptr<Sprite> Picture()
        {
            // A plain opaque-looking square is enough: what matters to the audit is that the image
            // has a sprite at all, which makes it a picture and not a coloured panel.
            auto texture = std::make_shared<Texture>(4, 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, {200, 120, 40});
            return std::make_shared<Sprite>(texture, Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f));
        }

    protected:
        bool HasFont() const { return m_renderer->HasFont(); }

        std::unique_ptr<Renderer> m_renderer;
        GameObject* m_scene = nullptr;
    };

    TEST_F(ScreenAuditTest, ASoundScreenHasNothingToReport)
    {
        GameObject* button = Button(m_scene, "Play", {400, 140}, {0, -300});
        Text(button, "Play", {360, 120}, {});
        // A control that cannot be used yet, its caption greyed out.
        GameObject* later = Button(m_scene, "Later", {400, 140}, {0, -500});
        // The caption on this grey has a contrast of about 2.3:1, under the 3:1 asked of other
        // texts. It passes because the control is not interactable.
        later->GetComponent<UI::Image>()->SetColor(Color(0.6f, 0.6f, 0.6f));
        later->GetComponent<UI::Button>()->SetInteractable(false);
        Text(later, "OK", {360, 120}, {}, {230, 230, 225});
        GameObject* icon = &Element(m_scene, "Icon", {200, 200}, {0, 300})->GetGameObject();
        icon->GetComponent<UI::Image>()->SetSprite(Picture());
        // A star not yet earned, hidden on purpose; a toggle's mark while off.
        GameObject* star = &Element(m_scene, "Star", {80, 80}, {300, 300})->GetGameObject();
        star->GetComponent<UI::Image>()->SetSprite(Picture());
        // Without this mark the inactive star would be reported as a picture that does not show.
        star->AddComponent<UI::HiddenOnPurpose>();
        star->SetActive(false);
        GameObject* toggle = &Element(m_scene, "Sound", {120, 120}, {-300, 300})->GetGameObject();
        auto* mark = Element(toggle, "Mark", {80, 80})->GetGameObject().GetComponent<UI::Image>();
        mark->SetSprite(Picture());
        auto* control = toggle->AddComponent<UI::Toggle>();
        // The mark is tied to the toggle before the toggle is switched off. It needs no
        // HiddenOnPurpose, since a toggle's graphic is expected to vanish while it is off.
        control->SetGraphic(mark);
        control->SetIsOn(false);
        // A list scrolled so that a line is half out of its viewport.
        GameObject* viewport = &Element(m_scene, "Viewport", {600, 300}, {0, 700}, false)->GetGameObject();
        viewport->AddComponent<UI::RectMask>();
        // The line reaches from 100 to 300 above the viewport's middle and the viewport ends at
        // 150, so only the lowest 50 of its 200 units show and its centre is cut away. Being
        // clipped by a mask is no fault.
        Button(viewport, "Line", {500, 200}, {0, 200});
        EXPECT_EQ(Lines(Examine()), "");
    }

    TEST_F(ScreenAuditTest, FindsControlsThatAPressDoesNotReachOrThatLieOffTheScreen)
    {
        // The banner is 60 high and the button 120, so 30 units of the button still show above and
        // below it. It looks usable, but a press at its centre goes to the banner.
        Button(m_scene, "Covered", {300, 120}, {0, 0});
        // A banner drawn after it, over its centre.
        Element(m_scene, "Banner", {800, 60}, {0, 0})->GetGameObject().GetComponent<UI::Image>()->SetColor(Color(0.9f, 0.8f, 0.3f));
        // Its left edge is at 540 + 500 - 150 = 890 and its right edge at 1190, past the screen's
        // 1080; from bottom to top it runs from 960 - 600 - 60 = 300 to 420. These are the numbers
        // in the finding below.
        Button(m_scene, "Cut", {300, 120}, {500, -600});
        // A popup's blocker over the whole screen puts what lies under it out of play.
        GameObject* popup = Layer("Popup", 10);
        // Half transparent, so the faulty buttons can still be seen through it, but it takes every
        // press. Neither is reported while the popup is open.
        Element(popup, "Blocker", {1080, 1920})->GetGameObject().GetComponent<UI::Image>()->SetColor(Color(0, 0, 0, 0.5f));
        Button(popup, "Inside", {300, 120}, {0, 400});
        std::vector<ScreenFinding> findings = Examine();
        EXPECT_EQ(Lines(findings), "");

        // With the blocker gone both buttons are in play again, and the same screen now gives two
        // findings, in the order in which the buttons were made.
        popup->SetActive(false);
        findings = Examine();
        ASSERT_EQ(findings.size(), 2u) << Lines(findings);
        EXPECT_EQ(findings[0].object, "Scene/Covered");
        EXPECT_EQ(findings[0].fault, "a press at its centre reaches Scene/Banner, which lies on top of it");
        EXPECT_EQ(findings[1].object, "Scene/Cut");
        EXPECT_EQ(findings[1].fault, "lies partly outside the screen, at (890, 300) to (1190, 420)");
    }

    // What a player cannot press because it does not show, or presses
    // through a part of its own, is no fault.
    TEST_F(ScreenAuditTest, ControlsOutOfPlayOrPressedThroughTheirOwnPartsAreNoFaults)
    {
        // A card wholly under a panel opened over it.
        Button(m_scene, "CardButton", {300, 120}, {0, -600});
        // Larger than the button on every side and opaque, so no part of the button is left to
        // invite a press. That is the difference from the banner in the test above.
        Element(m_scene, "Panel", {900, 400}, {0, -600})->GetGameObject().GetComponent<UI::Image>()->SetColor(Color(0.98f, 0.96f, 0.9f));
        // A tile whose cover, a control of its own, takes the press.
        GameObject* tile = Button(m_scene, "Tile", {160, 160}, {0, 0});
        // The cover is a child of the tile. A press that ends in a part of the control itself
        // counts as reaching it.
        Element(tile, "Cover", {160, 160})->GetGameObject().AddComponent<UI::Button>();
        // A panel with a dimmed band on each side takes every press meant
        // for what lies under it, as one blocker would.
        Button(m_scene, "MapButton", {300, 120}, {-300, 800});
        // The button under it spans 740 to 860 in height, while the sheet ends at 750. Sheet and
        // top band each cover a part of it, so no single element does.
        GameObject* overlay = Layer("Overlay", 10);
        Element(overlay, "Sheet", {900, 1500}, {0, 0})->GetGameObject().GetComponent<UI::Image>()->SetColor(Color(0.98f, 0.96f, 0.9f));
        const struct
        {
            // Sheet and bands tile the screen exactly: the sheet covers -450 to 450 by -750 to
            // 750, the wide bands 750 to 960 above and below, the narrow ones 450 to 540 at the
            // sides. A gap would leave something under them in play.
            Vector2 size, at;
        } bands[] = {{{1080, 210}, {0, 855}}, {{1080, 210}, {0, -855}}, {{90, 1500}, {-495, 0}}, {{90, 1500}, {495, 0}}};
        for (const auto& band : bands)
            Element(overlay, "Dim", band.size, band.at)->GetGameObject().GetComponent<UI::Image>()->SetColor(Color(0, 0, 0, 0.5f));
        EXPECT_EQ(Lines(Examine()), "");
        // Shows that the silence above came from the overlay and that the button itself is sound.
        overlay->SetActive(false);
        std::vector<ScreenFinding> findings = Examine();
        EXPECT_EQ(Lines(findings), "") << "the map's button is in play again, and nothing covers it";
    }

    TEST_F(ScreenAuditTest, FindsWhatLiesOverACounterUnlessACoverLiesOverIt)
    {
        // The strip's panel is the counter's backdrop; a banner of the scene over the counter is a fault.
        GameObject* strip = &Element(m_scene, "Strip", {1080, 140}, {0, 880})->GetGameObject();
        GameObject* counter = &Element(strip, "Counter", {280, 96})->GetGameObject();
        counter->GetComponent<UI::Image>()->SetColor(Color(0.1f, 0.25f, 0.15f));
        // Marks the counter as something nothing may cover. Its parent, the strip, is drawn
        // beneath it, and its own text is part of it, so neither is a finding.
        counter->AddComponent<UI::KeepClear>();
        Text(counter, "12", {260, 90}, {});
        // Reaches from -100 to 300 across and 850 to 910 in height. The counter takes -140 to 140
        // and 832 to 928, so the two overlap between -100 and 140.
        Element(m_scene, "Challenge", {400, 60}, {100, 880});
        std::vector<ScreenFinding> findings = Examine();
        ASSERT_EQ(findings.size(), 1u) << Lines(findings);
        // The finding is filed under the object that intrudes; the counter it covers is named in
        // the fault.
        EXPECT_EQ(findings[0].object, "Scene/Challenge");
        EXPECT_EQ(findings[0].fault, "lies over Scene/Strip/Counter, which must be kept clear");

        // A page over the whole screen above the counter may lie over it.
        GameObject* page = Layer("Page", 10);
        // Once an opaque sheet hides the whole scene, there is no counter left to keep clear. Both
        // the title placed over it and the banner found before go unreported.
        Element(page, "Sheet", {1080, 1920})->GetGameObject().GetComponent<UI::Image>()->SetColor(Color(0.95f, 0.93f, 0.85f));
        Text(page, "Title", {600, 100}, {0, 880}, {30, 30, 30});
        EXPECT_EQ(Lines(Examine()), "");
    }

    TEST_F(ScreenAuditTest, FindsTextsThatRunPastTheirRectangleBreakAWordOrCannotBeRead)
    {
        // Without a font no text can be laid out, so there would be nothing to measure.
        if (!HasFont()) GTEST_SKIP() << "no font on this machine";
        // Each case breaks one rule only. The first text may not wrap and runs out sideways, the
        // second wraps and runs out at the bottom, and the third has height to spare but is wider
        // than its 150 units and has no space to break at.
        struct Case
        {
            const char* name;
            std::function<void(ScreenAuditTest&, GameObject*)> build;
            std::string fault; // the start of the one finding
        } cases[] = {
            {"one line too long",
             [](ScreenAuditTest& t, GameObject* at) { t.Text(at, "Get the vehicle for 8,000 coins", {200, 60}, {})->SetWordWrapping(false); },
             "its text 'Get the vehicle for 8,000 coins' runs past its rectangle: "},
            {"too many lines", [](ScreenAuditTest& t, GameObject* at) { t.Text(at, "One two three four five six", {200, 60}, {}); },
             "its text 'One two three four five six' runs past its rectangle: "},
            {"a number broken", [](ScreenAuditTest& t, GameObject* at) { t.Text(at, "2,147,483,647", {150, 200}, {}); },
             "its text '2,147,483,647' breaks inside a word"},
            {"white on a white fill",
             [](ScreenAuditTest& t, GameObject* at) {
                 // Made before the text so that it lies behind it. 0.95 of 255 is 242, or f2 in
                 // hex, and white on that gives the 1.1:1 of the expected fault.
                 t.Element(at, "Fill", {400, 80}, {})->GetGameObject().GetComponent<UI::Image>()->SetColor(Color(0.95f, 0.95f, 0.95f));
                 t.Text(at, "12 / 16", {400, 80}, {});
             },
             "its text '12 / 16', #ffffff on #f2f2f2, has a contrast of 1.1:1, under 3:1"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            GameObject* holder = &Element(m_scene, "Holder", {10, 10}, {}, false)->GetGameObject();
            c.build(*this, holder);
            std::vector<ScreenFinding> findings = Examine();
            ASSERT_EQ(findings.size(), 1u) << Lines(findings);
            // rfind with position 0 asks whether the string starts with the given text. Only the
            // start is compared, since measured values may follow it.
            EXPECT_EQ(findings[0].object.rfind("Scene/Holder/Text", 0), 0u) << findings[0].object;
            EXPECT_EQ(findings[0].fault.rfind(c.fault, 0), 0u) << findings[0].fault;
            // Removes the case's objects and lets a frame pass, so that the next case finds only
            // its own fault.
            GameObject::Destroy(holder);
            Step();
        }
        // Dark text on the same fill reads.
        Element(m_scene, "Fill", {400, 80}, {})->GetGameObject().GetComponent<UI::Image>()->SetColor(Color(0.95f, 0.95f, 0.95f));
        // The same words, size and fill as in the last case. Only the colour differs, and it lifts
        // the contrast to about 13:1.
        Text(m_scene, "12 / 16", {400, 80}, {}, {40, 40, 40});
        EXPECT_EQ(Lines(Examine()), "");
    }

    TEST_F(ScreenAuditTest, FindsPicturesThatNeverShow)
    {
        struct Case
        {
            const char* name;
            // Receives the object and its image, because one way of hiding acts on the object and
            // the other two on the component.
            std::function<void(GameObject&, UI::Image&)> hide;
            const char* why;
        } cases[] = {
            {"inactive", [](GameObject& object, UI::Image&) { object.SetActive(false); }, "inactive"},
            {"disabled", [](GameObject&, UI::Image& image) { image.SetEnabled(false); }, "disabled"},
            {"transparent", [](GameObject&, UI::Image& image) { image.SetAlpha(0); }, "fully transparent"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            GameObject* card = &Element(m_scene, "Card", {400, 400}, {})->GetGameObject();
            UI::Image* picture = Element(card, "Habitat", {300, 300})->GetGameObject().GetComponent<UI::Image>();
            // The card has no sprite and is never reported. With one, the image inside it counts
            // as a picture that ought to show.
            picture->SetSprite(Picture());
            c.hide(picture->GetGameObject(), *picture);
            std::vector<ScreenFinding> findings = Examine();
            ASSERT_EQ(findings.size(), 1u) << Lines(findings);
            EXPECT_EQ(findings[0].object, "Scene/Card/Habitat");
            EXPECT_EQ(findings[0].fault, std::string("a picture that does not show (") + c.why + ") and is not marked as hidden on purpose");
            // Under a parent that is itself hidden, it is not one.
            card->SetActive(false);
            // Whoever hides the card hides all that is in it, so the fault belongs to no single
            // picture any more.
            EXPECT_EQ(Lines(Examine()), "");
            GameObject::Destroy(card);
            Step();
        }
    }

    TEST_F(ScreenAuditTest, FindsAPageOverTheWholeScreenThatLetsTheSceneShowThrough)
    {
        GameObject* page = Layer("Album", 10);
        // The claim sits on the page's root, and that root is what the finding names, not the
        // sheet that fails to cover.
        page->AddComponent<UI::CoversScreen>();
        UI::Image* sheet = Element(page, "Sheet", {1080, 1920})->GetGameObject().GetComponent<UI::Image>();
        // The sheet has the right size, but at an alpha of 0.85 the scene shines through
        // everywhere, hence 100.0%.
        sheet->SetColor(Color(0.1f, 0.1f, 0.1f, 0.85f));
        std::vector<ScreenFinding> findings = Examine();
        ASSERT_EQ(findings.size(), 1u) << Lines(findings);
        EXPECT_EQ(findings[0].object, "Album");
        EXPECT_EQ(findings[0].fault.rfind("claims the whole screen but lets what lies under it show through 100.0% of it", 0), 0u) << findings[0].fault;

        sheet->SetColor(Color(0.1f, 0.1f, 0.1f, 1));
        EXPECT_EQ(Lines(Examine()), "");
        // A sheet that leaves a band at the bottom open.
        sheet->GetRectTransform()->SetSizeDelta({1080, 1700});
        sheet->GetRectTransform()->SetAnchoredPosition({0, 110});
        findings = Examine();
        ASSERT_EQ(findings.size(), 1u) << Lines(findings);
        EXPECT_EQ(findings[0].fault.rfind("claims the whole screen but lets what lies under it show through 11.5% of it", 0), 0u) << findings[0].fault;
    }

    TEST(ScreenAuditContrastTest, IsTheRatioOfTheCommonGuidelines)
    {
        // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so black on white
        // gives 1.05 / 0.05 = 21, the largest value there is. Equal colours give 1, the smallest.
        EXPECT_NEAR(ScreenAudit::ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
        EXPECT_NEAR(ScreenAudit::ContrastRatio({255, 255, 255}, {255, 255, 255}), 1.0, 1e-9);
        // Mid grey on white: the ratio the guidelines' tables give.
        EXPECT_NEAR(ScreenAudit::ContrastRatio({119, 119, 119}, {255, 255, 255}), 4.48, 0.01);
    }
}
