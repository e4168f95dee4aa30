#pragma once

#include "platform/core/Math.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace Platform
{
    // A rectangle of whole pixels of the picture: columns [x, x + w), rows [y, y + h).
    struct PixelRect
    {
        int x = 0, y = 0, w = 0, h = 0;

        bool Empty() const { return w <= 0 || h <= 0; }
        int64_t Area() const { return Empty() ? 0 : static_cast<int64_t>(w) * h; }
        bool Overlaps(const PixelRect& o) const { return !Empty() && !o.Empty() && o.x < x + w && x < o.x + o.w && o.y < y + h && y < o.y + o.h; }
        bool Contains(const PixelRect& o) const { return o.Empty() || (!Empty() && o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h); }
        PixelRect Intersection(const PixelRect& o) const;
        PixelRect Union(const PixelRect& o) const;
        bool operator==(const PixelRect&) const = default;
    };

    class SdlScaledCopies;

    // What one frame draws: the drawing operations in their order, grouped by
    // the item (a world sprite, a UI graphic) that made them, each with the
    // pixels it can touch. Two frames compared tell which parts of the
    // picture differ, so that only those are drawn again.
    class SdlFrame
    {
    public:
        struct Op
        {
            enum class Kind : uint8_t
            {
                Fill,      // SDL's rectangle fill (`mode` its blend mode)
                Blend,     // a translucent rectangle blended by the renderer itself
                Copy,      // SDL's copy of a texture, stretched by SDL when the sizes differ
                Flipped,   // SDL's copy of a mirrored texture (`mode` its flip)
                Stretched, // the renderer's copy at the drawn size
                Geometry,  // SDL's triangles (`mode` their blend mode)
            };
            Kind kind = Kind::Fill;
            uint8_t mode = 0;
            Color32 colour;
            SDL_Texture* texture = nullptr;
            // Tells textures apart that come to have the same address.
            uint64_t stamp = 0;
            SDL_Rect src{};
            SDL_FRect dst{};
            // Geometry: its vertices and indices in the frame's lists.
            uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
            // Where it may draw (the item's mask, within the screen's picture).
            PixelRect clip;

            // Derived from the above, not compared: the pixels it can touch,
            // whether those it touches are all replaced (an opaque fill),
            // whether SDL stretches it (a redraw then takes all of it: SDL
            // samples a stretched picture differently once clipped), and the
            // renderer's copy at the drawn size.
            PixelRect bounds;
            bool opaque = false;
            bool whole = false;
            const void* copy = nullptr;
        };

        struct Item
        {
            const void* who = nullptr;
            uint32_t firstOp = 0, opCount = 0;
            PixelRect bounds;
        };

        std::vector<Op> ops;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<Item> items;
        // Black bands beside the screen's picture, the background within it.
        PixelRect picture, screen;
        Color32 background;

        void Clear();
        void BeginItem(const void* who);
        // Adds the operation to the open item; false for one that draws nowhere, which is left out.
        bool Add(const Op& op);
        void EndItem();
        // After the last item: finds the opaque fills that hide what is under them.
        void Finish();

        // The regions of the picture that must be drawn again to turn the
        // `before` frame's picture into this one's: every item that is new,
        // changed, gone or drawn in another order relative to the others,
        // where it was and where it is, unless an opaque fill drawn after it
        // hides it wholly. Whole tiles of `k_tile` pixels, each region grown
        // to take whole every operation SDL stretches that it touches; the
        // whole picture when most of it changed.
        std::vector<PixelRect> ChangesSince(const SdlFrame& before) const;

        static constexpr int k_tile = 32;

    private:
        bool SameItem(const Item& mine, const SdlFrame& other, const Item& theirs) const;
        bool SameOp(const Op& mine, const SdlFrame& other, const Op& theirs) const;
        // Whether an opaque fill after the item covers all of it.
        bool Hidden(const Item& item) const;
        void FindOccluders();

        struct Occluder
        {
            uint32_t op = 0;
            PixelRect rect;
        };
        std::vector<Occluder> m_occluders;
        uint32_t m_openItem = UINT32_MAX;
    };
}
