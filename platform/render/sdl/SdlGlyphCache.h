#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Platform
{
    // The label font's glyphs as white textures of one SDL renderer, which the
    // renderer tints with each character's colour.
    //
    // Glyphs are made at a ladder of sizes (every whole pixel up to 64, then
    // steps of 4%) and drawn scaled to the exact size, so that a label whose
    // scale is being tweened does not make a new font and new glyphs in
    // every frame. The font is the packaged "Fonts/DejaVuSans.ttf", else
    // Debian's copy of it. Glyphs and font sizes not used for k_keepFrames
    // frames go, so the cache holds what is on the screen.
    class SdlGlyphCache
    {
    public:
        enum Style : uint8_t { k_regular = 0, k_bold = 1, k_italic = 2 };

        struct Metrics
        {
            // In pixels at the size asked for.
            float ascent = 0, descent = 0, lineSkip = 0;
        };

        struct Glyph
        {
            SDL_Texture* texture = nullptr; // null for a glyph that draws nothing
            int width = 0, height = 0;      // of the texture, at the ladder's size
            int left = 0;                   // the texture's left edge from the pen
            int advance = 0;
            int ascent = 0;                 // the texture's top above the baseline
            uint64_t lastFrame = 0;         // the frame that last drew it
            uint64_t stamp = 0;             // tells glyphs apart whose textures come to share an address
        };

        static constexpr uint64_t k_keepFrames = 60;

        explicit SdlGlyphCache(SDL_Renderer* renderer);
        ~SdlGlyphCache();
        SdlGlyphCache(const SdlGlyphCache&) = delete;
        SdlGlyphCache& operator=(const SdlGlyphCache&) = delete;

        bool HasFont() const;
        // The ladder's size for a pixel size.
        static int LadderSize(float pixels);

        Metrics FontMetrics(float pixels, uint8_t style);
        // How far the pen moves for the character, in pixels at `pixels`.
        float Advance(char32_t character, float pixels, uint8_t style);
        float Kerning(char32_t previous, char32_t character, float pixels, uint8_t style);
        // The glyph at the ladder's size for `pixels` (scale it by
        // pixels / LadderSize(pixels)); null without a font.
        const Glyph* GetGlyph(char32_t character, float pixels, uint8_t style);

        // After each frame (once it is drawn: the frame's glyphs stay until
        // then): what it did not use ages, and goes once unused for
        // k_keepFrames frames.
        void EndFrame();
        size_t Count() const { return m_glyphs.size(); }

    private:
        TTF_Font* Font(int size, uint8_t style);
        char32_t Shown(TTF_Font* font, char32_t character) const;
        void Trim();

        SDL_Renderer* m_renderer;
        bool m_ttfStarted = false;
        struct SizedFont
        {
            TTF_Font* font = nullptr;
            uint64_t lastFrame = 0;
        };
        std::unordered_map<uint32_t, SizedFont> m_fonts;
        std::unordered_map<uint64_t, Glyph> m_glyphs;
        // Textures of glyphs that went within the frame, destroyed at its end.
        std::vector<SDL_Texture*> m_retired;
        uint64_t m_frame = 0;
        uint64_t m_stamps = 0;
    };
}
