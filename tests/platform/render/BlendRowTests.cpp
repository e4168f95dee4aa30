// The renderer's own blending, four pixels at a time where the processor
// allows, against the arithmetic it stands for, one channel at a time:
// random pictures and colours, rows of every length up to a few blocks.
#include "platform/render/sdl/SdlScaledCopies.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Platform;

namespace
{
    uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

    // A premultiplied copy's pixel over the picture's: the copy's channel
    // plus the picture's × what shows through, 256 less the alpha as 0 to 256.
    uint32_t Over(uint32_t copy, uint32_t picture)
    {
        const uint32_t a = copy >> 24, keep = 256 - (a + (a >> 7));
        uint32_t out = 0xFF000000u;
        for (int shift : {0, 8, 16}) out |= (Channel(copy, shift) + (Channel(picture, shift) * keep >> 8)) << shift;
        return out;
    }

    // A colour of alpha a over the picture's pixel: (channel × (256 - a') + colour × a') / 256.
    uint32_t Tinted(Color32 colour, uint32_t picture)
    {
        const uint32_t a = colour.a + (colour.a >> 7), keep = 256 - a;
        const uint32_t source[3] = {colour.b, colour.g, colour.r};
        uint32_t out = 0xFF000000u;
        for (int k = 0; k < 3; ++k) out |= ((Channel(picture, 8 * k) * keep + source[k] * a) >> 8) << (8 * k);
        return out;
    }
}

TEST(BlendRowTest, BlendsAsTheArithmeticOfEachChannelSaysForEveryRowLength)
{
    std::mt19937 random(11);
    for (int count = 0; count <= 19; ++count)
        for (int round = 0; round < 50; ++round)
        {
            std::vector<uint32_t> picture(static_cast<size_t>(count)), copy(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
            {
                picture[static_cast<size_t>(i)] = 0xFF000000u | (random() & 0xFFFFFFu);
                // Premultiplied: no channel above the alpha; clear and opaque ones among them.
                const uint32_t a = i % 5 == 0 ? 0 : (i % 5 == 1 ? 255 : random() % 256);
                uint32_t pixel = a << 24;
                for (int shift : {0, 8, 16}) pixel |= (a ? random() % (a + 1) : 0) << shift;
                copy[static_cast<size_t>(i)] = pixel;
            }
            std::vector<uint32_t> blended = picture;
            SdlScaledCopies::BlendRow(copy.data(), blended.data(), count);
            const Color32 colour(static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                 static_cast<uint8_t>(random() % 255));
            std::vector<uint32_t> tinted = picture;
            SdlScaledCopies::BlendColourRow(tinted.data(), count, colour);
            for (int i = 0; i < count; ++i)
            {
                const size_t at = static_cast<size_t>(i);
                ASSERT_EQ(blended[at], Over(copy[at], picture[at])) << "pixel " << i << " of " << count;
                ASSERT_EQ(tinted[at], Tinted(colour, picture[at])) << "pixel " << i << " of " << count << ", alpha " << int(colour.a);
            }
        }
}
