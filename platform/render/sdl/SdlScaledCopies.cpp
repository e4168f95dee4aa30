/*
 * Keeps ready-made copies of picture parts, already stretched, tinted, mirrored and multiplied by
 * their alpha, so that drawing one again costs only an integer blend per pixel. Get finds or
 * builds a copy, Blend clips it to a 32-bit target and hands each visible row to BlendRow, while
 * BlendColourRow lays a plain colour over a row without the cache. Get marks a copy with the
 * current frame number, and EndFrame goes by those marks to drop copies by age and then by total
 * size. The byte total has to follow each insertion and removal.
 */
#include "platform/render/sdl/SdlScaledCopies.h"

#include "platform/image/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform
{
    size_t SdlScaledCopies::KeyHash::operator()(const Key& key) const
    {
        size_t hash = std::hash<uint64_t>()(key.source);
        for (uint32_t part : {static_cast<uint32_t>(key.x), static_cast<uint32_t>(key.y), static_cast<uint32_t>(key.w), static_cast<uint32_t>(key.h),
                              static_cast<uint32_t>(key.width), static_cast<uint32_t>(key.height), key.tint, static_cast<uint32_t>(key.flip)})
            hash ^= std::hash<uint32_t>()(part) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
        return hash;
    }

    // A hit is decided by the key alone and never looks at the pixels again, so a source number
    // must stand for unchanged pixels until Forget is called for it. The result points into the
    // cache and dies when Forget or EndFrame drops the entry. Null means the request was refused
    // or a surface could not be made.
    const SdlScaledCopies::Copy* SdlScaledCopies::Get(uint64_t source, const Texture& pixels, int x, int y, int w, int h, int width, int height,
                                                      Color32 tint, int flip)
    {
        if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return nullptr;
        // The product is taken in 64 bits, since 50000 by 50000 would already overflow an int.
        if (static_cast<int64_t>(width) * height > k_maxPixels) return nullptr;
        if (x < 0 || y < 0 || x + w > pixels.Width() || y + h > pixels.Height()) return nullptr;
        const uint32_t packed = static_cast<uint32_t>(tint.a) << 24 | static_cast<uint32_t>(tint.r) << 16 | static_cast<uint32_t>(tint.g) << 8 | tint.b;
        const Key key{source, x, y, w, h, width, height, packed, flip};
        auto found = m_copies.find(key);
        if (found != m_copies.end())
        {
            // Being used renews the copy's age, which EndFrame measures from here.
            found->second.lastFrame = m_frame;
            return &found->second;
        }

        // The part in 32-bit ARGB, then stretched as SDL's own linear
        // scaling would at every copy.
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.Pixels().data()), pixels.Width(), pixels.Height(), 32,
                                                               pixels.Width() * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // A mirrored picture at its own size is only mirrored.
        const bool same = width == w && height == h;
        SDL_Surface* stretched = same ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        // This is an alias of one of the two surfaces above, not a third one, so it is not freed
        // by itself below.
        SDL_Surface* result = same ? part : stretched;
        bool made = false;
        Copy copy;
        if (whole && part && result)
        {
            // Without this the blit would blend by alpha onto the empty part, and the colours
            // would be multiplied by alpha here and once more in the loop below.
            SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
            SDL_Rect from{x, y, w, h};
            made = SDL_BlitSurface(whole, &from, part, nullptr) == 0 &&
                   (same || SDL_SoftStretchLinear(part, nullptr, stretched, nullptr) == 0);
        }
        if (made)
        {
            copy.width = width;
            copy.height = height;
            copy.lastFrame = m_frame;
            copy.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            // The tint, then every colour multiplied by the alpha (as 0 to 255 fractions, rounded).
            auto scale = [](uint32_t value, uint32_t by) { return (value * by + 127) / 255; };
            for (int row = 0; row < height; ++row)
            {
                const int from = (flip & SDL_FLIP_VERTICAL) ? height - 1 - row : row;
                // Rows are stepped by the pitch in bytes, because a surface's rows may be longer
                // than its pixels need.
                const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(result->pixels) +
                                                                   static_cast<size_t>(from) * static_cast<size_t>(result->pitch));
                uint32_t* out = copy.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
                for (int column = 0; column < width; ++column)
                {
                    const uint32_t p = in[(flip & SDL_FLIP_HORIZONTAL) ? width - 1 - column : column];
                    // With a pixel of alpha 128 and red 200, and a tint of alpha 128 and red 255,
                    // alpha becomes 64 and red 200 and then 50. No colour ends above its alpha,
                    // which BlendRow relies on.
                    const uint32_t a = scale(p >> 24, tint.a);
                    const uint32_t r = scale(scale((p >> 16) & 0xFF, tint.r), a);
                    const uint32_t g = scale(scale((p >> 8) & 0xFF, tint.g), a);
                    const uint32_t b = scale(scale(p & 0xFF, tint.b), a);
                    out[column] = a << 24 | r << 16 | g << 8 | b;
                }
            }
        }
        if (stretched) SDL_FreeSurface(stretched);
        SDL_FreeSurface(part);
        SDL_FreeSurface(whole);
        // A failure is not remembered, so the next request for the same key tries again.
        if (!made) return nullptr;
        // Counted before the move below, which leaves the vector's size unreliable.
        m_bytes += copy.pixels.size() * sizeof(uint32_t);
        return &m_copies.emplace(key, std::move(copy)).first->second;
    }

    void SdlScaledCopies::Blend(const Copy& copy, SDL_Surface& target, int x, int y, int clipX, int clipY, int clipW, int clipH)
    {
        // A copy 10 wide at x = -3, with the clip and target starting at 0, gives x0 = 0 and x1 =
        // 7: seven pixels, read from the copy's fourth on. Where nothing overlaps, the row loop or
        // BlendRow has nothing to run.
        const int x0 = std::max({x, clipX, 0}), y0 = std::max({y, clipY, 0});
        const int x1 = std::min({x + copy.width, clipX + clipW, target.w}), y1 = std::min({y + copy.height, clipY + clipH, target.h});
        for (int row = y0; row < y1; ++row)
        {
            const uint32_t* in = copy.pixels.data() + static_cast<size_t>(row - y) * static_cast<size_t>(copy.width) + static_cast<size_t>(x0 - x);
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) + static_cast<size_t>(row) * static_cast<size_t>(target.pitch));
            BlendRow(in, out + x0, x1 - x0);
        }
    }

    void SdlScaledCopies::BlendRow(const uint32_t* in, uint32_t* out, int count)
    {
        // What shows through is 256 less the alpha taken as 0 to 256, which
        // keeps each channel's sum within 255; a clear pixel keeps the
        // picture's, an opaque one replaces it (the picture is opaque
        // throughout).
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u)), whole = _mm_set1_epi32(256);
        for (; i + 4 <= count; i += 4)
        {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
            const __m128i a = _mm_srli_epi32(s, 24);
            // Alpha 255 counts as 256 and keeps 0, alpha 0 keeps 256, and alpha 128 counts as 129
            // and keeps 127.
            __m128i keep = _mm_sub_epi32(whole, _mm_add_epi32(a, _mm_srli_epi32(a, 7)));
            // The factor is repeated in both 16-bit halves, so that the unpacking below gives all
            // four channels of a pixel the same one. The largest product, 255 × 256, still fits 16
            // unsigned bits.
            keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
            const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(keep, keep)), 8);
            const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(keep, keep)), 8);
            const __m128i blended = _mm_or_si128(_mm_add_epi8(_mm_packus_epi16(low, high), s), opaque);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), blended);
        }
