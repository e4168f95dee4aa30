#pragma once

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"
#include "platform/render/sdl/SdlFrame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>


namespace Platform
{
    class Sprite;
    class Material;
    class SdlGlyphCache;
    class SdlScaledCopies;
    struct WorldDrawItem;

    namespace UI
    {
        class Image;
        class Label;
        struct DrawItem;
    }

    // The renderer over SDL's 2D software renderer, into a surface in memory
    // or into a window.
    class SdlRenderer : public Renderer
    {
    public:
        static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height, std::string& error);
        // Draws into the window (which outlives the renderer).
        static std::unique_ptr<SdlRenderer> CreateForWindow(SDL_Window* window, std::string& error);
        ~SdlRenderer() override;
        SdlRenderer(const SdlRenderer&) = delete;
        SdlRenderer& operator=(const SdlRenderer&) = delete;

        int Width() const override;
        int Height() const override;
        void Draw() override;
        Texture Capture() override;
        bool ReadRows(int y, int count, uint8_t* rgba) override;
        const RenderStats& LastStats() const override { return m_stats; }
        bool HasFont() const override;
        Texture CaptureChecked(const CheckedFrame& frame) override;
        std::optional<LabelFit> FitLabel(const UI::Label& label) override;

        // The next Draw draws the whole picture again.
        void Invalidate() override;

        // A quad to draw: corners in target pixels (bottom-left, top-left,
        // top-right, bottom-right of the picture), texture coordinates of
        // the same corners, a colour per corner.
        struct Picture;
        struct Quad
        {
            std::array<Vector2, 4> corners{};
            std::array<Vector2, 4> uv{};
            std::array<Color32, 4> colours{};
            // A picture of the game's, or a texture of the renderer's own (a glyph).
            Picture* picture = nullptr;
            SDL_Texture* texture = nullptr;
            uint64_t stamp = 0;
        };

        // A picture drawn lately: its pixels are the game's decoded ones,
        // which the copies at the drawn size are made from; SDL's texture of
        // it is made only for what SDL draws itself (turned pictures,
        // pictures in several colours).
        struct Picture
        {
            std::weak_ptr<Texture> source;
            const Texture* pixels = nullptr;
            SDL_Texture* texture = nullptr;
            uint64_t lastFrame = 0;
            uint64_t stamp = 0;
        };

    private:
        SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);

        // Records the frame, then draws again what changed since the last
        // one, without showing it; the regions it drew. A checked frame is
        // drawn whole, as it asks.
        std::vector<PixelRect> RenderFrame(const CheckedFrame* check = nullptr);
        void Record(const CheckedFrame* check);
        void Replay(const std::vector<PixelRect>& regions);
        void ReplayOp(const SdlFrame::Op& op, const PixelRect& region);
        // An opaque fill of whole pixels.
        void Fill(const PixelRect& area, Color32 colour);
        // The picture drawn on: the offscreen surface or the window's.
        SDL_Surface* Target() const;

        // What the frame's items draw, as operations of the frame being recorded.
        void DrawWorld(const WorldDrawItem& item);
        void DrawGraphic(const UI::DrawItem& item);
        void DrawImage(const UI::Image& image, const std::array<Vector2, 4>& corners, float opacity, const Material* material);
        void DrawGleam(const std::array<Vector2, 4>& area, const Material& material, float opacity);
        void DrawLabel(const UI::Label& label, const std::array<Vector2, 4>& corners, float opacity);
        // A label's inline picture at the pen, on the baseline, in the label's frame.
        void DrawInlineSprite(const std::string& sheetName, const std::string& spriteName, Vector2 origin, Vector2 ux, Vector2 uy, float x,
                              float baseline, float pixels, uint8_t alpha);
        void DrawQuad(const Quad& quad);
        void FillRect(const SDL_FRect& area, Color32 colour);
        void DrawTriangles(const SDL_Vertex* vertices, int count, const int* indices, int indexCount, SDL_Texture* texture, uint64_t stamp,
                           uint8_t blend);
        void DrawPolygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uv, Color32 colour, Picture* picture);
        // Clips what follows to a target rectangle; to the screen's picture for none.
        void SetClip(const Rect* target);
        Rect ToTargetRect(const Rect& screen) const;
        Picture* PictureOf(const std::shared_ptr<Texture>& texture);
        // SDL's texture of the picture, made when first asked for; null when it cannot be made.
        SDL_Texture* TextureOf(Picture& picture);
        // The frame's upright pictures through their copies at the drawn
        // size; false when the quad is left to SDL.
        bool CopyStretched(const Quad& quad, const SDL_Rect& from, const SDL_FRect& to, int flip);
        // Pictures not drawn for a while go, with their copies and textures.
        void SweepTextures();
        void Retire(Picture& picture);

        SDL_Renderer* m_renderer = nullptr;
        SDL_Surface* m_surface = nullptr; // offscreen only
        SDL_Window* m_window = nullptr;   // a window's only

        std::unique_ptr<SdlGlyphCache> m_glyphs;
        std::unique_ptr<SdlScaledCopies> m_scaled;
        std::unordered_map<const Texture*, Picture> m_textures;
        // Stamps of pictures, apart from the glyph cache's.
        uint64_t m_stamps = uint64_t(1) << 48;
        // Textures that went while the frame was recorded, destroyed once it is drawn.
        std::vector<SDL_Texture*> m_retired;
        // Inline pictures of labels by "sheet/name" (none when missing).
        std::unordered_map<std::string, std::shared_ptr<Sprite>> m_inlineSprites;
        uint64_t m_frame = 0;
        RenderStats m_stats;
        // The checked frame being recorded, or null.
        const CheckedFrame* m_check = nullptr;

        // The frame being recorded and the one the picture shows.
        std::unique_ptr<SdlFrame> m_now, m_shown;
        // Where the recorded operations may draw.
        PixelRect m_clip;
        // Whether the picture is the renderer's own 32-bit one, which it blends on itself.
        bool m_ownPixels = false;
        // The next frame is drawn whole: nothing drawn yet, or the picture is no longer the last one's.
        bool m_invalid = true;
        // The window's picture as last drawn on, to see SDL make a new one.
        SDL_Surface* m_lastTarget = nullptr;
        int m_lastWidth = 0, m_lastHeight = 0;
    };
}
