#pragma once

#include "platform/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;

namespace Platform
{
    class Texture;

    // Pictures stretched once to the pixel size they are drawn at, in their
    // tint, and kept while they are drawn. SDL's software renderer stretches
    // a tinted, blended texture through two temporary surfaces at every
    // copy and then blends it with a division per channel; a copy at the
    // drawn size, tinted and with its colours already multiplied by its
    // alpha, is blended straight onto the picture, two channels at a time.
    //
    // A copy not drawn for k_keepFrames frames goes, so the copies follow
    // what is on the screen (a scale or a colour being tweened makes one
    // per frame); past k_keepBytes the ones drawn longest ago go sooner.
    class SdlScaledCopies
    {
    public:
        static constexpr uint64_t k_keepFrames = 60;
        static constexpr size_t k_keepBytes = size_t(24) << 20;
        // Larger copies are not kept: SDL stretches them as it draws.
        static constexpr int64_t k_maxPixels = 2048 * 2048;

        struct Copy
        {
            int width = 0, height = 0;
            // 0xAARRGGBB, colours multiplied by alpha, rows from the top.
            std::vector<uint32_t> pixels;
            uint64_t lastFrame = 0;
        };

        // The part (x, y, w, h in its pixels) of `pixels`, the picture the
        // renderer knows by `source`, at `width` by `height` pixels in the
        // tint, mirrored as `flip` says (SDL_RendererFlip's bits, after the
        // stretch, as SDL does); null when it cannot be made.
        const Copy* Get(uint64_t source, const Texture& pixels, int x, int y, int w, int h, int width, int height, Color32 tint, int flip = 0);
        // The source picture is going: so do its copies.
        void Forget(uint64_t source);
        // After each frame: copies not drawn for k_keepFrames frames go.
        void EndFrame();
        size_t Count() const { return m_copies.size(); }
        size_t Bytes() const { return m_bytes; }

        // Blends the copy onto a 32-bit picture (ARGB8888 or RGB888) with
        // its top-left corner at (x, y), within the clip rectangle.
        static void Blend(const Copy& copy, SDL_Surface& target, int x, int y, int clipX, int clipY, int clipW, int clipH);
        // Blends `count` pixels of a copy onto as many of the picture.
        static void BlendRow(const uint32_t* in, uint32_t* out, int count);
        // Blends a colour of alpha below 255 onto `count` pixels of the picture.
        static void BlendColourRow(uint32_t* out, int count, Color32 colour);

    private:
        struct Key
        {
            uint64_t source;
            int x, y, w, h, width, height;
            uint32_t tint;
            int flip;
            bool operator==(const Key&) const = default;
        };
        struct KeyHash
        {
            size_t operator()(const Key& key) const;
        };

        std::unordered_map<Key, Copy, KeyHash> m_copies;
        size_t m_bytes = 0;
        uint64_t m_frame = 0;
    };
}