#endif
        for (; i < count; ++i)
        {
            const uint32_t s = in[i];
            const uint32_t a = s >> 24;
            const uint32_t keep = 256 - (a + (a >> 7));
            const uint32_t d = out[i];
            // Red and blue share one multiplication: each product needs at most 16 bits, so blue
            // cannot reach red. The mask then drops the fractions.
            const uint32_t rb = (((d & 0xFF00FFu) * keep) >> 8) & 0xFF00FFu;
            const uint32_t g = (((d & 0x00FF00u) * keep) >> 8) & 0x00FF00u;
            // One addition serves three channels, as no sum passes 255 to carry into its
            // neighbour. Red 128 at alpha 128 over 255 gives 128 + 126 = 254.
            out[i] = 0xFF000000u | ((s & 0xFFFFFFu) + rb + g);
        }
    }

    // Unlike BlendRow's input, the colour comes not yet multiplied by its alpha. Value 200 at
    // alpha 128 over 100 gives (100 × 127 + 200 × 129) / 256 = 150.
    void SdlScaledCopies::BlendColourRow(uint32_t* out, int count, Color32 colour)
    {
        // Each channel becomes (its value × what shows through + the colour's
        // × its alpha) / 256, both as 0 to 256: the sum stays within 16 bits.
        const uint32_t alpha = colour.a + (colour.a >> 7);
        const uint32_t keep = 256 - alpha;
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        // Values above 32767 turn negative as shorts but keep their bits, and the low multiply,
        // the add and the logical shift treat them as unsigned.
        const __m128i keeps = _mm_set1_epi16(static_cast<short>(keep));
        // The colour's share in the 16-bit lanes of two pixels (B, G, R, A each).
        const __m128i share = _mm_setr_epi16(static_cast<short>(colour.b * alpha), static_cast<short>(colour.g * alpha),
                                             static_cast<short>(colour.r * alpha), 0, static_cast<short>(colour.b * alpha),
                                             static_cast<short>(colour.g * alpha), static_cast<short>(colour.r * alpha), 0);
        for (; i + 4 <= count; i += 4)
        {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
            const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keeps), share), 8);
            const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keeps), share), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
        }
