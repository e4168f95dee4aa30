/*
 * Records the world's sprites and then the UI's graphics as a list of clipped drawing operations,
 * and replays that list through SDL's software renderer and its own pixel writers onto an
 * offscreen surface or a window. Unless a whole redraw is due, the new frame in m_now is compared
 * with the one in m_shown and just the regions that changed are cleared and drawn again. Textures,
 * scaled copies and glyphs are kept between frames and dropped by age. Recorded operations hold
 * raw pointers to them, so a frame must run in order: record, replay, swap, and then age the
 * caches and destroy retired textures.
 */
#include "platform/render/sdl/SdlRenderer.h"

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/image/Sprite.h"
#include "platform/image/SpriteAtlas.h"
#include "platform/image/Texture.h"
#include "platform/render/Material.h"
#include "platform/render/WorldDrawList.h"
#include "platform/render/sdl/SdlGlyphCache.h"
#include "platform/render/sdl/SdlScaledCopies.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLines.h"
#include "platform/ui/RectTransform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Platform
{
    namespace
    {
        // Slack in target pixels, used both for whether a text size fits its box and for whether a
        // quad's edges are upright.
        constexpr float k_epsilon = 0.01f;

        // The clamp comes first, so a value outside 0 to 1 cannot wrap around in the byte. A
        // channel of 0.5 gives 127.5, which rounds to 128.
        uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

        // The opacity scales alpha alone; the colour channels are not premultiplied.
        Color32 ToColor32(Color c, float opacity) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * opacity)}; }

        constexpr const char* k_gleamLocation = "_GleamLocation";
        constexpr const char* k_gleamWidth = "_GleamWidth";
        constexpr const char* k_gleamColour = "_GleamColor";
        // How much of its brightness an image drawn with the full effect loses.
        constexpr float k_effectDim = 2.0f / 3.0f;

        // A fully saturated colour of the hue (0 to 1 around the circle).
        Color HueColour(float hue)
        {
            // Each channel is the same trapezoid, shifted by a third of the circle. Hue 0 gives |0
            // - 3| - 1 = 2, cut to 1, for red and 0 for the others; hue 1/3 gives h = 2, where
            // green alone reaches 1.
            const float h = hue * 6.0f;
            auto part = [h](float offset) { return std::clamp(std::fabs(std::fmod(h + offset, 6.0f) - 3.0f) - 1.0f, 0.0f, 1.0f); };
            return {part(0), part(4), part(2), 1};
        }

        // The graphic's colour with its material's tint.
        Color Tinted(Color colour, const Material* material)
        {
            // A missing material, or one without the colour property, leaves the colour as it is
            // instead of multiplying by an unset tint.
            if (!material || !material->HasColor(Material::k_propertyColour)) return colour;
            Color tint = material->GetColor(Material::k_propertyColour);
            return {colour.r * tint.r, colour.g * tint.g, colour.b * tint.b, colour.a * tint.a};
        }

        // The graphic's colour under its control's press transition.
        Color Pressed(const UI::Graphic& graphic)
        {
            const Color colour = graphic.GetColor(), tint = graphic.TransitionTint();
            return {colour.r * tint.r, colour.g * tint.g, colour.b * tint.b, colour.a * tint.a};
        }

        // Alpha goes through 0 to 1 and back: 128 at opacity 0.5 becomes 64. The colour channels
        // stay untouched.
        Color32 Faded(Color32 c, float opacity) { return {c.r, c.g, c.b, Channel(c.a / 255.0f * opacity)}; }

        // The pitch is in bytes and can exceed four times the width, so the step down to row y is
        // made on a byte pointer before the cast. The caller must know that the surface has 32-bit
        // pixels.
        uint32_t* Row(SDL_Surface& surface, int y)
        {
            return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface.pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface.pitch));
        }

        // Not clamped: t below 0 or above 1 continues the line past its ends.
        Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

        float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

        // A point of a quad given by its corners (bottom-left, top-left,
        // top-right, bottom-right) at fractions s (left to right) and t
        // (bottom to top) of it.
        Vector2 QuadPoint(const std::array<Vector2, 4>& c, float s, float t)
        {
            // Blends along the bottom edge and along the top edge, then between the two results,
            // so it holds for turned quads as well as upright ones.
            return Lerp(Lerp(c[0], c[3], s), Lerp(c[1], c[2], s), t);
        }

        // The result keeps the corner order of its input, so it can be cut again. Cutting screen
        // corners and texture coordinates by the same fractions keeps the picture in place while
        // part of it is hidden.
        std::array<Vector2, 4> SubQuad(const std::array<Vector2, 4>& c, float s0, float t0, float s1, float t1)
        {
            return {QuadPoint(c, s0, t0), QuadPoint(c, s0, t1), QuadPoint(c, s1, t1), QuadPoint(c, s1, t0)};
        }

        // The sprite's corners in texture coordinates (v from the top).
        std::array<Vector2, 4> SpriteUv(const Sprite& sprite, bool flipX = false, bool flipY = false)
        {
            // The sprite must have a texture; callers check this first. The sizes are held at 1 or
            // more so that an empty texture cannot cause a division by zero.
            const Texture& texture = *sprite.GetTexture();
            float tw = static_cast<float>(std::max(1, texture.Width())), th = static_cast<float>(std::max(1, texture.Height()));
            const Rect& r = sprite.GetRect();
            // A rect at x 32 and 32 wide on a texture 128 wide runs from u 0.25 to 0.5.
            float u0 = r.x / tw, u1 = (r.x + r.width) / tw, v0 = r.y / th, v1 = (r.y + r.height) / th;
            // A flip makes the coordinates run backwards, which DrawQuad later recognises as
            // mirroring.
            if (flipX) std::swap(u0, u1);
            if (flipY) std::swap(v0, v1);
            // Bottom-left comes first, as in a quad's corners. As v counts from the top, the
            // bottom corners take the larger v1.
            return {Vector2(u0, v1), Vector2(u0, v0), Vector2(u1, v0), Vector2(u1, v1)};
        }

        SDL_Vertex Vertex(Vector2 p, Vector2 uv, Color32 c)
        {
            SDL_Vertex v;
            v.position = {p.x, p.y};
            v.color = {c.r, c.g, c.b, c.a};
            v.tex_coord = {uv.x, uv.y};
            return v;
        }

        // --- labels ---

        struct LaidChar
        {
            float x = 0; // the pen, from the line's left
            float advance = 0;
            // Character size in target pixels, with the layout's factor already applied.
            float pixels = 0;
            // Bits of SdlGlyphCache::k_bold and k_italic, as StyleOf sets them.
            uint8_t style = 0;
        };

        struct Line
        {
            size_t begin = 0, end = 0; // characters [begin, end)
            float width = 0;           // without the blanks at its end
            // The largest values among the line's characters, in target pixels; skip is the
            // distance from this line's top to the next one's.
            float ascent = 0, descent = 0, skip = 0;
            // Measured from the top of the text block, before vertical alignment is added.
            float top = 0;
        };

        struct Layout
        {
            std::vector<LaidChar> chars;
            std::vector<Line> lines;
            float width = 0, height = 0;
            // Taken over from the line breaker; auto sizing rejects a size that sets it.
            bool brokeAWord = false;
        };

        // A picture in text of 20 pixels advances the pen by 22, and DrawInlineSprite centres the
        // 20 pixel square in that room.
        constexpr float k_inlineSpriteAdvance = 1.1f;

        uint8_t StyleOf(const UI::Label::CharacterInfo& info)
        {
            return static_cast<uint8_t>((info.bold ? SdlGlyphCache::k_bold : 0) | (info.italic ? SdlGlyphCache::k_italic : 0));
        }

        // Lays the label's characters out in lines of at most `maxWidth`
        // pixels (when wrapping), each character at `factor` times its size.
        Layout LayOut(SdlGlyphCache& glyphs, const UI::Label& label, float factor, float maxWidth)
        {
            const auto& infos = label.Characters();
            Layout layout;
            layout.chars.resize(infos.size());
            std::u32string text(infos.size(), U' ');
            for (size_t i = 0; i < infos.size(); ++i)
            {
                text[i] = infos[i].character;
                layout.chars[i].pixels = infos[i].fontSize * factor;
                layout.chars[i].style = StyleOf(infos[i]);
            }
            // Both callbacks read sizes and styles from layout.chars, so the loop above has to
            // finish before lines are broken.
            auto advance = [&](size_t i) {
                const auto& info = infos[i];
                const LaidChar& laid = layout.chars[i];
                // An inline picture is a square the size of its text, with a little room.
                if (!info.spriteName.empty()) return laid.pixels * k_inlineSpriteAdvance;
                // A tab is as wide as four blanks wherever it stands; it does not align to
                // columns.
                if (info.character == U'\t') return glyphs.Advance(U' ', laid.pixels, laid.style) * 4.0f;
                return glyphs.Advance(info.character, laid.pixels, laid.style);
            };
            // Kerning between character i and the one before it, so i must be at least 1.
            auto kerning = [&](size_t i) {
                const auto &info = infos[i], &previous = infos[i - 1];
                const LaidChar& laid = layout.chars[i];
                // A kerning pair makes sense just for two letters of the same style and size.
                // Beside a picture, before a blank or a tab, or where the style or size changes,
                // the pair gets none.
                if (!info.spriteName.empty() || !previous.spriteName.empty() || UI::IsLayoutBlank(info.character) ||
                    info.character == U'\t' || StyleOf(previous) != laid.style || previous.fontSize != info.fontSize)
                    return 0.0f;
                return glyphs.Kerning(previous.character, info.character, laid.pixels, laid.style);
            };
            // A width of 0 stands for no wrapping. The breaker decides the lines and pen
            // positions; what follows adds the vertical measures.
            UI::BrokenText broken = UI::BreakLines(text, label.WordWrapping() ? maxWidth : 0, advance, kerning);
            for (size_t i = 0; i < infos.size(); ++i)
            {
                layout.chars[i].x = broken.x[i];
                layout.chars[i].advance = broken.advance[i];
            }
            float top = 0;
            for (const UI::TextLine& broke : broken.lines)
            {
                Line line;
                line.begin = broke.begin;
                line.end = broke.end;
                line.width = broke.width;
                // As tall as its tallest character; an empty line as the label's text.
                for (size_t i = line.begin; i < line.end; ++i)
                {
                    SdlGlyphCache::Metrics m = glyphs.FontMetrics(layout.chars[i].pixels, layout.chars[i].style);
                    line.ascent = std::max(line.ascent, m.ascent);
                    line.descent = std::max(line.descent, m.descent);
                    line.skip = std::max(line.skip, m.lineSkip);
                }
                // No character gave this line a height, as with two line breaks in a row. The
                // label's base size in the plain style then keeps the blank line from collapsing.
                if (line.skip <= 0)
                {
                    SdlGlyphCache::Metrics m = glyphs.FontMetrics(label.FontSize() * factor, 0);
                    line.ascent = m.ascent;
                    line.descent = m.descent;
                    line.skip = m.lineSkip;
                }
                line.top = top;
                top += line.skip;
                layout.lines.push_back(line);
            }
            layout.width = broken.width;
            layout.brokeAWord = broken.brokeAWord;
            // The last line ends at its descent, not at the gap to a next one.
            if (!layout.lines.empty()) top -= layout.lines.back().skip - (layout.lines.back().ascent + layout.lines.back().descent);
            // Two lines with skip 24, ascent 15 and descent 5 come to 48 - (24 - 20) = 44.
            layout.height = top;
            return layout;
        }

        // A label laid out in its frame of target pixels: x along its top
        // edge, y down its left edge.
        struct LaidLabel
        {
            // The label's top-left corner, and unit vectors along its top edge and down its left
            // edge. A point (x, y) of the layout lies at origin + ux * x + uy * y, which also
            // covers turned labels.
            Vector2 origin, ux, uy;
            float width = 0, height = 0;
            Layout layout;
        };

        // Shared by DrawLabel and FitLabel, so what is measured is what gets drawn. Returns
        // nothing for a box without width or height, whose edges give no direction to lay text
        // along.
        std::optional<LaidLabel> LayOutLabel(SdlGlyphCache& glyphs, const UI::Label& label, const std::array<Vector2, 4>& corners, float scale)
        {
            LaidLabel laid;
            // Corner 1 is the top-left one; 2 is top-right and 0 bottom-left.
            laid.origin = corners[1];
            Vector2 across = corners[2] - corners[1], down = corners[0] - corners[1];
            laid.width = Length(across);
            laid.height = Length(down);
            const float width = laid.width, height = laid.height;
            if (width <= 0 || height <= 0) return std::nullopt;
            laid.ux = across / width;
            laid.uy = down / height;
            // Label units to target pixels, with every scale above the label.
            const UI::RectTransform* rect = label.GetRectTransform();
            Vector2 local = rect ? rect->LaidOutSize() : Vector2();
            // A label 200 units wide that covers 300 target pixels gives 1.5 pixels per unit. The
            // height serves when the width is 0, and the caller's scale when the label has no size
            // at all.
            float units = local.x > 0 ? width / local.x : (local.y > 0 ? height / local.y : scale);

            float factor = units;
            laid.layout = LayOut(glyphs, label, factor, width);
            // The font size divides below, so a label whose size is 0 or less keeps the first
            // layout.
            if (label.AutoSizing() && label.FontSize() > 0)
            {
                // The largest whole size within the limits at which the text fits,
                // a wrapped text without breaking a word inside itself.
                int low = static_cast<int>(std::ceil(label.FontSizeMin())), high = static_cast<int>(std::floor(label.FontSizeMax()));
                // Limits of 10.2 and 10.8 hold no whole size and give low 11, high 10. Raising
                // high makes the search try 11 instead of nothing.
                if (high < low) high = low;
                int best = low;
                // A binary search, which relies on smaller text fitting wherever larger text does.
                // With limits 10 and 40 it tries 25 first, then 33 if that fits or 17 if not. When
                // no size fits, best stays at the lower limit and the text overflows.
                while (low <= high)
                {
                    int mid = (low + high) / 2;
                    // The trial size enters as a ratio to the label's own size, so characters with
                    // sizes of their own keep their proportions. Size 25 for a label of 20 at 1.5
                    // pixels per unit gives a factor of 1.875.
                    Layout trial = LayOut(glyphs, label, units * static_cast<float>(mid) / label.FontSize(), width);
                    if (trial.width <= width + k_epsilon && trial.height <= height + k_epsilon && !trial.brokeAWord)
                    {
                        best = mid;
                        low = mid + 1;
                    }
                    else
                    {
                        high = mid - 1;
                    }
                }
                // The last trial need not be the best one, so the text is laid out once more at
                // the size that won.
                factor = units * static_cast<float>(best) / label.FontSize();
                laid.layout = LayOut(glyphs, label, factor, width);
            }
            return laid;
        }
    }

    std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height, std::string& error)
    {
        // Checked before SDL is asked, so a bad size yields a readable message in error and a null
        // result.
        if (width < 1 || height < 1 || width > Texture::k_maxDecodedSize || height > Texture::k_maxDecodedSize)
        {
            error = "an offscreen picture of " + std::to_string(width) + " by " + std::to_string(height) + " pixels is out of range";
            return nullptr;
        }
        // The font library's glyphs come in this format, so drawing them is a
        // straight blend.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface)
        {
            error = SDL_GetError();
            return nullptr;
        }
        // The software renderer draws straight onto the surface but does not own it, so a failure
        // here has to free the surface.
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer)
        {
            error = SDL_GetError();
            SDL_FreeSurface(surface);
            return nullptr;
        }
        return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface));
    }

    std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window, std::string& error)
    {
        // SDL's software renderer here too: the window shows the very picture
        // a screenshot holds, and needs no graphics driver (virtual and
        // remote displays).
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer)
        {
            error = SDL_GetError();
            return nullptr;
        }
        // The null surface marks a renderer that draws to a window: Target, Draw and the
        // destructor all decide by it.
        auto made = std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr));
        // Target finds the window's surface through this, so it must be set before anything is
        // drawn.
        made->m_window = window;
        return made;
    }

    // Takes over the renderer and the surface, which the destructor releases. The window stays
    // with whoever made it.
    SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
        : m_renderer(renderer), m_surface(surface), m_glyphs(std::make_unique<SdlGlyphCache>(renderer)),
          m_scaled(std::make_unique<SdlScaledCopies>()), m_now(std::make_unique<SdlFrame>()), m_shown(std::make_unique<SdlFrame>())
    {
    }

    SdlRenderer::~SdlRenderer()
    {
        DetachFromEngine();
        // SDL_DestroyRenderer also frees the renderer's textures, so whatever holds or destroys
        // one has to go before it. Destroying them afterwards would touch freed memory.
        m_glyphs.reset();
        m_scaled.reset();
        for (auto& [key, picture] : m_textures)
            if (picture.texture) SDL_DestroyTexture(picture.texture);
        for (SDL_Texture* texture : m_retired) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(m_renderer);
        // Last, because the renderer draws on this surface until it is destroyed.
        if (m_surface) SDL_FreeSurface(m_surface);
    }

    // Makes the next frame skip the comparison with the shown one and draw the whole picture.
    void SdlRenderer::Invalidate() { m_invalid = true; }

    // The window's surface is fetched on each call and not stored, since SDL replaces it when the
    // window changes size. It can be null, so code that writes pixels checks it.
    SDL_Surface* SdlRenderer::Target() const { return m_surface ? m_surface : SDL_GetWindowSurface(m_window); }

    // The texture is put aside, not destroyed, because operations already recorded for this frame
    // may point at it; RenderFrame destroys it after the replay. Erasing the entry is left to the
    // caller.
    void SdlRenderer::Retire(Picture& picture)
    {
        m_scaled->Forget(picture.stamp);
        if (picture.texture) m_retired.push_back(picture.texture);
        picture.texture = nullptr;
    }

    // Asked of SDL each time, as a window can change size between frames.
    int SdlRenderer::Width() const
    {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        return w;
    }

    int SdlRenderer::Height() const
    {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        return h;
    }

    bool SdlRenderer::HasFont() const { return m_glyphs->HasFont(); }

    // Finds or makes the cache entry for a texture and marks it as used in this frame. No SDL
    // texture is made here: a picture drawn solely from scaled copies never needs one. For a
    // missing or empty texture the result is null, which DrawQuad treats as a plain coloured quad.
    SdlRenderer::Picture* SdlRenderer::PictureOf(const std::shared_ptr<Texture>& texture)
    {
        if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return nullptr;
        auto found = m_textures.find(texture.get());
        if (found != m_textures.end())
        {
            // The same address may be a new texture once the old one is gone.
            if (found->second.source.lock() == texture)
            {
                found->second.lastFrame = m_frame;
                return &found->second;
            }
            Retire(found->second);
            m_textures.erase(found);
        }
        Picture& made = m_textures[texture.get()];
        // The source is held weakly and pixels is a bare pointer, so the cache does not keep a
        // texture alive. The pointer may be followed only while the source exists.
        made.source = texture;
        made.pixels = texture.get();
        made.lastFrame = m_frame;
        // A fresh number for each entry, so scaled copies and recorded operations can tell two
        // textures apart even if they had the same address.
        made.stamp = ++m_stamps;
        return &made;
    }

    // Made on the first real need and kept in the entry. Null means SDL could not make it, and
    // callers then draw nothing.
    SDL_Texture* SdlRenderer::TextureOf(Picture& picture)
    {
        if (picture.texture) return picture.texture;
        const Texture& texture = *picture.pixels;
        SDL_Texture* made = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, texture.Width(), texture.Height());
        if (!made) return nullptr;
        // SDL's RGBA32 means the bytes r, g, b, a in memory on any machine. They are turned once
        // into the format of the offscreen surface, so later draws need no conversion. Rows are
        // taken as packed, width times 4 bytes each.
        std::vector<uint8_t> argb(texture.Pixels().size());
        SDL_ConvertPixels(texture.Width(), texture.Height(), SDL_PIXELFORMAT_RGBA32, texture.Pixels().data(), texture.Width() * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), texture.Width() * 4);
        SDL_UpdateTexture(made, nullptr, argb.data(), texture.Width() * 4);
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
        picture.texture = made;
        return made;
    }

    // Drops entries whose texture is gone or which were not drawn within the last k_keepFrames
    // frames. Record calls this before it adds any operation.
    void SdlRenderer::SweepTextures()
    {
        for (auto it = m_textures.begin(); it != m_textures.end();)
        {
            if (!it->second.source.expired() && m_frame - it->second.lastFrame <= SdlScaledCopies::k_keepFrames)
            {
                ++it;
                continue;
            }
            Retire(it->second);
            // Erasing hands back the next entry, so the loop goes on without touching the erased
            // one.
            it = m_textures.erase(it);
        }
    }

    // Records the quad as a blend of a ready-scaled copy. False means that this way is not open,
    // and DrawQuad goes on with SDL's own copy. Glyph quads take that road, as they carry a
    // texture and no picture.
    bool SdlRenderer::CopyStretched(const Quad& q, const SDL_Rect& from, const SDL_FRect& to, int flip)
    {
        // SDL's software renderer draws at whole pixels, its corner and sizes cut as here.
        const int x = static_cast<int>(to.x), y = static_cast<int>(to.y);
        const int width = static_cast<int>(to.w), height = static_cast<int>(to.h);
        // The copy is written straight into the target's memory, so the pixel format must be one
        // this renderer handles itself.
        if (!m_ownPixels || !q.picture) return false;
        // The colour and the flip are part of the request: the blend at replay is given neither,
        // so the copy must already contain both.
        const SdlScaledCopies::Copy* copy =
            m_scaled->Get(q.picture->stamp, *q.picture->pixels, from.x, from.y, from.w, from.h, width, height, q.colours[0], flip);
        if (!copy) return false;
        SdlFrame::Op op;
        op.kind = SdlFrame::Op::Kind::Stretched;
        op.colour = q.colours[0];
        op.stamp = q.picture->stamp;
        op.mode = static_cast<uint8_t>(flip);
        op.src = from;
        op.dst = to;
        op.clip = m_clip;
        op.bounds = PixelRect{x, y, width, height}.Intersection(m_clip);
        // A bare pointer into the cache, which must stay good until the replay; that is why the
        // cache's EndFrame comes after it.
        op.copy = copy;
        m_now->Add(op);
        return true;
    }

    // Taking the smaller and larger of both corners makes this work whichever way y runs. Rounding
    // outwards keeps partly covered pixels: 10.3 to 20.6 becomes 10 to 21, a width of 11.
    Rect SdlRenderer::ToTargetRect(const Rect& screen) const
    {
        Vector2 a = ScreenToTarget({screen.XMin(), screen.YMax()});
        Vector2 b = ScreenToTarget({screen.XMax(), screen.YMin()});
        float x0 = std::floor(std::min(a.x, b.x)), y0 = std::floor(std::min(a.y, b.y));
        float x1 = std::ceil(std::max(a.x, b.x)), y1 = std::ceil(std::max(a.y, b.y));
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }

    // Sets the clip that operations recorded from now on will carry, so it has to come before the
    // drawing. A null target means the whole screen picture.
    void SdlRenderer::SetClip(const Rect* target)
    {
        // Never beyond the screen's picture, so the bands beside it stay black.
        Rect screen = ToTargetRect(Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())));
        float x0 = screen.XMin(), y0 = screen.YMin(), x1 = screen.XMax(), y1 = screen.YMax();
        if (target)
        {
            x0 = std::max(x0, target->XMin());
            y0 = std::max(y0, target->YMin());
            x1 = std::min(x1, target->XMax());
            y1 = std::min(y1, target->YMax());
        }
        // Rectangles that do not meet give negative sizes, which become an empty clip. The frame's
        // picture must be set by now, as Record does, since it bounds the result.
        m_clip = PixelRect{static_cast<int>(x0), static_cast<int>(y0), std::max(0, static_cast<int>(x1 - x0)), std::max(0, static_cast<int>(y1 - y0))}
                     .Intersection(m_now->picture);
    }

    // Fills m_now with the frame's operations without drawing one. A null check means a normal
    // frame of the game; otherwise the check can replace the background and leave out the world or
    // single graphics.
    void SdlRenderer::Record(const CheckedFrame* check)
    {
        m_stats = RenderStats();
        // Textures of sprites that are gone, or no longer drawn.
        SweepTextures();
        SDL_Surface* target = Target();
        // Whether pixels may be written directly. The row writers expect 32-bit pixels in this
        // channel order; with any other target, or none, everything goes through SDL.
        m_ownPixels = target && (target->format->format == SDL_PIXELFORMAT_ARGB8888 || target->format->format == SDL_PIXELFORMAT_RGB888);
        SdlFrame& frame = *m_now;
        frame.Clear();
        // Set before anything is drawn, because SetClip cuts to it.
        frame.picture = PixelRect{0, 0, Width(), Height()};
        Rect screen = ToTargetRect(Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())));
        frame.screen = PixelRect{static_cast<int>(screen.x), static_cast<int>(screen.y), static_cast<int>(screen.width), static_cast<int>(screen.height)}
                           .Intersection(frame.picture);
        Color background = Color::Black();
        if (Camera* camera = Camera::Main()) background = camera->BackgroundColor();
        // The check's background wins over the camera's, and without a main camera the background
        // is black.
        frame.background = check && check->background ? *check->background : ToColor32(background, 1);
        // DrawLabel reads this for a label colour to use instead. It is cleared after the
        // recording, so the pointer does not outlive the caller's object.
        m_check = check;
        if (!check || check->world)
            for (const WorldDrawItem& item : WorldDrawList::Collect()) DrawWorld(item);
        // Recorded after the world, and replayed in the same order, so the UI lies on top.
        for (const UI::DrawItem& item : UI::Canvas::DrawList())
            if (!check || !check->draws || check->draws(*item.graphic)) DrawGraphic(item);
        m_check = nullptr;
        frame.Finish();
    }

    // Records a frame, draws what changed and returns the regions drawn, without presenting them.
    // Draw uses the result to update the window.
    std::vector<PixelRect> SdlRenderer::RenderFrame(const CheckedFrame* check)
    {
        Record(check);
        SDL_Surface* target = Target();
        const int width = Width(), height = Height();
        // A window's picture is made anew when the window changes size.
        if (target != m_lastTarget || width != m_lastWidth || height != m_lastHeight) m_invalid = true;
        m_lastTarget = target;
        m_lastWidth = width;
        m_lastHeight = height;
        // m_shown still holds the previous frame here, so its difference from m_now is what the
        // target lacks. Without a trustworthy previous picture the whole one is the single region.
        std::vector<PixelRect> regions = m_invalid || check ? std::vector<PixelRect>{m_now->picture} : m_now->ChangesSince(*m_shown);
        // A checked frame is no frame of the game's: the next one is drawn whole.
        m_invalid = check != nullptr;
        Replay(regions);
        // From here on m_shown is the frame just drawn, as Draw expects. The older one becomes the
        // buffer that the next Record clears and fills.
        std::swap(m_now, m_shown);
        // What this frame did not draw ages towards going.
        m_scaled->EndFrame();
        m_glyphs->EndFrame();
        // Only now is no operation of this frame left to replay, so the textures put aside by
        // Retire can go.
        for (SDL_Texture* texture : m_retired) SDL_DestroyTexture(texture);
        m_retired.clear();
        // Counts finished frames. ReadRows takes 0 to mean that nothing was drawn yet, and the
        // caches measure age by it.
        ++m_frame;
        m_stats.keptTextures = static_cast<int>(m_textures.size() + m_scaled->Count());
        m_stats.keptGlyphs = static_cast<int>(m_glyphs->Count());
        for (const PixelRect& region : regions) m_stats.drawnPixels += region.Area();
        return regions;
    }

    // Rebuilds each region from its background up. Translucent operations therefore blend over
    // fresh pixels, not over the result of the last frame, where they would grow denser with each
    // redraw.
    void SdlRenderer::Replay(const std::vector<PixelRect>& regions)
    {
        const SdlFrame& frame = *m_now;
        for (const PixelRect& region : regions)
        {
            // The region cleared as a new picture would be: black beside the
            // screen's picture, the background within it.
            if (!frame.screen.Contains(region)) Fill(region, Color32(0, 0, 0));
            Fill(region.Intersection(frame.screen), frame.background);
            for (const SdlFrame::Op& op : frame.ops)
                if (op.bounds.Overlaps(region)) ReplayOp(op, region);
        }
        // The last operation's clip must not limit what is drawn next.
        SDL_RenderSetClipRect(m_renderer, nullptr);
    }

    // Sets an area to an opaque colour; the colour's alpha is ignored. Nothing is cut to the
    // surface here, so the area must lie within it.
    void SdlRenderer::Fill(const PixelRect& area, Color32 colour)
    {
        if (area.Empty()) return;
        SDL_Surface* surface = Target();
        if (!m_ownPixels || !surface)
        {
            const SDL_Rect rect{area.x, area.y, area.w, area.h};
            SDL_RenderSetClipRect(m_renderer, &rect);
            // Without blending the old pixels are replaced, not mixed with.
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, colour.r, colour.g, colour.b, 255);
            SDL_RenderFillRect(m_renderer, &rect);
            return;
        }
        // Written here rather than by SDL, whose fill bypasses the cache: what
        // is drawn over it next would read it back from memory.
        SDL_RenderFlush(m_renderer);
        const uint32_t value = SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, 255);
        for (int y = area.y; y < area.y + area.h; ++y) std::fill_n(Row(*surface, y) + area.x, area.w, value);
    }

    // Draws one operation within one region. SDL's colours, blend modes and clip are state that
    // the previous operation changed, so each case sets what it depends on.
    void SdlRenderer::ReplayOp(const SdlFrame::Op& op, const PixelRect& region)
    {
        // Cutting to the region keeps pixels outside it as they are; a translucent operation would
        // otherwise blend a second time over parts that were not cleared.
        const PixelRect clip = op.clip.Intersection(region);
        if (clip.Empty()) return;
        const SDL_Rect sdlClip{clip.x, clip.y, clip.w, clip.h};
        SDL_RenderSetClipRect(m_renderer, &sdlClip);
        const Color32 c = op.colour;
        switch (op.kind)
        {
        case SdlFrame::Op::Kind::Fill:
            if (op.opaque && m_ownPixels)
            {
                // The recorded bounds are already the whole pixels SDL would fill, so both ways
                // cover the same area.
                Fill(op.bounds.Intersection(clip), c);
                break;
            }
            SDL_SetRenderDrawBlendMode(m_renderer, static_cast<SDL_BlendMode>(op.mode));
            SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(m_renderer, &op.dst);
            break;
        case SdlFrame::Op::Kind::Blend:
        {
            // SDL's software renderer blends a rectangle one pixel at a time
            // in every case, ten milliseconds for the whole screen: this one
            // is blended here, four pixels at a time.
            SDL_Surface* surface = Target();
            // SDL's clip does not apply to a direct write, so the area is cut by hand.
            const PixelRect area = op.bounds.Intersection(clip);
            if (!surface || area.Empty()) break;
            // What SDL has queued lands first.
            SDL_RenderFlush(m_renderer);
            for (int y = area.y; y < area.y + area.h; ++y)
                SdlScaledCopies::BlendColourRow(Row(*surface, y) + area.x, area.w, c);
            break;
        }
        case SdlFrame::Op::Kind::Copy:
            // The colour and alpha factors belong to the texture and last from one draw to the
            // next, so they are set before each copy.
            SDL_SetTextureColorMod(op.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(op.texture, c.a);
            SDL_RenderCopyF(m_renderer, op.texture, &op.src, &op.dst);
            break;
        case SdlFrame::Op::Kind::Flipped:
            SDL_SetTextureColorMod(op.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(op.texture, c.a);
            // The angle is 0 and no centre is given: this call serves just to mirror the picture.
            SDL_RenderCopyExF(m_renderer, op.texture, &op.src, &op.dst, 0, nullptr, static_cast<SDL_RendererFlip>(op.mode));
            break;
        case SdlFrame::Op::Kind::Stretched:
        {
            SDL_Surface* surface = Target();
            if (!surface) break;
            // What SDL has queued lands first.
            SDL_RenderFlush(m_renderer);
            // The position is cut to whole pixels exactly as CopyStretched did when it asked for
            // the copy. The clip is passed along because SDL's own does not bind this blend.
            SdlScaledCopies::Blend(*static_cast<const SdlScaledCopies::Copy*>(op.copy), *surface, static_cast<int>(op.dst.x), static_cast<int>(op.dst.y),
                                   clip.x, clip.y, clip.w, clip.h);
            break;
        }
        case SdlFrame::Op::Kind::Geometry:
        {
            const SdlFrame& frame = *m_now;
            if (op.texture)
            {
                // The vertices carry the colours here. An earlier copy may have left its tint on
                // the same texture, which would colour the triangles twice.
                SDL_SetTextureColorMod(op.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(op.texture, 255);
            }
            SDL_SetRenderDrawBlendMode(m_renderer, static_cast<SDL_BlendMode>(op.mode));
            // The indices count from the operation's own first vertex, as the pointer passed in
            // starts there.
            SDL_RenderGeometry(m_renderer, op.texture, &frame.vertices[op.firstVertex], static_cast<int>(op.vertexCount),
                               op.indexCount ? &frame.indices[op.firstIndex] : nullptr, static_cast<int>(op.indexCount));
            break;
        }
        }
    }

    void SdlRenderer::Draw()
    {
        std::vector<PixelRect> regions = RenderFrame();
        // An offscreen surface already holds the finished picture, so there is nothing to present.
        if (m_surface) return;
        // RenderFrame has swapped the frames, so m_shown is the one just drawn. A single region
        // covering all of it means the ordinary present will do.
        if (regions.size() == 1 && regions[0] == m_shown->picture)
        {
            SDL_RenderPresent(m_renderer);
            return;
        }
        // Nothing changed, so the window is left alone.
        if (regions.empty()) return;
        // Only what changed goes to the display.
        SDL_RenderFlush(m_renderer);
        std::vector<SDL_Rect> shown;
        shown.reserve(regions.size());
        for (const PixelRect& region : regions) shown.push_back({region.x, region.y, region.w, region.h});
        SDL_UpdateWindowSurfaceRects(m_window, shown.data(), static_cast<int>(shown.size()));
    }

    Texture SdlRenderer::Capture()
    {
        const int w = Width(), h = Height();
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        if (!ReadRows(0, h, rgba.data())) return Texture(w, h);
        return Texture(w, h, std::move(rgba));
    }

    // Leaves the checked picture in the target without presenting it. RenderFrame has then marked
    // the next frame to be drawn whole, so nothing of the check remains.
    Texture SdlRenderer::CaptureChecked(const CheckedFrame& frame)
    {
        RenderFrame(&frame);
        return Capture();
    }

    // Measures a label without drawing it. Nothing is returned without a font, characters or a
    // rect, or when the box has no area.
    std::optional<LabelFit> SdlRenderer::FitLabel(const UI::Label& label)
    {
        const UI::RectTransform* rect = label.GetRectTransform();
        if (!m_glyphs->HasFont() || label.Characters().empty() || !rect) return std::nullopt;
        std::array<Vector3, 4> world = rect->LaidOutWorldCorners();
        std::array<Vector2, 4> corners;
        for (size_t i = 0; i < 4; ++i) corners[i] = ScreenToTarget({world[i].x, world[i].y});
        std::optional<LaidLabel> laid = LayOutLabel(*m_glyphs, label, corners, Scale());
        if (!laid) return std::nullopt;
        // Turns target pixels back into screen units: at a scale of 1.5, 300 target pixels are
        // 200. A scale of 0 or less leaves the numbers in target pixels.
        const float pixels = Scale() > 0 ? 1 / Scale() : 1;
        LabelFit fit;
        fit.boxWidth = laid->width * pixels;
        fit.boxHeight = laid->height * pixels;
        fit.textWidth = laid->layout.width * pixels;
        fit.textHeight = laid->layout.height * pixels;
        fit.brokeAWord = laid->layout.brokeAWord;
        return fit;
    }

    // Copies rows as r, g, b, a bytes into a buffer the caller supplies, which must hold width *
    // count * 4 bytes. False means the rows were out of range or SDL could not read them.
    bool SdlRenderer::ReadRows(int y, int count, uint8_t* rgba)
    {
        // The picture as the last Draw left it, whole; one never drawn is drawn first.
        if (m_frame == 0) RenderFrame();
        SDL_RenderFlush(m_renderer);
        const int w = Width(), h = Height();
        if (y < 0 || count < 0 || y + count > h) return false;
        // No rows is a success, and the buffer is not touched.
        if (count == 0) return true;
        const SDL_Rect rows{0, y, w, count};
        if (SDL_RenderReadPixels(m_renderer, &rows, SDL_PIXELFORMAT_RGBA32, rgba, w * 4) != 0) return false;
        // The picture is the screen: nothing shows through it.
        const size_t size = static_cast<size_t>(w) * static_cast<size_t>(count) * 4;
        // Alpha is the fourth byte of each pixel, so the loop starts at 3 and steps by 4.
        for (size_t i = 3; i < size; i += 4) rgba[i] = 255;
        return true;
    }

    // Turns one world item into quads. Without a sprite or texture the quad has no picture and is
    // drawn as a plain coloured shape.
    void SdlRenderer::DrawWorld(const WorldDrawItem& item)
    {
        const SpriteRenderer& renderer = *item.renderer;
        Quad quad;
        for (size_t i = 0; i < 4; ++i) quad.corners[i] = ScreenToTarget(item.corners[i]);
        quad.colours.fill(ToColor32(Tinted(renderer.GetColor(), renderer.SharedMaterial().get()), 1));
        const std::shared_ptr<Sprite>& sprite = renderer.GetSprite();
        if (sprite && sprite->GetTexture())
        {
            quad.picture = PictureOf(sprite->GetTexture());
            quad.uv = SpriteUv(*sprite, renderer.FlipX(), renderer.FlipY());
        }
        ++m_stats.worldSprites;
        // All operations up to EndItem belong to this renderer, also when several clips make
        // several of them.
        m_now->BeginItem(&renderer);
        if (!item.clipped)
        {
            SetClip(nullptr);
            DrawQuad(quad);
        }
        else
        {
            // The whole quad is recorded once per visible rectangle and the clip does the cutting.
            // An item marked as clipped that has no rectangles draws nothing.
            for (const Rect& clip : item.clips)
            {
                Rect target = ToTargetRect(clip);
                SetClip(&target);
                DrawQuad(quad);
            }
        }
        m_now->EndItem();
    }

    // Places one UI graphic in target pixels, sets its clip and hands it to the drawing for its
    // type. Graphics that cannot show leave early and are not counted.
    void SdlRenderer::DrawGraphic(const UI::DrawItem& item)
    {
        UI::Graphic* graphic = item.graphic;
        UI::RectTransform* rect = graphic->GetRectTransform();
        if (!rect || item.opacity <= 0) return;
        std::array<Vector3, 4> world = rect->LaidOutWorldCorners();
        std::array<Vector2, 4> corners;
        // Only x and y matter; the depth of the laid out corners is dropped.
        for (size_t i = 0; i < 4; ++i) corners[i] = ScreenToTarget({world[i].x, world[i].y});
        if (item.clipped)
        {
            Rect target = ToTargetRect(item.clip);
            // An empty mask hides everything.
            if (target.width <= 0 || target.height <= 0) return;
            // Wholly outside its mask (a long list's lines scrolled away): nothing would show.
            float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
            // The box around all four corners, so turned graphics are tested too. Here bottom and
            // top are simply the smallest and largest y in target pixels.
            for (const Vector2& corner : corners)
            {
                left = std::min(left, corner.x);
                right = std::max(right, corner.x);
                bottom = std::min(bottom, corner.y);
                top = std::max(top, corner.y);
            }
            if (!Rect(left, bottom, right - left, top - bottom).Overlaps(target)) return;
            SetClip(&target);
        }
        else
        {
            SetClip(nullptr);
        }
        ++m_stats.uiGraphics;
        // Held until the end of the method, so that the bare pointer given to DrawImage stays
        // valid.
        std::shared_ptr<Material> material = graphic->MaterialForRendering();
        m_now->BeginItem(graphic);
        if (auto* label = dynamic_cast<UI::Label*>(graphic)) DrawLabel(*label, corners, item.opacity);
        else if (auto* image = dynamic_cast<UI::Image*>(graphic)) DrawImage(*image, corners, item.opacity, material.get());
        else
        {
            // A graphic that is neither label nor image is a flat rectangle in its tinted colour.
            Quad quad;
            quad.corners = corners;
            quad.colours.fill(ToColor32(Tinted(Pressed(*graphic), material.get()), item.opacity));
            DrawQuad(quad);
        }
        m_now->EndItem();
    }

    // Works out the tint, then the area and the matching texture coordinates. Aspect, fill method
    // and progress each cut what the step before left, so their order matters.
    void SdlRenderer::DrawImage(const UI::Image& image, const std::array<Vector2, 4>& corners, float opacity, const Material* material)
    {
        Color tint = Tinted(Pressed(image), material);
        if (material && material->Shader() == Material::k_shaderEffect)
        {
            // The effect as the renderer draws it: the picture darkened, up
            // to a third of its brightness at the full amount.
            const float dim = 1.0f - k_effectDim * std::clamp(material->GetFloat(Material::k_propertyEffectAmount), 0.0f, 1.0f);
            // An effect amount of 0.5 leaves 1 - 2/3 * 0.5 = 2/3 of each channel. Alpha is not
            // dimmed.
            tint.r *= dim;
            tint.g *= dim;
            tint.b *= dim;
        }
        else if (material && material->Shader() == Material::k_shaderMythical)
        {
            // The hue cycle as the renderer draws it: the picture tinted by a
            // bright hue that turns with real time, lightened towards white so
            // that the picture stays readable.
            const double turns = Time::RealtimeSinceStartup() * material->GetFloat(Material::k_propertyHueSpeed, 0.5f);
            // Just the fraction of the turns counts, so 7.25 turns give hue 0.25. The sum is kept
            // in double until then, since a float would lose the fraction as the running time
            // grows.
            const Color hue = HueColour(static_cast<float>(turns - std::floor(turns)));
            // Each factor lies between 0.45 and 1: a red hue gives 1, 0.45 and 0.45, so no channel
            // goes dark.
            tint.r *= 0.45f + 0.55f * hue.r;
            tint.g *= 0.45f + 0.55f * hue.g;
            tint.b *= 0.45f + 0.55f * hue.b;
            ++m_stats.materialEffects;
        }
        Color32 colour = ToColor32(tint, opacity);
        // An invisible image leaves before its picture is looked up, so it does not keep that
        // picture fresh in the cache.
        if (colour.a == 0) return;
        const std::shared_ptr<Sprite>& sprite = image.GetSprite();
        Picture* texture = sprite && sprite->GetTexture() ? PictureOf(sprite->GetTexture()) : nullptr;
        // Without a texture the unit square stands in, so the cuts below need no special case.
        std::array<Vector2, 4> uv = texture ? SpriteUv(*sprite) : std::array<Vector2, 4>{Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)};
        std::array<Vector2, 4> area = corners;
        // The height test guards the division for the aspect.
        if (texture && image.PreserveAspect() && sprite->GetRect().height > 0)
        {
            float width = Length(corners[3] - corners[0]), height = Length(corners[1] - corners[0]);
            float aspect = sprite->GetRect().width / sprite->GetRect().height;
            if (width > 0 && height > 0)
            {
                if (width / height > aspect)
                {
                    // The box is wider than the picture, so the height is filled and the width
                    // centred. A square picture in a box of 200 by 100 gets part 0.5 and spans
                    // 0.25 to 0.75 of the width.
                    float part = height * aspect / width;
                    area = SubQuad(corners, 0.5f - part / 2, 0, 0.5f + part / 2, 1);
                }
                else
                {
                    // The box is narrower than the picture: the width is filled and the height
                    // centred in the same way.
                    float part = width / aspect / height;
                    area = SubQuad(corners, 0, 0.5f - part / 2, 1, 0.5f + part / 2);
                }
            }
        }
        float amount = image.FillAmount();
        switch (image.GetFillMethod())
        {
        // Without a fill method the stored amount is ignored, so the test for an empty image below
        // cannot hide it.
        case UI::Image::FillMethod::None: amount = 1; break;
        case UI::Image::FillMethod::Horizontal:
            // Area and coordinates are cut alike, so a growing amount uncovers the picture from
            // the left and does not squeeze it.
            area = SubQuad(area, 0, 0, amount, 1);
            uv = SubQuad(uv, 0, 0, amount, 1);
            break;
        case UI::Image::FillMethod::Vertical:
            area = SubQuad(area, 0, 0, 1, amount);
            uv = SubQuad(uv, 0, 0, 1, amount);
            break;
        case UI::Image::FillMethod::Radial360:
        {
            if (amount <= 0) return;
            // A full circle is the whole rectangle and goes on as an ordinary quad, which draws
            // faster than a fan.
            if (amount >= 1) break;
            // Clockwise from the top, as a fan around the centre: the border
            // points at the fill's angles and at the corners between them.
            std::vector<float> angles{90.0f};
            // Angles fall from 90 at the top. An amount of 0.25 ends at 0, so the points are the
            // top middle, the top-right corner at 45 and the right middle.
            float end = 90.0f - 360.0f * amount;
            // Corners the fill has passed become points of their own; without them the fan would
            // cut straight across the corner.
            for (float corner : {45.0f, -45.0f, -135.0f, -225.0f})
                if (corner > end) angles.push_back(corner);
            angles.push_back(end);
            // The centre comes first because DrawPolygon builds each triangle on point 0.
            std::vector<Vector2> points{QuadPoint(area, 0.5f, 0.5f)}, uvs{QuadPoint(uv, 0.5f, 0.5f)};
            for (float degrees : angles)
            {
                float radians = degrees * 3.14159265f / 180.0f;
                float c = std::cos(radians), s = std::sin(radians);
                // Stretches the direction to the border of the unit square. At 45 degrees d is
                // about 0.707 and the point is the corner (1, 1). The larger of the two values is
                // at least 0.7, so nothing divides by zero.
                float d = 0.5f / std::max(std::fabs(c), std::fabs(s));
                points.push_back(QuadPoint(area, 0.5f + c * d, 0.5f + s * d));
                uvs.push_back(QuadPoint(uv, 0.5f + c * d, 0.5f + s * d));
            }
            DrawPolygon(points, uvs, colour, texture);
            // A partial circle is finished here; the progress cut and the gleam below apply to
            // quads.
            return;
        }
        }
        if (material && material->Shader() == Material::k_shaderFill)
        {
            const float progress = std::clamp(material->GetFloat(Material::k_propertyProgress), 0.0f, 1.0f);
            area = SubQuad(area, 0, 0, progress, 1);
            uv = SubQuad(uv, 0, 0, progress, 1);
            // From here on the amount only tells whether anything is left to draw; the cutting is
            // already done.
            amount = std::min(amount, progress);
            ++m_stats.materialEffects;
        }
        if (amount <= 0) return;
        Quad quad;
        quad.corners = area;
        quad.uv = uv;
        quad.colours.fill(colour);
        quad.picture = texture;
        DrawQuad(quad);
        // Comes after the picture because it adds light to what lies there, and uses the same cut
        // area so that the light stays within it.
        if (material && material->Shader() == Material::k_shaderGleam) DrawGleam(area, *material, opacity * image.GetColor().a);
    }

    void SdlRenderer::DrawGleam(const std::array<Vector2, 4>& area, const Material& material, float opacity)
    {
        // The sweep as the shader draws it, approximately: a band of light
        // across the picture, brightest at its middle, added to what is
        // drawn. Its middle travels from just before the left edge (location
        // 0) to just past the right one (location 1), so that the band comes
        // in and goes out whole; the width is its half-width in fractions of
        // the picture.
        const float width = material.GetFloat(k_gleamWidth);
        // Written as a negation so that a width that is not a number is refused too.
        if (!(width > 0)) return;
        const float location = material.GetFloat(k_gleamLocation);
        const Color light = material.GetColor(k_gleamColour, Color::White());
        // With a width of 0.2 the middle runs from -0.2 at location 0, through 0.5 at location
        // 0.5, to 1.2 at location 1.
        const float middle = -width + location * (1 + 2 * width);
        const float peak = std::clamp(light.a * opacity, 0.0f, 1.0f);
        // One quad per half of the band, each cut to the picture with its
        // brightness taken along to the cut.
        auto half = [&](float from, float to, float fromAlpha, float toAlpha) {
            float s0 = std::clamp(from, 0.0f, 1.0f), s1 = std::clamp(to, 0.0f, 1.0f);
            // A half that lies outside the picture, or nearly so, draws nothing. This also keeps
            // the division in alphaAt away from zero.
            if (s1 - s0 <= 1e-4f) return;
            // Brightness at a cut edge: a half from -0.1 to 0.1 rising from 0 to 1 starts at 0.5
            // where the picture begins.
            auto alphaAt = [&](float at) { return fromAlpha + (toAlpha - fromAlpha) * (at - from) / (to - from); };
            Color32 c0 = ToColor32({light.r, light.g, light.b, 1}, alphaAt(s0)), c1 = ToColor32({light.r, light.g, light.b, 1}, alphaAt(s1));
            SDL_Vertex vertices[4] = {Vertex(QuadPoint(area, s0, 0), {}, c0), Vertex(QuadPoint(area, s0, 1), {}, c0),
                                      Vertex(QuadPoint(area, s1, 1), {}, c1), Vertex(QuadPoint(area, s1, 0), {}, c1)};
            static const int k_indices[6] = {0, 1, 2, 0, 2, 3};
            // Additive blending brightens what is already drawn, and with no texture the empty
            // texture coordinates do not matter.
            DrawTriangles(vertices, 4, k_indices, 6, nullptr, 0, SDL_BLENDMODE_ADD);
        };
        half(middle - width, middle, 0, peak);
        half(middle, middle + width, peak, 0);
        ++m_stats.materialEffects;
    }

    // Walks the laid out lines and records an underline, picture or glyph for each visible
    // character. Everything is placed through the label's own axes, so a turned label needs no
    // extra work.
    void SdlRenderer::DrawLabel(const UI::Label& label, const std::array<Vector2, 4>& corners, float opacity)
    {
        if (!m_glyphs->HasFont() || label.Characters().empty()) return;
        std::optional<LaidLabel> laid = LayOutLabel(*m_glyphs, label, corners, Scale());
        if (!laid) return;
        const Vector2 origin = laid->origin, ux = laid->ux, uy = laid->uy;
        const float width = laid->width, height = laid->height;
        const Layout& layout = laid->layout;
        UI::TextAlignment alignment = label.Alignment();
        float top = UI::TextTop(alignment, height, layout.height);
        const auto& infos = label.Characters();
        // A negative limit counts as none visible, before the conversion to an unsigned type could
        // make it huge.
        const size_t visible = static_cast<size_t>(std::max(0, label.MaxVisibleCharacters()));
        auto at = [&](float x, float y) { return origin + ux * x + uy * y; };
        for (const Line& line : layout.lines)
        {
            float left = UI::LineLeft(alignment, width, line.width);
            // One baseline for the whole line, so characters of different sizes stand on the same
            // level.
            float baseline = top + line.top + line.ascent;
            // Characters past the limit were still laid out, so text that appears bit by bit does
            // not shift as it grows.
            for (size_t i = line.begin; i < line.end && i < visible; ++i)
            {
                const auto& info = infos[i];
                const LaidChar& laid = layout.chars[i];
                std::array<Color32, 4> colours;
                for (size_t k = 0; k < 4; ++k) colours[k] = Faded(info.vertexColors[k], opacity);
                // Skips the character only when all four corners are transparent; a fade across
                // the glyph is still drawn.
                if (std::all_of(colours.begin(), colours.end(), [](Color32 c) { return c.a == 0; })) continue;
                // Comes after the transparency test, so a check does not bring out characters that
                // would not show.
                if (m_check && m_check->labelColour) colours.fill(*m_check->labelColour);
                float x = left + laid.x;
                // Comes before the visibility test, so blanks between words are underlined too and
                // the bars join up.
                if (info.underline && laid.advance > 0)
                {
                    float thickness = std::max(1.0f, laid.pixels / 14.0f), under = baseline + laid.pixels * 0.12f;
                    Quad bar;
                    bar.corners = {at(x, under + thickness), at(x, under), at(x + laid.advance, under), at(x + laid.advance, under + thickness)};
                    bar.colours.fill(colours[0]);
                    DrawQuad(bar);
                }
                if (!info.isVisible) continue;
                if (!info.spriteName.empty())
                {
                    // The picture keeps its own colours and takes just the alpha of the text.
                    DrawInlineSprite(info.spriteSheet, info.spriteName, origin, ux, uy, x, baseline, laid.pixels, colours[0].a);
                    continue;
                }
                const SdlGlyphCache::Glyph* glyph = m_glyphs->GetGlyph(info.character, laid.pixels, laid.style);
                if (!glyph || !glyph->texture) continue;
                // Glyphs come from the cache at the sizes LadderSize gives, not at every size.
                // Were that 32 for text of 30 pixels, the glyph would be drawn at 0.9375 of its
                // size.
                float scale = laid.pixels / static_cast<float>(SdlGlyphCache::LadderSize(laid.pixels));
                float gx = x + static_cast<float>(glyph->left) * scale, gy = baseline - static_cast<float>(glyph->ascent) * scale;
                float gw = static_cast<float>(glyph->width) * scale, gh = static_cast<float>(glyph->height) * scale;
                Quad quad;
                quad.corners = {at(gx, gy + gh), at(gx, gy), at(gx + gw, gy), at(gx + gw, gy + gh)};
                quad.uv = {Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)};
                // Colour k belongs to corner k. Unequal colours make DrawQuad use triangles, which
                // blend between them.
                quad.colours = colours;
                // The glyph's texture comes from the glyph cache and not from m_textures, so it is
                // passed directly, with its own stamp.
                quad.texture = glyph->texture;
                quad.stamp = glyph->stamp;
                DrawQuad(quad);
                ++m_stats.glyphs;
            }
        }
    }

    // Draws a picture that stands in the text like a character, in the same frame of origin and
    // axes as the glyphs around it.
    void SdlRenderer::DrawInlineSprite(const std::string& sheetName, const std::string& spriteName, Vector2 origin, Vector2 ux, Vector2 uy,
                                       float x, float baseline, float pixels, uint8_t alpha)
    {
        auto at = [&](float px, float py) { return origin + ux * px + uy * py; };
        const std::string key = sheetName + "/" + spriteName;
        auto found = m_inlineSprites.find(key);
        // A sheet that was not found is remembered as a null sprite, so it is not loaded again for
        // each character and frame.
        if (found == m_inlineSprites.end())
        {
            std::shared_ptr<const SpriteAtlas> sheet = Resources::LoadSpriteAtlas("Atlases/" + sheetName);
            found = m_inlineSprites.emplace(key, sheet ? sheet->GetSprite(spriteName) : nullptr).first;
        }
        const std::shared_ptr<Sprite>& sprite = found->second;
        Picture* texture = sprite && sprite->GetTexture() ? PictureOf(sprite->GetTexture()) : nullptr;
        if (!texture) return;
        // A square on the baseline, as tall as the text's capitals and a bit.
        const float size = pixels, left = x + pixels * (k_inlineSpriteAdvance - 1.0f) / 2, top = baseline - pixels * 0.85f;
        // At 20 pixels the square starts 1 pixel after the pen and 17 above the baseline, and so
        // reaches 3 below it.
        Quad quad;
        quad.corners = {at(left, top + size), at(left, top), at(left + size, top), at(left + size, top + size)};
        quad.uv = SpriteUv(*sprite);
        quad.colours.fill(Color32(255, 255, 255, alpha));
        quad.picture = texture;
        DrawQuad(quad);
        ++m_stats.glyphs;
    }

    // Chooses the cheapest way to draw a quad: a plain fill, a ready-scaled copy, SDL's rectangle
    // copy or two triangles. Which operation is recorded depends on colours, edges, picture and
    // target format; the clip is whatever SetClip set last.
    void SdlRenderer::DrawQuad(const Quad& q)
    {
        const auto& c = q.corners;
        bool uniform = std::all_of(q.colours.begin(), q.colours.end(), [&](Color32 x) { return x == q.colours[0]; });
        // Left, right, top and bottom edge must each run along an axis. A quad mirrored or turned
        // by 180 degrees passes, while one turned by 90 does not, as its left edge then lies flat.
        bool upright = std::fabs(c[0].x - c[1].x) < k_epsilon && std::fabs(c[2].x - c[3].x) < k_epsilon &&
                       std::fabs(c[1].y - c[2].y) < k_epsilon && std::fabs(c[0].y - c[3].y) < k_epsilon;
        // If the corners differ, a transparent first corner does not mean that the quad is
        // invisible.
        if (q.colours[0].a == 0 && uniform) return;
        if (uniform && upright)
        {
            // The common case, an upright rectangle of one colour: SDL's
            // rectangle fill and copy, much faster than triangles in software.
            float x0 = std::min(c[1].x, c[2].x), x1 = std::max(c[1].x, c[2].x);
            float y0 = std::min(c[1].y, c[0].y), y1 = std::max(c[1].y, c[0].y);
            SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
            if (dst.w <= 0 || dst.h <= 0) return;
            const Color32 colour = q.colours[0];
            if (!q.texture && !q.picture)
            {
                FillRect(dst, colour);
                return;
            }
            int tw = 0, th = 0;
            // The size comes from the source picture, so no SDL texture has to be made just to ask
            // for it.
            if (q.picture)
            {
                tw = q.picture->pixels->Width();
                th = q.picture->pixels->Height();
            }
            else
            {
                SDL_QueryTexture(q.texture, nullptr, nullptr, &tw, &th);
            }
            // Which way the picture runs on the screen, from its corners and
            // from its texture coordinates.
            bool mirroredX = (c[2].x < c[1].x) != (q.uv[2].x < q.uv[1].x);
            // Two mirrorings cancel out: corners and coordinates that both run backwards show the
            // picture unflipped.
            bool mirroredY = (c[0].y < c[1].y) != (q.uv[0].y < q.uv[1].y);
            float u0 = std::min(q.uv[1].x, q.uv[2].x), u1 = std::max(q.uv[1].x, q.uv[2].x);
            float v0 = std::min(q.uv[1].y, q.uv[0].y), v1 = std::max(q.uv[1].y, q.uv[0].y);
            // Back from fractions to whole source pixels. Rounding matters, as 0.25 of 128 may
            // come out just under 32 and would be cut to 31.
            SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(tw))), static_cast<int>(std::lround(v0 * static_cast<float>(th))),
                         static_cast<int>(std::lround((u1 - u0) * static_cast<float>(tw))),
                         static_cast<int>(std::lround((v1 - v0) * static_cast<float>(th)))};
            if (src.w <= 0 || src.h <= 0) return;
            int flip = (mirroredX ? SDL_FLIP_HORIZONTAL : 0) | (mirroredY ? SDL_FLIP_VERTICAL : 0);
            // Tried before TextureOf, so a picture that goes this way needs no SDL texture.
            if (CopyStretched(q, src, dst, flip)) return;
            SDL_Texture* texture = q.picture ? TextureOf(*q.picture) : q.texture;
            if (!texture) return;
            SdlFrame::Op op;
            op.colour = colour;
            op.texture = texture;
            op.stamp = q.picture ? q.picture->stamp : q.stamp;
            op.src = src;
            op.dst = dst;
            op.clip = m_clip;
            // As SDL's software renderer places it: the corner and the sizes cut to whole pixels.
            const PixelRect placed{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
            if (flip)
            {
                op.kind = SdlFrame::Op::Kind::Flipped;
                op.mode = static_cast<uint8_t>(flip);
                // A pixel more on each side leaves room for how a mirrored copy is placed at its
                // edges.
                op.bounds = PixelRect{placed.x - 1, placed.y - 1, placed.w + 2, placed.h + 2}.Intersection(m_clip);
                m_now->Add(op);
            }
            else
            {
                op.kind = SdlFrame::Op::Kind::Copy;
                // Set when the placed size differs from the source's, that is when SDL has to
                // scale the picture.
                op.whole = placed.w != src.w || placed.h != src.h;
                op.bounds = placed.Intersection(m_clip);
                m_now->Add(op);
            }
            return;
        }
        // Turned quads and quads with unequal corner colours end up here.
        SDL_Texture* texture = q.picture ? TextureOf(*q.picture) : q.texture;
        // A picture whose texture could not be made is left out; going on would draw a block of
        // plain colour in its place.
        if ((q.picture || q.texture) && !texture) return;
        SDL_Vertex vertices[4];
        for (size_t i = 0; i < 4; ++i) vertices[i] = Vertex(c[i], q.uv[i], q.colours[i]);
        static const int k_indices[6] = {0, 1, 2, 0, 2, 3};
        DrawTriangles(vertices, 4, k_indices, 6, texture, q.picture ? q.picture->stamp : q.stamp, SDL_BLENDMODE_BLEND);
    }

    // Copies the vertices and indices into the frame and records one operation over them, so the
    // caller's arrays may be temporary. The indices count from this call's first vertex.
    void SdlRenderer::DrawTriangles(const SDL_Vertex* vertices, int count, const int* indices, int indexCount, SDL_Texture* texture, uint64_t stamp,
                                    uint8_t blend)
    {
        // The bounds start from the first vertex, so there has to be one.
        if (count <= 0) return;
        SdlFrame& frame = *m_now;
        SdlFrame::Op op;
        op.kind = SdlFrame::Op::Kind::Geometry;
        op.mode = blend;
        op.texture = texture;
        op.stamp = stamp;
        op.clip = m_clip;
        // Positions in the shared lists are stored, not pointers, because the lists may move in
        // memory as they grow.
        op.firstVertex = static_cast<uint32_t>(frame.vertices.size());
        op.vertexCount = static_cast<uint32_t>(count);
        op.firstIndex = static_cast<uint32_t>(frame.indices.size());
        op.indexCount = static_cast<uint32_t>(indexCount);
        float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
        for (int i = 0; i < count; ++i)
        {
            frame.vertices.push_back(vertices[i]);
            x0 = std::min(x0, vertices[i].position.x);
            x1 = std::max(x1, vertices[i].position.x);
            y0 = std::min(y0, vertices[i].position.y);
            y1 = std::max(y1, vertices[i].position.y);
        }
        frame.indices.insert(frame.indices.end(), indices, indices + indexCount);
        // SDL's triangles cover the pixels whose middles they hold: a pixel's margin is room enough.
        const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
        const int right = static_cast<int>(std::ceil(x1)) + 1, bottom = static_cast<int>(std::ceil(y1)) + 1;
        op.bounds = PixelRect{left, top, right - left, bottom - top}.Intersection(m_clip);
        // An operation that draws nowhere leaves nothing in the lists.
        if (!frame.Add(op))
        {
            // The stored positions are the sizes from before this call, so cutting back to them
            // removes just what was added here.
            frame.vertices.resize(op.firstVertex);
            frame.indices.resize(op.firstIndex);
        }
    }

    void SdlRenderer::FillRect(const SDL_FRect& area, Color32 colour)
    {
        SdlFrame::Op op;
        op.colour = colour;
        op.dst = area;
        op.clip = m_clip;
        // SDL's software renderer blends a rectangle one pixel at a time in
        // every case, ten milliseconds for the whole screen: an opaque one
        // is a plain fill, and a translucent one is blended by the renderer
        // itself on the 32-bit picture it draws on.
        if (colour.a == 255 || !m_ownPixels)
        {
            op.kind = SdlFrame::Op::Kind::Fill;
            // An opaque colour needs no blending, which saves reading the pixels below it.
            op.mode = colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            // As SDL's software renderer fills it.
            op.bounds = PixelRect{static_cast<int>(area.x), static_cast<int>(area.y), std::max(static_cast<int>(area.w), 1),
                                  std::max(static_cast<int>(area.h), 1)}
                            .Intersection(m_clip);
            // Lets the replay write the rows directly when the target's format allows it.
            op.opaque = colour.a == 255;
        }
        else
        {
            op.kind = SdlFrame::Op::Kind::Blend;
            // The edges are rounded, not the size, so rectangles that share an edge neither
            // overlap nor leave a gap. From 10.4 with width 5.2 the pixels 10 to 15 are covered,
            // and a neighbour starting at 15.6 begins at 16.
            const int x0 = static_cast<int>(std::lround(area.x)), y0 = static_cast<int>(std::lround(area.y));
            const int x1 = static_cast<int>(std::lround(area.x + area.w)), y1 = static_cast<int>(std::lround(area.y + area.h));
            op.bounds = PixelRect{x0, y0, x1 - x0, y1 - y0}.Intersection(m_clip);
        }
        m_now->Add(op);
    }

    // Draws a fan of triangles around points[0], so each other point must be in straight view of
    // it. The uv list must be as long as the points.
    void SdlRenderer::DrawPolygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uv, Color32 colour, Picture* picture)
    {
        if (points.size() < 3) return;
        SDL_Texture* texture = picture ? TextureOf(*picture) : nullptr;
        // As in DrawQuad, a picture without its texture is left out and not drawn as plain colour.
        if (picture && !texture) return;
        std::vector<SDL_Vertex> vertices;
        for (size_t i = 0; i < points.size(); ++i) vertices.push_back(Vertex(points[i], uv[i], colour));
        std::vector<int> indices;
        // Five points give the triangles 0 1 2, 0 2 3 and 0 3 4. The fan is not closed back to
        // point 1, which leaves the unfilled part of a radial image open.
        for (size_t i = 1; i + 1 < points.size(); ++i)
        {
            indices.push_back(0);
            indices.push_back(static_cast<int>(i));
            indices.push_back(static_cast<int>(i + 1));
        }
        DrawTriangles(vertices.data(), static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()), texture,
                      picture ? picture->stamp : 0, SDL_BLENDMODE_BLEND);
    }
}
