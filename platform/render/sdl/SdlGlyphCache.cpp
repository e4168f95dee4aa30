/*
 * Opens one label font at many sizes and turns its characters into white textures kept for one
 * renderer. A requested pixel size is rounded to a ladder size, which selects the font and the
 * glyph; metrics, advances and kerning are scaled back to the requested size, while a glyph comes
 * back at its ladder size. Lookups mark fonts and glyphs with the current frame number, and
 * EndFrame advances that number and drops what has gone unused. A full cache is emptied through
 * Trim in the middle of a frame, which ends the life of font and glyph pointers obtained earlier.
 */
#include "platform/render/sdl/SdlGlyphCache.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    namespace
    {
        constexpr const char* k_packagedFont = "/Fonts/DejaVuSans.ttf";
        constexpr const char* k_systemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        constexpr int k_exactSizesUpTo = 64;
        constexpr double k_ladderStep = 1.04;
        constexpr int k_maxSize = 1024;
        // Enough for every text of a few screens at a few sizes; past it the
        // cache starts again rather than grow without end.
        constexpr size_t k_maxGlyphs = 8192;
        // Counts pairs of size and style, so one size in four styles takes four places.
        constexpr size_t k_maxFonts = 96;

        // The font file's bytes, read once for every renderer (the fonts are
        // opened from memory).
        const std::vector<uint8_t>* FontData()
        {
            static std::vector<uint8_t> s_data;
            static bool s_tried = false;
            if (!s_tried)
            {
                // Set before the search, so a failed one is neither repeated nor logged again.
                s_tried = true;
                for (const std::string& path : {Application::ResourcesFolder() + k_packagedFont, std::string(k_systemFont)})
                {
                    std::ifstream in(path, std::ios::binary);
                    if (!in) continue;
                    s_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                    // A file that opens but holds no bytes does not end the search.
                    if (!s_data.empty()) break;
                }
                if (s_data.empty())
                    Log::Warning(std::string("Render: no font (neither the packaged ") + (k_packagedFont + 1) + " nor " + k_systemFont +
                                 "); labels are not drawn");
            }
            return s_data.empty() ? nullptr : &s_data;
        }

        // Packs the three parts into separate bits: a Unicode character fits in the low 21, a size
        // of at most 1024 takes bits 21 to 31, and the style starts at bit 40. A larger ladder
        // limit must still stay below bit 40.
        uint64_t GlyphKey(char32_t character, int size, uint8_t style)
        {
            return static_cast<uint64_t>(character) | (static_cast<uint64_t>(size) << 21) | (static_cast<uint64_t>(style) << 40);
        }
    }

    SdlGlyphCache::SdlGlyphCache(SDL_Renderer* renderer) : m_renderer(renderer)
    {
        if (!FontData()) return;
        if (TTF_Init() != 0)
        {
            Log::Warning(std::string("Render: the font library does not start (") + TTF_GetError() + "); labels are not drawn");
            return;
        }
        m_ttfStarted = true;
    }

    // Must run while the renderer still exists, since SDL frees a renderer's textures along with
    // it. Fonts are closed before TTF_Quit, which may shut the library down.
    SdlGlyphCache::~SdlGlyphCache()
    {
        for (auto& [key, glyph] : m_glyphs)
            if (glyph.texture) SDL_DestroyTexture(glyph.texture);
        for (SDL_Texture* texture : m_retired) SDL_DestroyTexture(texture);
        for (auto& [key, sized] : m_fonts)
            if (sized.font) TTF_CloseFont(sized.font);
        // TTF_Init and TTF_Quit count, so each cache ends only its own start.
        if (m_ttfStarted) TTF_Quit();
    }

    bool SdlGlyphCache::HasFont() const { return m_ttfStarted; }

    int SdlGlyphCache::LadderSize(float pixels)
    {
        // Written as a negation so that NaN also ends up at size 1.
        if (!(pixels > 1)) return 1;
        if (pixels <= k_exactSizesUpTo) return static_cast<int>(std::lround(pixels));
        // Rounds to the nearest power of the step. For 100 pixels, log(100 / 64) / log(1.04) is
        // about 11.4, so 11 steps give 64 * 1.04^11, about 98.5, and the size is 99; the caller
        // then scales by 100 / 99.
        double steps = std::round(std::log(pixels / k_exactSizesUpTo) / std::log(k_ladderStep));
        long size = std::lround(k_exactSizesUpTo * std::pow(k_ladderStep, steps));
        return static_cast<int>(size > k_maxSize ? k_maxSize : size);
    }

    TTF_Font* SdlGlyphCache::Font(int size, uint8_t style)
    {
        if (!m_ttfStarted) return nullptr;
        // The style takes the low two bits, so it must stay below 4: size 12 in bold gives 12 * 4
        // + 1 = 49.
        uint32_t key = static_cast<uint32_t>(size) << 2 | style;
        auto found = m_fonts.find(key);
        if (found != m_fonts.end())
        {
            found->second.lastFrame = m_frame;
            return found->second.font;
        }
        // Closes every open font, so a caller must not keep a TTF_Font pointer across another call
        // to this method.
        if (m_fonts.size() >= k_maxFonts) Trim();
        const std::vector<uint8_t>* data = FontData();
        // The font reads from these bytes for as long as it is open, so the static vector must not
        // change. The 1 makes the library free the SDL_RWops, not the bytes. The data is not null
        // here, because m_ttfStarted is set only after FontData succeeded.
        TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(data->data(), static_cast<int>(data->size())), 1, size);
        if (!font)
        {
            Log::Warning(std::string("Render: cannot open the font at ") + std::to_string(size) + " px: " + TTF_GetError());
        }
        else
        {
            int ttfStyle = TTF_STYLE_NORMAL;
            if (style & k_bold) ttfStyle |= TTF_STYLE_BOLD;
            if (style & k_italic) ttfStyle |= TTF_STYLE_ITALIC;
            TTF_SetFontStyle(font, ttfStyle);
            TTF_SetFontKerning(font, 1);
        }
        // A failed open is stored as null too, so later requests return at once without another
        // attempt or warning.
        m_fonts[key] = SizedFont{font, m_frame};
        return font;
    }

    // Advance, Kerning and GetGlyph all go through this substitution, so spacing agrees with the
    // picture that is drawn.
    char32_t SdlGlyphCache::Shown(TTF_Font* font, char32_t character) const
    {
        if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(character))) return character;
        if (TTF_GlyphIsProvided32(font, 0xFFFD)) return 0xFFFD;
        return U'?';
    }

    void SdlGlyphCache::Trim()
    {
        // The frame being drawn may still hold them.
        for (auto& [key, glyph] : m_glyphs)
            if (glyph.texture) m_retired.push_back(glyph.texture);
        // Glyph pointers handed out by GetGlyph dangle from here on; only their textures last
        // until EndFrame.
        m_glyphs.clear();
        for (auto& [key, sized] : m_fonts)
            if (sized.font) TTF_CloseFont(sized.font);
        m_fonts.clear();
    }

    void SdlGlyphCache::EndFrame()
    {
        for (SDL_Texture* texture : m_retired) SDL_DestroyTexture(texture);
        m_retired.clear();
        ++m_frame;
        for (auto it = m_glyphs.begin(); it != m_glyphs.end();)
        {
            // Something last used in frame 10 is kept while the counter is at most 70 and goes
            // when it reaches 71.
            if (m_frame - it->second.lastFrame <= k_keepFrames)
            {
                ++it;
                continue;
            }
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_glyphs.erase(it);
        }
        for (auto it = m_fonts.begin(); it != m_fonts.end();)
        {
            if (m_frame - it->second.lastFrame <= k_keepFrames)
            {
                ++it;
                continue;
            }
            if (it->second.font) TTF_CloseFont(it->second.font);
            it = m_fonts.erase(it);
        }
    }

    SdlGlyphCache::Metrics SdlGlyphCache::FontMetrics(float pixels, uint8_t style)
    {
        int size = LadderSize(pixels);
        TTF_Font* font = Font(size, style);
        if (!font) return {};
        float scale = pixels / static_cast<float>(size);
        // The library reports descent as a negative number below the baseline; the sign is turned
        // so that Metrics holds a positive distance.
        return {static_cast<float>(TTF_FontAscent(font)) * scale, static_cast<float>(-TTF_FontDescent(font)) * scale,
                static_cast<float>(TTF_FontLineSkip(font)) * scale};
    }

    float SdlGlyphCache::Advance(char32_t character, float pixels, uint8_t style)
    {
        int size = LadderSize(pixels);
        TTF_Font* font = Font(size, style);
        if (!font) return 0;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(Shown(font, character)), &minX, &maxX, &minY, &maxY, &advance) != 0) return 0;
        return static_cast<float>(advance) * pixels / static_cast<float>(size);
    }

    float SdlGlyphCache::Kerning(char32_t previous, char32_t character, float pixels, uint8_t style)
    {
        int size = LadderSize(pixels);
        TTF_Font* font = Font(size, style);
        if (!font) return 0;
        int kerning = TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(Shown(font, previous)), static_cast<Uint32>(Shown(font, character)));
        return static_cast<float>(kerning) * pixels / static_cast<float>(size);
    }

    const SdlGlyphCache::Glyph* SdlGlyphCache::GetGlyph(char32_t character, float pixels, uint8_t style)
    {
        int size = LadderSize(pixels);
        // Keyed by the character asked for, not the one shown, so a missing character is found
        // again without repeating the substitution.
        uint64_t key = GlyphKey(character, size, style);
        auto found = m_glyphs.find(key);
        if (found != m_glyphs.end())
        {
            found->second.lastFrame = m_frame;
            return &found->second;
        }
        // Done before Font is called, because Trim would close the font about to be used.
        if (m_glyphs.size() >= k_maxGlyphs) Trim();
        TTF_Font* font = Font(size, style);
        if (!font) return nullptr;
        char32_t shown = Shown(font, character);
        Glyph glyph;
        glyph.lastFrame = m_frame;
        // Every glyph made gets a new number, so a texture reusing a destroyed one's address can
        // still be told apart.
        glyph.stamp = ++m_stamps;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(shown), &minX, &maxX, &minY, &maxY, &advance) == 0)
        {
            glyph.advance = advance;
            // The font library places a glyph's picture so that nothing of it
            // lies left of its surface: a glyph reaching left of the pen
            // starts there.
            glyph.left = minX < 0 ? minX : 0;
            glyph.ascent = TTF_FontAscent(font);
            if (SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(shown), SDL_Color{255, 255, 255, 255}))
            {
                glyph.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
                glyph.width = surface->w;
                glyph.height = surface->h;
                SDL_FreeSurface(surface);
                if (glyph.texture) SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
            }
        }
        // Stored even when no texture could be made, so a blank or failed glyph is not rendered
        // again on each request. Growth of an unordered_map does not move its elements, so the
        // pointer holds until the entry is erased.
        return &m_glyphs.emplace(key, glyph).first->second;
    }
}
