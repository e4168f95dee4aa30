#include "ScenePicture.h"

#include "framework/ui/PopupPrivacyNoticeView.h"
#include "platform/image/Texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace Testing::ScenePicture
{
    namespace
    {
        using Platform::Color32;

        constexpr Color32 k_lawn{122, 189, 89};
        constexpr Color32 k_path{222, 199, 143};
        constexpr Color32 k_white{255, 255, 255};
        constexpr Color32 k_cover{41, 84, 51};
        constexpr Color32 k_panel{252, 247, 230};
        constexpr Color32 k_body{51, 51, 51};
        constexpr Color32 k_detail{120, 120, 120};

        // Behind a popup's dimmed screen, 40% black.
        Color32 Dimmed(Color32 c)
        {
            auto d = [](uint8_t v) { return static_cast<uint8_t>(v * 0.6f + 0.5f); };
            return {d(c.r), d(c.g), d(c.b)};
        }

        bool Near(Color32 a, Color32 b, int tolerance)
        {
            return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
        }

        // The connecting popup's panel is 860 by 520 in the middle of the screen.
        constexpr int k_panelLeft = 110, k_panelTop = 700;
    }

    std::shared_ptr<Platform::Texture> Load(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Platform::Texture::Decode(bytes);
    }

    int Count(const Platform::Texture& picture, int x0, int y0, int w, int h, Color32 colour, int tolerance)
    {
        int count = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (Near(picture.GetPixel(x, y), colour, tolerance)) ++count;
        return count;
    }

    void ExpectConnecting(const Platform::Texture& picture)
    {
        ASSERT_EQ(picture.Width(), 1080);
        ASSERT_EQ(picture.Height(), 1920);
        // Beside the medallion, the curtain's ground down to its fringe.
        for (int x : {0, 880})
            EXPECT_GT(Count(picture, x, 1300, 200, 540, Dimmed(k_cover), 6), 200 * 540 * 9 / 10) << "the curtain, dimmed, at x " << x;
        EXPECT_GT(Count(picture, 100, 300, 880, 200, Dimmed(k_white), 40), 2000) << "the curtain's title";
        // The medallion's light ring around the entrance animal, below the panel.
        EXPECT_GT(Count(picture, 300, 1280, 480, 500, Dimmed(k_panel), 8), 20000) << "the medallion";
        // The entrance animal is drawn at random, and the smallest of them covers under a fifth of this box.
        EXPECT_LT(Count(picture, 400, 1380, 280, 300, Dimmed(k_panel), 8), 280 * 300 * 9 / 10) << "an animal on the medallion";
        EXPECT_GT(Count(picture, k_panelLeft + 10, k_panelTop + 5, 840, 30, k_panel, 4), 840 * 30 * 9 / 10) << "the panel";
        EXPECT_GT(Count(picture, k_panelLeft + 100, 880, 660, 120, k_body, 30), 500) << "the body's letters";
        EXPECT_GT(Count(picture, k_panelLeft + 20, 1140, 300, 60, k_detail, 30), 100) << "the version's letters";
    }

    void ExpectPopupPanel(const Platform::Texture& picture)
    {
        ASSERT_EQ(picture.Width(), 1080);
        // Along the left margin of a panel at least 900 wide.
        EXPECT_GT(Count(picture, 100, 700, 30, 600, k_panel, 4), 30 * 600 * 9 / 10) << "a panel in the middle";
    }

    void ExpectTermsPopup(const Platform::Texture& picture)
    {
        ExpectPopupPanel(picture);
        // The panel (900 by 1150) is centred on the screen; rows count from the top.
        constexpr int centreX = 540, centreY = 960;
        const auto area = CoreFramework::PopupPrivacyNoticeView::k_bodyArea;
        const int left = centreX - static_cast<int>(area.size.x / 2), width = static_cast<int>(area.size.x);
        const int top = centreY - static_cast<int>(area.position.y + area.size.y / 2);
        const int bottom = centreY - static_cast<int>(area.position.y - area.size.y / 2);
        // The terms button's top edge, 420 above the panel's bottom, less half its height.
        const int buttonTop = centreY + 575 - 420 - 70;
        ASSERT_LT(bottom, buttonTop) << "the body's area lies above the terms button";
        EXPECT_GT(Count(picture, left, top, width, bottom - top, k_body, 20), 2000) << "the body's letters";
        EXPECT_EQ(Count(picture, 90, bottom, 900, buttonTop - bottom, k_body, 20), 0) << "no letter of the body below its area";
        EXPECT_EQ(Count(picture, 90, centreY - 575, 900, top - (centreY - 575), k_body, 20), 0) << "nor above it";
        // The agree row, 265 above the panel's bottom: the box and its caption to its right.
        const int rowY = centreY + 575 - 265;
        EXPECT_GT(Count(picture, centreX - 390, rowY - 50, 100, 100, {217, 217, 204}, 8), 100 * 100 * 6 / 10) << "the agree box";
        EXPECT_GT(Count(picture, centreX - 240, rowY - 65, 620, 130, k_body, 20), 500) << "the agree box's caption";
        // Unticked, the confirm button (110 above the panel's bottom) shows greyed.
        const Platform::Color unavailable = CoreFramework::PopupPrivacyNoticeView::k_unavailableColour;
        const Color32 grey{static_cast<uint8_t>(unavailable.r * 255 + 0.5f), static_cast<uint8_t>(unavailable.g * 255 + 0.5f),
                           static_cast<uint8_t>(unavailable.b * 255 + 0.5f)};
        EXPECT_GT(Count(picture, centreX - 180, centreY + 575 - 110 - 60, 360, 120, grey, 4), 360 * 120 / 2) << "the confirm button, unavailable";
    }

    void ExpectParkMap(const Platform::Texture& picture)
    {
        ASSERT_EQ(picture.Width(), 1080);
        ASSERT_EQ(picture.Height(), 1920);
        // The camera at the entrance: the main path runs up the middle to the
        // fountain, a lawn right of it (a visitor or a pickup may stand on either).
        EXPECT_GT(Count(picture, 450, 950, 180, 350, k_path), 180 * 350 * 3 / 4) << "the path";
        EXPECT_GT(Count(picture, 800, 900, 250, 400, k_lawn), 250 * 400 * 3 / 4) << "a lawn";
        EXPECT_GT(Count(picture, 0, 230, 1080, 120, k_white, 40), 500) << "the top panel's amounts";
        EXPECT_GT(Count(picture, 100, 40, 880, 140, k_white, 40), 2000) << "the title's letters";
        EXPECT_GT(Count(picture, 40, 1750, 1000, 120, k_white, 40), 2000) << "the buttons' labels";
        EXPECT_LT(Count(picture, 100, 700, 30, 600, k_panel, 4), 100) << "no popup";
        EXPECT_LT(Count(picture, 60, 1450, 960, 100, k_panel, 4), 100) << "no dialogue";
    }
}
