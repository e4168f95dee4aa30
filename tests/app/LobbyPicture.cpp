/*
 * Checks screenshots of the lobby by counting pixels near an expected colour inside fixed
 * rectangles, with no reference image. Load decodes a picture, and the three Expect functions then
 * pass regions, colours and minimum or maximum counts to Count, which asks Near about each pixel.
 * The rectangles are absolute positions on a screen 1080 wide and 1920 high, so a changed layout
 * means changed numbers here.
 */
#include "LobbyPicture.h"

#include "platform/image/Texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

namespace Testing::LobbyPicture
{
    namespace
    {
        using Platform::Color32;

        constexpr Color32 k_sky{140, 201, 237};
        constexpr Color32 k_grass{110, 176, 79};
        constexpr Color32 k_white{255, 255, 255};
        constexpr Color32 k_panel{252, 247, 230};
        constexpr Color32 k_header{38, 77, 51};
        constexpr Color32 k_body{51, 51, 51};
        constexpr Color32 k_cancel{204, 92, 69};
        constexpr Color32 k_confirm{69, 161, 79};

        // Behind the popup's dimmed screen, 40% black.
        Color32 Dimmed(Color32 c)
        {
            // Adding 0.5 before the cast rounds to the nearest value: the sky's 140, 201, 237
            // becomes 84, 121, 142.
            auto d = [](uint8_t v) { return static_cast<uint8_t>(v * 0.6f + 0.5f); };
            return {d(c.r), d(c.g), d(c.b)};
        }

        bool Near(Color32 a, Color32 b, int tolerance)
        {
            // The channels are promoted to int before the subtraction, so a negative difference
            // does not wrap. All three must be within the tolerance.
            return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
        }

        // The panel is 900 by 760 in the middle of the screen.
        constexpr int k_panelLeft = 90, k_panelTop = 580;
    }

    std::shared_ptr<Platform::Texture> Load(const std::string& path)
    {
        // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty
        // buffer to Decode.
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Platform::Texture::Decode(bytes);
    }

    int Count(const Platform::Texture& picture, int x0, int y0, int w, int h, Color32 colour, int tolerance)
    {
        int count = 0;
        // The right and bottom edges are excluded, so w times h pixels are visited.
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (Near(picture.GetPixel(x, y), colour, tolerance)) ++count;
        return count;
    }

    void ExpectScene(const Platform::Texture& picture, bool dimmed)
    {
        ASSERT_EQ(picture.Width(), 1080);
        ASSERT_EQ(picture.Height(), 1920);
        auto shade = [dimmed](Color32 c) { return dimmed ? Dimmed(c) : c; };
        // The region has 600 * 100 = 60000 pixels, so five sixths must be sky.
        EXPECT_GT(Count(picture, 0, 260, 600, 100, shade(k_sky)), 50000) << "sky";
        EXPECT_GT(Count(picture, 0, 1700, 400, 200, shade(k_grass)), 50000) << "grass";
        EXPECT_GT(Count(picture, 100, 40, 880, 140, shade(k_white), 40), 2000) << "the title's letters";
    }

    void ExpectQuestion(const Platform::Texture& picture)
    {
        ASSERT_EQ(picture.Width(), 1080);
        // A strip along the panel's top edge, above the header.
        EXPECT_GT(Count(picture, k_panelLeft + 10, k_panelTop + 5, 880, 30, k_panel, 4), 880 * 30 * 9 / 10) << "the panel";
        EXPECT_GT(Count(picture, k_panelLeft + 50, 620, 800, 140, k_header, 30), 800) << "the header's letters";
        EXPECT_GT(Count(picture, k_panelLeft + 50, 770, 800, 340, k_body, 30), 800) << "the body's letters";
        // Of 53200 pixels 20000 are enough, which leaves room for the caption and the edges.
        EXPECT_GT(Count(picture, 140, 1150, 380, 140, k_cancel, 6), 20000) << "the cancel button";
        EXPECT_GT(Count(picture, 140, 1150, 380, 140, k_white, 40), 300) << "the cancel button's caption";
        EXPECT_GT(Count(picture, 560, 1150, 380, 140, k_confirm, 6), 20000) << "the confirm button";
        EXPECT_GT(Count(picture, 560, 1150, 380, 140, k_white, 40), 300) << "the confirm button's caption";
    }

    void ExpectNoQuestion(const Platform::Texture& picture)
    {
        ASSERT_EQ(picture.Width(), 1080);
        // A few stray pixels of a similar colour are allowed among the 684000 of the panel's area.
        EXPECT_LT(Count(picture, k_panelLeft, k_panelTop, 900, 760, k_panel, 4), 100) << "no panel";
        EXPECT_LT(Count(picture, 560, 1150, 380, 140, k_confirm, 6), 100) << "no confirm button";
    }
}
