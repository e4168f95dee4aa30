// The renderer draws a scene built here into memory; the tests read pixels
// where the scene puts its parts (not whole pictures, which would tie them to
// the font's exact shapes).
#include "platform/core/Screen.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldDrawList.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <algorithm>
#include <vector>

using namespace Platform;

namespace
{
    // Green stops at 200, so it differs from a rich-text #00ff00 by 55, more than the 40 that
    // Count allows by default. The label test therefore passes {0, 255, 0} itself.
    constexpr Color32 k_sky{51, 102, 204};
    constexpr Color32 k_red{255, 0, 0};
    constexpr Color32 k_green{0, 200, 0};
    constexpr Color32 k_blue{0, 0, 255};
    constexpr Color32 k_white{255, 255, 255};
    constexpr Color32 k_yellow{255, 255, 0};
    constexpr Color32 k_black{0, 0, 0};

    // Compares channel by channel, so with the default tolerance {51, 102, 204} matches {57, 96,
    // 204} but not {58, 102, 204}. Alpha takes no part: two colours that differ only in it count
    // as near.
    bool Near(Color32 a, Color32 b, int tolerance = 6)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    std::string Describe(Color32 c)
    {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
    }

    // The four colours of a 2 by 2 texture, rows from the top.
    std::shared_ptr<Texture> Quadrants()
    {
        // Four different colours make a flip or a swap of axes visible in a single sample. Row 0
        // is the top row here, while world and screen y grow upwards, so red must appear at the
        // upper left of the drawn sprite.
        auto texture = std::make_shared<Texture>(2, 2);
        texture->SetPixel(0, 0, k_red);
        texture->SetPixel(1, 0, k_green);
        texture->SetPixel(0, 1, k_blue);
        texture->SetPixel(1, 1, k_white);
        return texture;
    }

    // The scene is built from the helpers below, Step() runs a frame over it, and a renderer then
    // draws it into memory. World positions and UI positions both count from the middle of a 1080
    // by 1920 screen, which is why the expected points are written as offsets from 540 and 960.
    class RendererTest : public Testing::UiFixture
    {
    protected:
        void SetUp() override
        {
            UiFixture::SetUp();
            GameObject* eye = GameObject::Create("Camera");
            // Set back along z so that the sprites, at z = 0, lie in front of the camera. With x
            // and y at zero, a world point lands on screen at (540 + 192x, 960 + 192y): the square
            // at (0, 2) has its middle at (540, 1344).
            eye->GetTransform().SetPosition({0, 0, -10});
            m_camera = eye->AddComponent<Camera>();
            m_camera->SetOrthographicSize(5); // 192 screen pixels a unit on 1080 by 1920
            m_camera->SetBackgroundColor(k_sky);
        }

        // Creation can fail with a message, which goes into the test's output. The check is an
        // EXPECT because GoogleTest's ASSERT macros return without a value and so cannot stand in
        // a function that returns one; after a failure the caller receives the null pointer.
        std::unique_ptr<Renderer> Offscreen(int width = 1080, int height = 1920)
        {
            std::string error;
            auto renderer = Renderer::CreateOffscreen(width, height, error);
            EXPECT_TRUE(renderer) << error;
            return renderer;
        }

        // No sprite is set, so the renderer draws a plain rectangle of the colour. The size is in
        // world units and the position is the centre: {2, 2} at the origin covers 384 by 384
        // screen pixels, from 348 to 732 across.
        SpriteRenderer* Square(const std::string& name, Vector3 position, Vector2 size, Color32 colour)
        {
            GameObject* object = GameObject::Create(name);
            object->GetTransform().SetPosition(position);
            auto* sprite = object->AddComponent<SpriteRenderer>();
            sprite->SetSize(size);
            sprite->SetColor(colour);
            return sprite;
        }

        // Size and position are in screen pixels, with the position measured from the middle of
        // the layer to the middle of the label. {1000, 200} at {0, 700} thus spans x from 40 to
        // 1040 and y from 1560 to 1760.
        UI::Label* Text(GameObject* parent, const std::string& text, Vector2 size, Vector2 position, float fontSize = 80)
        {
            UI::RectTransform* rect = Element(parent, "Text", size, position, false);
            auto* label = rect->GetGameObject().AddComponent<UI::Label>();
            label->SetFontSize(fontSize);
            label->SetText(text);
            return label;
        }

        // The picture's pixel at a screen point.
        static Color32 At(Renderer& renderer, const Texture& picture, Vector2 screen)
        {
            // The renderer's own mapping turns the screen point into a target pixel, so the same
            // point can be used for targets of different sizes. The casts drop the fraction, which
            // picks the pixel that contains the point.
            Vector2 p = renderer.ScreenToTarget(screen);
            return picture.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
        }

        // Pixels of the colour inside a screen rectangle.
        static int Count(Renderer& renderer, const Texture& picture, Rect screen, Color32 colour, int tolerance = 40)
        {
            // Screen y grows upwards and picture rows grow downwards, so the rectangle's top left
            // corner is (XMin, YMax) and becomes the start of both loops. Passing YMin there would
            // give a range that runs backwards and counts nothing.
            Vector2 a = renderer.ScreenToTarget({screen.XMin(), screen.YMax()}), b = renderer.ScreenToTarget({screen.XMax(), screen.YMin()});
            int count = 0;
            // The ranges leave out their last row and column, so two rectangles that share an edge
            // never count a pixel twice. Sums over several boxes can then be compared with the
            // count of the whole picture.
            for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
                for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
                    if (Near(picture.GetPixel(x, y), colour, tolerance)) ++count;
            return count;
        }

        // Owned by its game object. Tests use it to change the background, for example to black
        // where lit pixels are to be counted.
        Camera* m_camera = nullptr;
    };