#endif
        const uint32_t source = (static_cast<uint32_t>(colour.r) << 16) | (static_cast<uint32_t>(colour.g) << 8) | colour.b;
        // The colour's share is the same for the whole row, so it is multiplied once. It is added
        // before the shift, as in the four-pixel loop, so both round alike.
        const uint32_t sourceRb = (source & 0xFF00FFu) * alpha, sourceG = (source & 0x00FF00u) * alpha;
        for (; i < count; ++i)
        {
            const uint32_t p = out[i];
            const uint32_t rb = (((p & 0xFF00FFu) * keep + sourceRb) >> 8) & 0xFF00FFu;
            const uint32_t g = (((p & 0x00FF00u) * keep + sourceG) >> 8) & 0x00FF00u;
            out[i] = 0xFF000000u | rb | g;
        }
    }

    // Drops the source's copies at every size, part, tint and flip, by walking the whole cache; an
    // unknown source changes nothing.
    void SdlScaledCopies::Forget(uint64_t source)
    {
        std::erase_if(m_copies, [&](const auto& entry) {
            if (entry.first.source != source) return false;
            m_bytes -= entry.second.pixels.size() * sizeof(uint32_t);
            return true;
        });
    }

    void SdlScaledCopies::EndFrame()
    {
        // Advanced first, so a copy used in the frame just drawn now has an age of 1.
        ++m_frame;
        auto drop = [&](const Copy& copy) { m_bytes -= copy.pixels.size() * sizeof(uint32_t); };
        std::erase_if(m_copies, [&](const auto& entry) {
            if (m_frame - entry.second.lastFrame <= k_keepFrames) return false;
            drop(entry.second);
            return true;
        });
        if (m_bytes <= k_keepBytes) return;
        // The frame just drawn keeps all of its own.
        std::vector<std::pair<uint64_t, const Key*>> older;
        // With the counter now at 42, a copy last used in frame 41 is passed over and one from
        // frame 40 may go. The total can therefore stay above the limit when a single frame needs
        // that much.
        for (const auto& [key, copy] : m_copies)
            if (copy.lastFrame + 1 < m_frame) older.emplace_back(copy.lastFrame, &key);
        // Longest unused first, so the loop below gives up the oldest copies until the rest fit.
        std::sort(older.begin(), older.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Keys are copied because the pointers gathered above lead into entries about to be
        // erased.
        std::vector<Key> going;
        // A running figure for choosing only; the real total is lowered by drop when each entry
        // goes.
        size_t bytes = m_bytes;
        for (const auto& [frame, key] : older)
        {
            if (bytes <= k_keepBytes) break;
            bytes -= m_copies.at(*key).pixels.size() * sizeof(uint32_t);
            going.push_back(*key);
        }
        for (const Key& key : going)
        {
            auto found = m_copies.find(key);
            // The size is read from the entry, so this has to come before the erase.
            drop(found->second);
            m_copies.erase(found);
        }
    }
}
