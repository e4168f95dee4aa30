#pragma once

#include "platform/core/Math.h"

#include <array>
#include <vector>

namespace Platform
{
    class Camera;
    class SpriteRenderer;

    // One world sprite to draw, placed on the screen by the main camera.
    struct WorldDrawItem
    {
        SpriteRenderer* renderer = nullptr;
        // Screen pixels from the bottom-left: bottom-left, top-left,
        // top-right and bottom-right corners of the drawn rectangle.
        std::array<Vector2, 4> corners{};
        // With `clipped`, the sprite shows only inside these screen
        // rectangles (its sprite masks); an empty list then shows nothing.
        bool clipped = false;
        std::vector<Rect> clips;
    };

    // The world as the main camera sees it: every active and enabled sprite
    // renderer in the loaded scenes, back to front (sorting layer, then
    // sorting order, then scene order; the renderers under a sorting group
    // at the group's place, together), without those wholly off the screen.
    //
    // Sprite masks cut by their rectangles: a sprite visible inside masks
    // shows in the union of the active masks (nowhere without one), a sprite
    // visible outside them everywhere else.
    class WorldDrawList
    {
    public:
        // Empty without a main camera.
        static std::vector<WorldDrawItem> Collect();

        // The parts of `area` inside (or outside) the union of `masks`, as
        // rectangles that do not overlap.
        static std::vector<Rect> MaskRegions(const Rect& area, const std::vector<Rect>& masks, bool inside);
    };
}