    TEST_F(RendererTest, DrawsTheWorldThroughTheCameraThenTheLayersBackToFront)
    {
        // World: a red square above the centre, a textured square below it,
        // a green square masked to a small window at the left.
        Square("Red", {0, 2, 0}, {2, 2}, k_red);
        // Same centre as the red square but twice as wide, and sorted behind it. Red hides the
        // middle 384 pixels and green shows from 192 to 384 pixels to either side, so the sample
        // 300 pixels out must be green while the centre stays red.
        Square("Behind", {0, 2, 0}, {4, 0.5f}, k_green)->SetSortingOrder(-1);
        GameObject* picture = GameObject::Create("Picture");
        picture->GetTransform().SetPosition({0, -2, 0});
        auto* pictureRenderer = picture->AddComponent<SpriteRenderer>();
        // Two texels across two units make each quadrant 192 screen pixels wide. The samples sit
        // 96 pixels from the sprite's middle at (540, 576), the centre of each quadrant and the
        // point furthest from any blending between neighbours.
        pictureRenderer->SetSprite(std::make_shared<Sprite>(Quadrants(), Rect(0, 0, 2, 2), Sprite::k_pivotCentre));
        pictureRenderer->SetSize({2, 2});
        // The sprite reaches 384 pixels above and below y = 960, but the mask only 96. The sample
        // at 960 + 150 lies inside the sprite and outside the mask, so seeing sky there proves
        // that the mask cuts it.
        SpriteRenderer* masked = Square("Masked", {-2, 0, 0}, {1, 4}, k_green);
        masked->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        GameObject* maskObject = GameObject::Create("Mask");
        maskObject->GetTransform().SetPosition({-2, 0, 0});
        maskObject->AddComponent<SpriteMask>()->SetSize({1, 1});

        // UI: an image at the bottom, a clipped image; a dimming layer above
        // everything but the last image, which is in a higher layer still.
        GameObject* hud = Layer("Hud", 0);
        Element(hud, "Bar", {400, 100}, {0, -800})->GetGameObject().GetComponent<UI::Image>()->SetColor(k_yellow);
        UI::RectTransform* window = Element(hud, "Window", {100, 100}, {400, -800}, false);
        // The image inside is 400 pixels wide and its window 100, both centred at x = 940. A
        // sample 80 pixels to the right falls within the image but beyond the window's half width
        // of 50, so only clipping can leave sky there.
        window->GetGameObject().AddComponent<UI::RectMask>();
        Element(&window->GetGameObject(), "Inside", {400, 400})->GetGameObject().GetComponent<UI::Image>()->SetColor(k_blue);
        GameObject* dim = Layer("Dim", 20);
        // Half-opaque black over the full screen halves everything in the world and in the layer
        // below, which is why nearly every expected colour goes through half(). The badge's layer
        // has a higher order, 30 against 20, and keeps its full white.
        dim->GetComponent<UILayer>()->SetOpacity(0.5f);
        UI::RectTransform* cover = Element(dim, "Cover", {0, 0});
        cover->Stretch();
        cover->GetGameObject().GetComponent<UI::Image>()->SetColor(k_black);
        Element(Layer("Top", 30), "Badge", {100, 100}, {-400, 800})->GetGameObject().GetComponent<UI::Image>()->SetColor(k_white);
        Step();

        auto renderer = Offscreen();
        renderer->Draw();
        Texture shot = renderer->Capture();
        ASSERT_EQ(shot.Width(), 1080);
        ASSERT_EQ(shot.Height(), 1920);
        // Integer division rounds down, so 51 becomes 25 where blending may give 26. The default
        // tolerance of Near takes up such differences.
        auto half = [](Color32 c) { return Color32(static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2)); };
        struct Case
        {
            const char* name;
            Vector2 screen;
            Color32 expected;
        } cases[] = {
            {"sky", {1000, 1000}, half(k_sky)},
            {"red square", {540, 1344}, half(k_red)},
            {"red square's edge inside", {540 + 185, 1344}, half(k_red)},
            {"beside the red square", {540 + 200, 1700}, half(k_sky)},
            {"green bar behind the red square shows beside it", {540 + 300, 1344}, half(k_green)},
            {"texture's top-left quadrant", {540 - 96, 576 + 96}, half(k_red)},
            {"texture's top-right quadrant", {540 + 96, 576 + 96}, half(k_green)},
            {"texture's bottom-left quadrant", {540 - 96, 576 - 96}, half(k_blue)},
            {"texture's bottom-right quadrant", {540 + 96, 576 - 96}, half(k_white)},
            {"masked sprite inside its mask", {156, 960}, half(k_green)},
            {"masked sprite outside its mask", {156, 960 + 150}, half(k_sky)},
            {"yellow bar", {540, 160}, half(k_yellow)},
            {"clipped image inside its window", {940, 160}, half(k_blue)},
            {"clipped image outside its window", {940 + 80, 160}, half(k_sky)},
            {"the top layer is not dimmed", {140, 1760}, k_white},
        };
        for (const Case& c : cases)
        {
            Color32 seen = At(*renderer, shot, c.screen);
            EXPECT_TRUE(Near(seen, c.expected)) << c.name << ": " << Describe(seen) << ", not " << Describe(c.expected);
        }
        // Red, Behind, Picture and Masked are counted; the SpriteMask is not, since it only limits
        // what another sprite shows. In the same way the window, which has a mask and no image,
        // adds nothing to the four UI graphics: bar, inside, cover and badge.
        EXPECT_EQ(renderer->LastStats().worldSprites, 4);
        EXPECT_EQ(renderer->LastStats().uiGraphics, 4);
    }

    // A stretched picture is blended from a copy at its drawn size and
    // tint; what the renderer keeps for later frames (textures, their
    // copies, glyphs) is what the screen still shows, a while after it goes.
    TEST_F(RendererTest, StretchedPicturesBlendInTheirTintAndWhatIsKeptFollowsTheScreen)
    {
        // A real texture is needed here, because a plain coloured square has no picture to stretch
        // and so would not exercise the scaled copies. White leaves the tint alone to decide the
        // colour.
        auto white = std::make_shared<Texture>(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) white->SetPixel(x, y, {255, 255, 255, 255});
        GameObject* picture = GameObject::Create("Picture");
        auto* sprite = picture->AddComponent<SpriteRenderer>();
        sprite->SetSprite(std::make_shared<Sprite>(white, Rect(0, 0, 4, 4), Sprite::k_pivotCentre));
        sprite->SetSize({2, 2});
        sprite->SetColor(Color(1, 0, 0, 0.5f));
        UI::Label* label = Text(Layer("Hud"), "Park", {600, 200}, {0, -700});
        Step();
        auto renderer = Offscreen();
        renderer->Draw();
        Texture shot = renderer->Capture();
        const Color32 seen = At(*renderer, shot, {540, 960});
        // Half of red plus half of the sky: ((255 + 51) / 2, 102 / 2, 204 / 2) = (153, 51, 102).
        // The tolerance of 2 leaves room for rounding but not for a tint applied twice.
        const Color32 expected{static_cast<uint8_t>((255 + k_sky.r) / 2), static_cast<uint8_t>(k_sky.g / 2), static_cast<uint8_t>(k_sky.b / 2)};
        EXPECT_TRUE(Near(seen, expected, 2)) << "half red over the sky: " << Describe(seen) << ", not " << Describe(expected);
        const bool font = renderer->HasFont();
        const int glyphs = renderer->LastStats().keptGlyphs;
        // Without a font no text can be drawn, so the number of glyphs is checked only where there
        // is one. The four letters of "Park" are all different and each needs a glyph of its own.
        if (font)
        {
            EXPECT_EQ(glyphs, 4);
        }
        EXPECT_EQ(renderer->LastStats().keptTextures, 2) << "the picture and its copy at the drawn size";

        // Drawn again and again at one size, nothing more is made.
        for (int frame = 0; frame < 10; ++frame) renderer->Draw();
        EXPECT_EQ(renderer->LastStats().keptTextures, 2);
        EXPECT_EQ(renderer->LastStats().keptGlyphs, glyphs);

        // A size that changes every frame makes a copy each, and they go once not drawn.
        for (int frame = 0; frame < 5; ++frame)
        {
            // The widths run from 2.1 to 2.5, none of them drawn before, so each frame needs a new
            // copy. Together with the texture itself and the copy at width 2.0, still kept from
            // the earlier draws, that gives 1 + 1 + 5 = 7.
            sprite->SetSize({2.0f + 0.1f * static_cast<float>(frame + 1), 2});
            Step();
            renderer->Draw();
        }
        EXPECT_EQ(renderer->LastStats().keptTextures, 7);
        // Large copies made frame after frame do not pile up: past a
        // budget, the ones drawn longest ago go first (each of these is
        // 3.7 MB; twenty are kept for no more than a few).
        for (int frame = 0; frame < 20; ++frame)
        {
            // Each copy is about 962 to 998 pixels wide and 960 high at four bytes a pixel.
            // Keeping all twenty until they aged out would take over 70 MB, so the limit of 10
            // textures below holds only if older copies are dropped by size as well as by age.
            sprite->SetSize({5.0f + 0.01f * static_cast<float>(frame + 1), 5});
            Step();
            renderer->Draw();
        }
        EXPECT_LE(renderer->LastStats().keptTextures, 10);
        // The label and the picture leave the screen; the picture's texture stays alive here.
        Object::Destroy(&label->GetGameObject());
        // Destruction takes effect at the end of a frame, so the Step below has to run before the
        // draws that are to find the screen empty.
        Object::Destroy(picture);
        Step();
        // Age is counted in draws here, as no Step runs in between, and draws that find nothing
        // changed must count too. The local pointer still holds the texture, so it can leave the
        // renderer's store only for not having been drawn.
        for (int frame = 0; frame < 61; ++frame) renderer->Draw();
        EXPECT_EQ(renderer->LastStats().keptTextures, 0);
        EXPECT_EQ(renderer->LastStats().keptGlyphs, 0);
    }

    // The scale is the smaller of width / 1080 and height / 1920, which keeps the whole screen
    // visible. For 800 by 480 these are 0.74 and 0.25, for 270 by 900 they are 0.25 and 0.47, so
    // all three targets come out at 0.25.
    TEST_F(RendererTest, ScalesTheScreenToFitAndLeavesTheBandsBlack)
    {
        Square("Red", {0, 0, 0}, {2, 2}, k_red);
        Step();
        struct Case
        {
            const char* name;
            int width, height;
            float scale;
        } cases[] = {
            {"a quarter", 270, 480, 0.25f},
            {"wider than the screen", 800, 480, 0.25f},
            {"taller than the screen", 270, 900, 0.25f},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            auto renderer = Offscreen(c.width, c.height);
            renderer->Draw();
            Texture shot = renderer->Capture();
            EXPECT_FLOAT_EQ(renderer->Scale(), c.scale);
            EXPECT_TRUE(Near(At(*renderer, shot, {540, 960}), k_red));
            // Close to the screen's own corner, and still sky: the bands must lie outside the
            // screen's picture and not cover part of it.
            EXPECT_TRUE(Near(At(*renderer, shot, {30, 30}), k_sky));
            // The two mappings must undo each other, including the offset of the bands, wherever a
            // point on the target is turned back into a screen position.
            Vector2 round = renderer->TargetToScreen(renderer->ScreenToTarget({123, 456}));
            EXPECT_NEAR(round.x, 123, 0.01);
            EXPECT_NEAR(round.y, 456, 0.01);
            // The corners of the target lie outside the screen's picture when
            // the shapes differ.
            bool bands = c.width * 1920 != c.height * 1080;
            EXPECT_EQ(shot.GetPixel(0, 0) == k_black, bands);
        }
    }

    TEST_F(RendererTest, DrawsLabelsWithTheirColourAlignmentAndRichText)
    {
        // Whether a font was found is known only to a renderer, so a tiny one is made just to ask
        // and goes at the end of the statement. The skip leaves the test at once, before any label
        // is made.
        if (!Offscreen(8, 8)->HasFont()) GTEST_SKIP() << "no font on this machine";
        // On black, any bright pixel must come from a label, so counts of exactly zero can be
        // demanded.
        m_camera->SetBackgroundColor(k_black);
        GameObject* layer = Layer("Texts");
        // Rows of labels 200 pixels high across the screen.
        UI::Label* left = Text(layer, "Left", {1000, 200}, {0, 700});
        left->SetAlignment(UI::TextAlignment::Left);
        UI::Label* right = Text(layer, "Right", {1000, 200}, {0, 450});
        right->SetAlignment(UI::TextAlignment::Right);
        Text(layer, "<color=#ff0000>Red</color> <color=#00ff00>Green</color>", {1000, 200}, {0, 200});
        UI::Label* hidden = Text(layer, "Hidden", {1000, 200}, {0, -50});
        hidden->SetMaxVisibleCharacters(0);
        // Its box spans x from 390 to 690 and y from 160 to 760. The checks at the end look at the
        // columns up to 380 and from 700 on, 10 pixels clear of the box, for text that failed to
        // wrap.
        UI::Label* wrapped = Text(layer, "one two three four five six seven", {300, 600}, {0, -500}, 60);
        wrapped->SetAlignment(UI::TextAlignment::Top);
        Step();

        auto renderer = Offscreen();
        renderer->Draw();
        Texture shot = renderer->Capture();
        auto row = [](float centreY, float x0, float x1) { return Rect(x0, centreY - 100, x1 - x0, 200); };
        // Screen rows: labels' centres at 960 + their anchored position.
        EXPECT_GT(Count(*renderer, shot, row(1660, 40, 540), k_white), 200) << "left-aligned text on the left";
        EXPECT_EQ(Count(*renderer, shot, row(1660, 540, 1040), k_white), 0) << "nothing of it on the right";
        EXPECT_EQ(Count(*renderer, shot, row(1410, 40, 540), k_white), 0) << "right-aligned text not on the left";
        EXPECT_GT(Count(*renderer, shot, row(1410, 540, 1040), k_white), 200) << "right-aligned text on the right";
        // The line of two words is centred, so the red word falls in the left half and the green
        // one in the right. This also shows that the tags themselves take up no room as text.
        int red = Count(*renderer, shot, row(1160, 0, 540), k_red), green = Count(*renderer, shot, row(1160, 540, 1080), {0, 255, 0});
        EXPECT_GT(red, 100);
        EXPECT_GT(green, 100);
        // A narrow tolerance, since only a pixel with all three channels at 245 or more would show
        // a character that kept the label's own white.
        EXPECT_EQ(Count(*renderer, shot, row(1160, 0, 1080), k_white, 10), 0) << "every character takes its tag's colour";
        EXPECT_EQ(Count(*renderer, shot, row(910, 0, 1080), k_white), 0) << "no character of a label showing none";
        // The wrapped label's 300-pixel column, several lines from its top down.
        EXPECT_EQ(Count(*renderer, shot, Rect(0, 160, 380, 600), k_white), 0);
        EXPECT_EQ(Count(*renderer, shot, Rect(700, 160, 380, 600), k_white), 0);
        // The strip is the top 60 pixels of the box, from y = 700 to 760. Light here together with
        // light 200 pixels further down shows that lines start at the top and run downwards.
        EXPECT_GT(Count(*renderer, shot, Rect(390, 700, 300, 60), k_white), 100) << "the first line at the top";
        EXPECT_GT(Count(*renderer, shot, Rect(390, 460, 300, 100), k_white), 100) << "later lines below it";
    }

    // Wrapped labels, long words and explicit newlines included, in narrow
    // columns at each alignment and with automatic sizing: every lit pixel
    // lies inside its label's rectangle, and each label shows several lines.
    TEST_F(RendererTest, WrappedLabelsStayInsideTheirRectangles)
    {
        if (!Offscreen(8, 8)->HasFont()) GTEST_SKIP() << "no font on this machine";
        m_camera->SetBackgroundColor(k_black);
        GameObject* layer = Layer("Texts");
        struct Case
        {
            const char* text;
            UI::TextAlignment alignment;
            bool autoSizing;
        } cases[] = {
            {"Welcome to your new enclosure: Himalaya!", UI::TextAlignment::TopLeft, false},
            {"A Supercalifragilistic word", UI::TextAlignment::Center, false},
            {"Snow leopard\nRed panda and a yak", UI::TextAlignment::BottomRight, false},
            {"Welcome to your new enclosure: Himalaya! Welcome to your new enclosure: Himalaya!", UI::TextAlignment::Top, true},
        };
        // Columns 220 pixels wide with 40 between them, from x = 20.
        const float width = 220, height = 700, gap = 40;
        std::vector<Rect> boxes;
        for (size_t k = 0; k < std::size(cases); ++k)
        {
            // The columns' middles fall at 130, 390, 650 and 910, so the last one ends at 1020 and
            // all four fit the screen. Positions count from the middle, hence the 540 taken off
            // when the label is made. Text that strays a little lands in the 40-pixel gap and not
            // in a neighbour's box.
            const float centreX = 20 + width / 2 + static_cast<float>(k) * (width + gap);
            UI::Label* label = Text(layer, cases[k].text, {width, height}, {centreX - 540, 0}, 56);
            label->SetAlignment(cases[k].alignment);
            label->SetAutoSizing(cases[k].autoSizing);
            label->SetFontSizeLimits(20, 56);
            // The same rectangle again in screen coordinates, y from 610 to 1310. It has to change
            // together with the label's size and position above, or the counts compare the wrong
            // areas.
            boxes.emplace_back(centreX - width / 2, 960 - height / 2, width, height);
        }
        Step();

        auto renderer = Offscreen();
        renderer->Draw();
        Texture shot = renderer->Capture();
        // A tolerance of 160 accepts every pixel whose channels are all at 95 or more, so the
        // softened edges of letters count as well as their solid insides. The boxes below must use
        // the same tolerance for the sums to agree.
        const int lit = Count(*renderer, shot, Rect(0, 0, 1080, 1920), k_white, 160);
        int inside = 0;
        for (size_t k = 0; k < boxes.size(); ++k)
        {
            SCOPED_TRACE(cases[k].text);
            const Rect& box = boxes[k];
            const int here = Count(*renderer, shot, box, k_white, 160);
            inside += here;
            EXPECT_GT(here, 300);
            // Lines one under another: lit rows in more than one band of the box.
            int bands = 0;
            for (float y = box.YMin(); y < box.YMax(); y += 100)
                if (Count(*renderer, shot, Rect(box.XMin(), y, width, 100), k_white, 160) > 0) ++bands;
            EXPECT_GE(bands, 2);
        }
        // Equal only if no lit pixel lies outside all the boxes. This relies on the boxes not
        // overlapping, as a shared pixel would be added twice.
        EXPECT_EQ(lit, inside) << "pixels outside the labels' rectangles";
    }

    // "Himalaya" fits a 220-pixel column in two broken halves at a large size,
    // and whole on one line at a smaller one: automatic sizing takes the smaller.
    TEST_F(RendererTest, AutoSizedWrappedLabelsBreakNoWordWhereASmallerSizeFits)
    {
        if (!Offscreen(8, 8)->HasFont()) GTEST_SKIP() << "no font on this machine";
        m_camera->SetBackgroundColor(k_black);
        // Starts at the upper size limit, where the word does not fit the width whole. Choosing
        // the largest size whose lines merely fit the box's height would therefore break it in
        // two.
        UI::Label* label = Text(Layer("Texts"), "Himalaya", {220, 300}, {0, 0}, 120);
        label->SetAutoSizing(true);
        label->SetFontSizeLimits(20, 120);
        Step();

        auto renderer = Offscreen();
        renderer->Draw();
        Texture shot = renderer->Capture();
        const Rect box(430, 810, 220, 300);
        EXPECT_GT(Count(*renderer, shot, box, k_white, 160), 300);
        // Both start at the opposite end of the box, so the first lit strip sets them both. Each
        // strip is 2 pixels high, and the upper bound takes y + 2 to include the strip itself.
        float lowest = box.YMax(), highest = box.YMin();
        for (float y = box.YMin(); y < box.YMax(); y += 2)
            if (Count(*renderer, shot, Rect(box.XMin(), y, box.width, 2), k_white, 160) > 0)
            {
                lowest = std::min(lowest, y);
                highest = std::max(highest, y + 2);
            }
        EXPECT_LT(highest - lowest, 80) << "one line, not a word broken over two";
    }

    TEST_F(RendererTest, SavesScreenshotsAsPngAndSaysWhyNot)
    {
        Square("Red", {0, 0, 0}, {2, 2}, k_red);
        // A stretched picture's shades, over many bands of rows.
        GameObject* picture = GameObject::Create("Picture");
        picture->GetTransform().SetPosition({0, -3, 0});
        auto* shades = picture->AddComponent<SpriteRenderer>();
        shades->SetSprite(std::make_shared<Sprite>(Quadrants(), Rect(0, 0, 2, 2), Sprite::k_pivotCentre));
        shades->SetSize({3, 2});
        Step();
        auto renderer = Offscreen(270, 480);
        const std::string path = DataFolder() + "/shot.png";
        std::string error;
        // No Draw comes before this call, so saving has to bring the picture up to date by itself;
        // the red pixel checked at the centre shows that it did.
        ASSERT_TRUE(renderer->SaveScreenshot(path, error)) << error;
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being parsed as the
        // declaration of a function. The stream is opened as binary so that no byte of the PNG is
        // translated as a line ending.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto decoded = Texture::Decode(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->Width(), 270);
        EXPECT_EQ(decoded->Height(), 480);
        EXPECT_TRUE(Near(decoded->GetPixel(135, 240), k_red));
        // PNG loses nothing, so the decoded file must equal the captured picture exactly, the
        // shades of the stretched sprite included, and no tolerance is allowed.
        EXPECT_EQ(decoded->Pixels(), renderer->Capture().Pixels());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DataFolder()), std::filesystem::directory_iterator()), 1)
            << "no temporary file left";

        // The folder does not exist and is not created for the caller: saving returns false and
        // the message names the full path.
        EXPECT_FALSE(renderer->SaveScreenshot(DataFolder() + "/missing/shot.png", error));
        EXPECT_NE(error.find("cannot write " + DataFolder() + "/missing/shot.png"), std::string::npos) << error;
        EXPECT_FALSE(Renderer::CreateOffscreen(0, 10, error));
        EXPECT_FALSE(error.empty());
    }

    TEST_F(RendererTest, DrawsAtTheEndOfEveryFrameAlsoTheFrameThatQuits)
    {
        SpriteRenderer* square = Square("Red", {0, 0, 0}, {2, 2}, k_red);
        auto renderer = Offscreen(54, 96);
        // From here on each Step also draws, at the end of its frame, and the test reads the
        // statistics without calling Draw itself.
        renderer->AttachToEngine();
        Step();
        EXPECT_EQ(renderer->LastStats().worldSprites, 1);
        // Destroyed at the end of the frame, before the drawing.
        GameObject::Destroy(&square->GetGameObject());
        Step();
        EXPECT_EQ(renderer->LastStats().worldSprites, 0);

        Square("Blue", {0, 0, 0}, {2, 2}, k_blue);
        Engine::Instance().Quit(); // outside a frame: at once, nothing drawn
        EXPECT_TRUE(Engine::Instance().HasQuit());
        // The blue square already exists, so a draw made by Quit would have counted it and given
        // 1. The 0 is left from the last Step.
        EXPECT_EQ(renderer->LastStats().worldSprites, 0);
        // The renderer has to take its hook out of the engine when it is destroyed; otherwise the
        // Step below would call into an object that no longer exists.
        renderer.reset();
        Step(); // no hook left to call
    }

    // Two figures of a body and a hat each: every part of the figure whose
    // group sorts in front is drawn after every part of the other.
    TEST_F(RendererTest, SortingGroupsDrawTheirSpritesAsOneUnit)
    {
        // The hat is made before the body, so creation order alone would give the wrong result.
        // Sorted without groups, the ground at -100 would come first, then both bodies at 1 and
        // both hats at 9; the group's order has to be compared before that of its parts.
        auto figure = [&](const std::string& name, int groupOrder) {
            GameObject* root = GameObject::Create(name);
            root->AddComponent<SortingGroup>()->SetSortingOrder(groupOrder);
            for (auto [part, order] : {std::pair{"Hat", 9}, std::pair{"Body", 1}})
            {
                GameObject* child = root->CreateChild(name + part);
                auto* sprite = child->AddComponent<SpriteRenderer>();
                sprite->SetSortingOrder(order);
            }
            return root;
        };
        figure("Back", -200);
        Square("Ground", {0, 0, 0}, {4, 4}, k_green)->SetSortingOrder(-100);
        figure("Front", 50);
        std::vector<std::string> names;
        // The list is in drawing order, back to front, and can be read without a renderer.
        for (const WorldDrawItem& item : WorldDrawList::Collect()) names.push_back(item.renderer->GetName());
        EXPECT_EQ(names, (std::vector<std::string>{"BackBody", "BackHat", "Ground", "FrontBody", "FrontHat"}));
    }

    TEST(WorldDrawListTest, MaskRegionsCoverTheUnionOrTheRest)
    {
        const Rect area(0, 0, 100, 100);
        // Adds up the areas without looking for overlaps, so it equals the covered area only if
        // the regions are disjoint. For the two overlapping masks that is 2500 + 2500 - 625 =
        // 4375; regions that shared the 25 by 25 corner would give 5000.
        auto areaOf = [](const std::vector<Rect>& rects) {
            float sum = 0;
            for (const Rect& r : rects) sum += r.width * r.height;
            return sum;
        };
        auto contains = [](const std::vector<Rect>& rects, Vector2 p) {
            for (const Rect& r : rects)
                if (r.Contains(p)) return true;
            return false;
        };
        // The last case is clipped to the area first: a mask from -50 to 50 across and -50 to 150
        // upwards leaves 50 by 100, which is 5000.
        struct Case
        {
            const char* name;
            std::vector<Rect> masks;
            float insideArea;
            Vector2 inPoint, outPoint;
        } cases[] = {
            {"no mask", {}, 0, {-1, -1}, {50, 50}},
            {"one mask", {Rect(10, 20, 30, 40)}, 1200, {20, 30}, {50, 50}},
            {"overlapping masks", {Rect(0, 0, 50, 50), Rect(25, 25, 50, 50)}, 4375, {60, 60}, {10, 90}},
            {"a mask beyond the area", {Rect(-50, -50, 100, 200)}, 5000, {10, 90}, {60, 10}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::vector<Rect> inside = WorldDrawList::MaskRegions(area, c.masks, true);
            std::vector<Rect> outside = WorldDrawList::MaskRegions(area, c.masks, false);
            EXPECT_FLOAT_EQ(areaOf(inside), c.insideArea);
            EXPECT_FLOAT_EQ(areaOf(outside), 10000 - c.insideArea);
            // A negative x marks the case without masks, where no point lies inside.
            if (c.inPoint.x >= 0)
            {
                EXPECT_TRUE(contains(inside, c.inPoint));
            }
            EXPECT_FALSE(contains(inside, c.outPoint));
            EXPECT_TRUE(contains(outside, c.outPoint));
        }
    }

    TEST_F(RendererTest, DrawsTheGleamOfAnImagesMaterialAsABandOfLightAndItsTint)
    {
        // A dark image 600 wide with the gleam's band in its middle, and a
        // white one tinted red by its material.
        GameObject* hud = Layer("Hud");
        auto* dark = Element(hud, "Dark", {600, 200}, {0, 300})->GetGameObject().GetComponent<UI::Image>();
        dark->SetColor(Color(0.2f, 0.2f, 0.2f, 1));
        // The location is a share of the way across the image and the width a share of the image's
        // width. At 0.5 and 0.1 on 600 pixels, the light is strongest at x = 540 and fades to
        // nothing 60 pixels to either side.
        auto gleam = std::make_shared<Material>(Material::k_shaderGleam);
        gleam->SetFloat("_GleamLocation", 0.5f);
        gleam->SetFloat("_GleamWidth", 0.1f);
        gleam->SetColor("_GleamColor", Color::White());
        dark->SetMaterial(gleam);
        auto* tinted = Element(hud, "Tinted", {200, 200}, {0, -300})->GetGameObject().GetComponent<UI::Image>();
        auto tint = std::make_shared<Material>();
        tint->SetColor(Material::k_propertyColour, Color(1, 0, 0, 1));
        tinted->SetMaterial(tint);
        Step();

        auto renderer = Offscreen();
        renderer->Draw();
        Texture shot = renderer->Capture();
        // The light is added and then limited to 255. In the middle 51 + 255 gives white; 30
        // pixels out, half the light gives 51 + 127 = 178, where mixing towards white would have
        // given 153.
        const Color32 darkColour{51, 51, 51};
        struct Case
        {
            const char* name;
            Vector2 screen;
            Color32 expected;
            int tolerance;
        } cases[] = {
            {"the band's middle is the gleam's colour", {540, 1260}, k_white, 8},
            {"half-way out the band adds half the light", {540 + 30, 1260}, {178, 178, 178}, 12},
            {"beyond the band the image shows", {540 + 100, 1260}, darkColour, 4},
            {"the tint colours the image", {540, 660}, k_red, 4},
        };
        for (const Case& c : cases)
        {
            Color32 seen = At(*renderer, shot, c.screen);
            EXPECT_TRUE(Near(seen, c.expected, c.tolerance)) << c.name << ": " << Describe(seen) << ", not " << Describe(c.expected);
        }
        // Only the gleam counts as an effect. The material that merely tints is drawn as an
        // ordinary image in another colour.
        EXPECT_EQ(renderer->LastStats().materialEffects, 1);

        // Location 0 keeps the band just outside the left edge; width 0 draws none.
        for (float location : {0.0f, 1.0f})
        {
            // The samples lie one pixel inside each edge. A band centred on the edge itself would
            // make that pixel almost white, so at 0 and 1 its centre has to lie a full band's
            // width beyond the image. The material changes without a Step, and Draw must notice
            // that by itself.
            gleam->SetFloat("_GleamLocation", location);
            renderer->Draw();
            Texture edge = renderer->Capture();
            EXPECT_TRUE(Near(At(*renderer, edge, {540 - 299, 1260}), darkColour, 4)) << location;
            EXPECT_TRUE(Near(At(*renderer, edge, {540 + 299, 1260}), darkColour, 4)) << location;
        }
        gleam->SetFloat("_GleamLocation", 0.5f);
        gleam->SetFloat("_GleamWidth", 0);
        renderer->Draw();
        EXPECT_EQ(renderer->LastStats().materialEffects, 0);
    }

    TEST_F(RendererTest, DrawsTheEffectOfAnImagesMaterialDarkeningItByItsAmount)
    {
        GameObject* hud = Layer("Hud");
        auto* picture = Element(hud, "Picture", {200, 200})->GetGameObject().GetComponent<UI::Image>();
        auto effect = std::make_shared<Material>(Material::k_shaderEffect);
        picture->SetMaterial(effect);
        Step();
        auto renderer = Offscreen();
        struct Case
        {
            float amount;
            uint8_t grey;
        } cases[] = {{0, 255}, {0.5f, 170}, {1, 85}, {3, 85}};
        // The expected greys follow 255 × (1 - amount × 2 / 3), with the amount limited to 1: 0.5
        // gives 170, 1 gives 85, and 3 gives 85 again.
        for (const Case& c : cases)
        {
            effect->SetFloat(Material::k_propertyEffectAmount, c.amount);
            renderer->Draw();
            Texture shot = renderer->Capture();
            const Color32 seen = At(*renderer, shot, {540, 960});
            EXPECT_TRUE(Near(seen, {c.grey, c.grey, c.grey}, 3)) << c.amount << ": " << Describe(seen);
        }
    }

    TEST_F(RendererTest, DrawsTheMythicalMaterialAsAHueThatTurnsWithTime)
    {
        GameObject* hud = Layer("Hud");
        auto* picture = Element(hud, "Picture", {200, 200})->GetGameObject().GetComponent<UI::Image>();
        auto mythical = std::make_shared<Material>(Material::k_shaderMythical);
        mythical->SetFloat(Material::k_propertyHueSpeed, 1.0f);
        picture->SetMaterial(mythical);
        Step();
        auto renderer = Offscreen();
        // A third of a turn apart the tint has moved on to another hue.
        std::vector<Color32> seen;
        for (int i = 0; i < 2; ++i)
        {
            renderer->Draw();
            Texture shot = renderer->Capture();
            seen.push_back(At(*renderer, shot, {540, 960}));
            EXPECT_EQ(renderer->LastStats().materialEffects, 1);
            // At a speed of 1 the hue makes one full turn a second, so this moves it by a third.
            // Nothing else in the scene changes between the two draws, so the passing of time
            // alone must be enough to have the image drawn again.
            Time::AdvanceRealTime(1.0 / 3.0);
        }
        EXPECT_FALSE(Near(seen[0], seen[1], 20)) << Describe(seen[0]) << " then " << Describe(seen[1]);
        for (const Color32& colour : seen) EXPECT_GE(std::max({colour.r, colour.g, colour.b}), 200) << "bright: " << Describe(colour);
    }

    // A Draw draws again only where something changed, and the picture it
    // leaves is, pixel for pixel, the one a whole drawing gives: pictures
    // moving, stretched, mirrored, turned, translucent, masked and passing
    // each other; a text counting; a gleam sweeping; a fill turning; a panel
    // hiding a changing picture; items made and destroyed; the background's
    // colour changed. The target is narrower than the screen, so that bands
    // show beside it and every picture is drawn stretched.
    TEST_F(RendererTest, DrawsOnlyWhatChangedAndLeavesThePictureAWholeDrawingGives)
    {
        auto sprite = std::make_shared<Sprite>(Quadrants(), Rect(0, 0, 2, 2), Sprite::k_pivotCentre);
        // Starts from the plain square and gives it the shared texture, so all these sprites use
        // one texture at different sizes and tints.
        auto picture = [&](const std::string& name, Vector3 position, Vector2 size, Color colour) {
            SpriteRenderer* renderer = Square(name, position, size, k_white);
            renderer->SetSprite(sprite);
            renderer->SetColor(colour);
            return renderer;
        };
        // Moves 0.11 units a frame, about 5.3 pixels on this target, so its edges keep falling at
        // different fractions of a pixel. On its way it crosses the ghost, the passer, the veil
        // and the text at the same height, and each of these has to be drawn again where it was
        // and where it now is.
        SpriteRenderer* walker = picture("Walker", {-2, 1, 0}, {1.3f, 1.3f}, Color(1, 1, 1, 1));
        SpriteRenderer* mirrored = picture("Mirrored", {1, -1, 0}, {1.1f, 0.9f}, Color(1, 1, 1, 1));
        mirrored->SetFlip(true, false);
        SpriteRenderer* turning = picture("Turning", {0, 3, 0}, {1.5f, 1.5f}, Color(1, 1, 1, 0.7f));
        SpriteRenderer* ghost = Square("Ghost", {0.5f, 0.5f, 0}, {2.5f, 1}, Color32(0, 0, 255, 120));
        SpriteRenderer* passer = Square("Passer", {2, 0.5f, 0}, {0.8f, 0.8f}, k_yellow);
        SpriteRenderer* masked = picture("Masked", {-2, -3, 0}, {2, 2}, Color(1, 1, 1, 1));
        masked->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        GameObject* maskObject = GameObject::Create("Mask");
        maskObject->GetTransform().SetPosition({-2, -3, 0});
        maskObject->AddComponent<SpriteMask>()->SetSize({1, 1});

        GameObject* hud = Layer("Hud");
        UI::Label* counter = Text(hud, "0 coins", {700, 150}, {0, 700}, 71);
        // The walker passes under a text that stays.
        Text(hud, "Welcome to the park", {900, 150}, {0, 192}, 75);
        auto* shine = Element(hud, "Shine", {500, 120}, {0, -500})->GetGameObject().GetComponent<UI::Image>();
        shine->SetColor(Color(0.3f, 0.2f, 0.2f, 1));
        auto gleam = std::make_shared<Material>(Material::k_shaderGleam);
        gleam->SetFloat("_GleamWidth", 0.15f);
        gleam->SetColor("_GleamColor", Color::White());
        shine->SetMaterial(gleam);
        auto* dial = Element(hud, "Dial", {160, 160}, {-300, -750})->GetGameObject().GetComponent<UI::Image>();
        dial->SetSprite(sprite);
        dial->SetFillMethod(UI::Image::FillMethod::Radial360);
        // The opaque panel made next covers it completely, so its change of colour every frame
        // must never show through, even though the area may count as changed.
        auto* hidden = Element(hud, "Hidden", {100, 100}, {300, -750})->GetGameObject().GetComponent<UI::Image>();
        auto* panel = Element(hud, "Panel", {300, 300}, {300, -750})->GetGameObject().GetComponent<UI::Image>();
        panel->SetColor(k_green);
        // Translucent and above the walker's path, the mask and the gleam's left part. Where
        // something below it changes, everything under it must be drawn again first, or the
        // darkening would be laid on twice.
        Element(hud, "Veil", {400, 900}, {-250, 100})->GetGameObject().GetComponent<UI::Image>()->SetColor(Color(0, 0, 0, 0.3f));
        Step();

        // Both have the scale 480 / 1920 = 0.25, so the screen's picture is 270 pixels wide and 30
        // columns are left to the bands. One keeps its picture from frame to frame, the other
        // starts over each time.
        auto drawn = Offscreen(300, 480), whole = Offscreen(300, 480);
        SpriteRenderer* born = nullptr;
        for (int frame = 0; frame < 40; ++frame)
        {
            walker->GetGameObject().GetTransform().SetPosition({-2 + 0.11f * static_cast<float>(frame), 1, 0});
            turning->GetGameObject().GetTransform().SetLocalRotation(7.0f * static_cast<float>(frame));
            // Each passes the other: the order they are drawn in changes.
            passer->SetSortingOrder(frame % 10 < 5 ? -1 : 1);
            if (frame % 3 == 0) counter->SetText(std::to_string(frame * 37) + " coins");
            gleam->SetFloat("_GleamLocation", static_cast<float>(frame % 20) / 20.0f);
            dial->SetFillAmount(static_cast<float>(frame % 8) / 8.0f);
            hidden->SetColor(frame % 2 ? k_red : k_blue);
            mirrored->SetColor(Color(1, 1, 1, frame < 20 ? 1.0f : 0.5f));
            if (frame == 12) born = picture("Born", {2, 2.5f, 0}, {0.9f, 0.9f}, Color(1, 1, 1, 1));
            // Destroyed before the Step, so this frame's drawing must already be without it and
            // show again what lay behind.
            if (frame == 25 && born) Object::Destroy(&born->GetGameObject());
            if (frame == 30) Object::Destroy(&ghost->GetGameObject());
            if (frame == 33) m_camera->SetBackgroundColor(k_black);
            Step();
            drawn->Draw();
            // Makes the renderer forget what it has drawn, so its next Draw covers the whole
            // target. Called on this one only, as the reference for the other.
            whole->Invalidate();
            whole->Draw();
            const Texture seen = drawn->Capture(), expected = whole->Capture();
            // Exact equality, bands included. It stops the test at the first frame that differs,
            // because a wrong pixel in the kept picture would stay and make the later frames fail
            // as well.
            ASSERT_EQ(seen.Pixels(), expected.Pixels()) << "frame " << frame;
            EXPECT_EQ(whole->LastStats().drawnPixels, 300 * 480);
            // The first frame has nothing to build on, and in frame 33 the background's new colour
            // touches the whole screen. In every other frame fewer than 72000 of the 144000 pixels
            // may be drawn, or the saving would be lost without the pictures showing it.
            if (frame > 0 && frame != 33)
            {
                EXPECT_LT(drawn->LastStats().drawnPixels, 300 * 480 / 2) << "frame " << frame;
            }
        }
        // A frame in which nothing changed draws nothing, and the picture stays.
        Step();
        drawn->Draw();
        const Texture last = drawn->Capture();
        // No Step and no change since the Draw before, so not one pixel may be drawn and the
        // captured picture must still be the kept one.
        drawn->Draw();
        EXPECT_EQ(drawn->LastStats().drawnPixels, 0);
        EXPECT_EQ(drawn->Capture().Pixels(), last.Pixels());
        // A new renderer draws the same picture.
        auto fresh = Offscreen(300, 480);
        fresh->Draw();
        EXPECT_EQ(fresh->Capture().Pixels(), last.Pixels());
    }
}
