#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Platform
{
    class Texture;

    namespace UI
    {
        class Graphic;
        class Label;
    }

    // What one Draw put on the picture (tests, benchmarks).
    struct RenderStats
    {
        int worldSprites = 0;
        int uiGraphics = 0;
        int glyphs = 0;
        // Graphics drawn with a shader of their material's (the gleam).
        int materialEffects = 0;
        // What the renderer keeps after the Draw for the next ones: textures
        // (pictures, and pictures stretched to the size they are drawn at)
        // and glyphs. Both follow what is on the screen.
        int keptTextures = 0;
        int keptGlyphs = 0;
        // Pixels the Draw drew again: 0 when nothing on the screen changed,
        // the whole picture when it was drawn whole.
        int64_t drawnPixels = 0;
    };

    // A frame drawn for a check of what the screen shows (the screen
    // audit): the present state with parts of it left out, or drawn plainly.
    struct CheckedFrame
    {
        // The world's sprites.
        bool world = true;
        // The UI graphics drawn; every one when empty.
        std::function<bool(const UI::Graphic&)> draws;
        // Labels drawn in this colour, opaque wherever their characters show
        // (what of the text is on the screen, whatever its own colour).
        std::optional<Color32> labelColour;
        // The picture is cleared to this instead of the main camera's colour.
        std::optional<Color32> background;
    };

    // How a label's text lies in its rectangle as the renderer lays it out
    // (at the size it picks for an automatically sized label).
    struct LabelFit
    {
        // Screen pixels: the rectangle, and the text's lines as laid out.
        float boxWidth = 0, boxHeight = 0;
        float textWidth = 0, textHeight = 0;
        // A word wider than the line had to break inside itself.
        bool brokeAWord = false;
    };

    // Draws the engine's state: the world sprites seen by the main camera,
    // then the UI layers back to front. Of the materials (Material.h) it
    // reads the tint "_Color" of every graphic and sprite, and draws the
    // shader "UI/Gleam" of images as a band of light ("_GleamLocation" 0 to
    // 1 across the picture, "_GleamWidth" its half-width in fractions of the
    // picture, "_GleamColor") and the shader "UI/Effect" of images darkened
    // by "_EffectAmount" (0 as they are, 1 at a third of their brightness)
    // and the shader "UI/Mythical" of images tinted by a hue that cycles
    // "_HueSpeed" turns a second (real time); other shaders draw as the
    // default. It only reads that state, so the game
    // runs the same with or without one.
    //
    // The picture shows the whole screen (Screen::Width by Screen::Height
    // pixels), scaled to fit the target with its proportions kept and
    // centred; the bands beside it stay black.
    //
    // A Draw draws again only the parts of the picture where something
    // changed since the last one (a frame in which nothing changed draws
    // nothing); what it leaves is always the whole, current picture, the
    // same pixels a new renderer would draw.
    class Renderer
    {
    public:
        virtual ~Renderer();

        // A renderer that draws into memory, `width` by `height` pixels
        // (screenshots, headless runs). Null, with the reason, when it
        // cannot be made.
        static std::unique_ptr<Renderer> CreateOffscreen(int width, int height, std::string& error);

        virtual int Width() const = 0;
        virtual int Height() const = 0;
        // Draws the present state (and shows it, for a window).
        virtual void Draw() = 0;
        // The pixels of the last Draw, rows from the top: the whole frame.
        virtual Texture Capture() = 0;
        // Rows [y, y + count) of the last Draw's picture into `rgba` (width ×
        // 4 bytes a row, alpha opaque); false outside the picture.
        virtual bool ReadRows(int y, int count, uint8_t* rgba) = 0;
        // The next Draw draws every pixel again, whatever changed.
        virtual void Invalidate() = 0;
        virtual const RenderStats& LastStats() const = 0;
        // Whether labels can be drawn: false when no font could be loaded.
        virtual bool HasFont() const = 0;

        // Draws the present state as the frame asks and reads its pixels, as
        // Capture does; the next Draw shows the state whole again.
        virtual Texture CaptureChecked(const CheckedFrame& frame) = 0;
        // The label laid out at the size it is drawn at; nothing without a
        // font, or for a label with no text or no rectangle.
        virtual std::optional<LabelFit> FitLabel(const UI::Label& label) = 0;

        // Draws, then writes the picture to a PNG file (through a temporary
        // file, so a reader never sees half a picture), a band of rows at a
        // time. False, with the reason, when it cannot be written.
        bool SaveScreenshot(const std::string& path, std::string& error);

        // Draws at the end of every engine frame until detached or destroyed.
        void AttachToEngine();
        void DetachFromEngine();

        // Screen pixels (from the bottom-left) to the target's pixels (from the
        // top-left), and back.
        Vector2 ScreenToTarget(Vector2 screen) const;
        Vector2 TargetToScreen(Vector2 target) const;
        // Target pixels per screen pixel.
        float Scale() const;

    private:
        static void OnEngineFrame(void* context);
        bool m_attached = false;
    };
}
