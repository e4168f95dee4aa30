#pragma once

#include "platform/core/Math.h"

#include <memory>
#include <vector>

namespace Platform
{
    class Sprite;
    class SpriteMask;
    class SpriteRenderer;
}

namespace Platform::UI
{
    class Image;
}

namespace CoreFramework
{
    // Null-safe sprite setting, and points on a sprite renderer's area: its
    // drawn size times its world scale, centred on its world position, at
    // its depth. A missing renderer answers the origin (or no points).
    class RendererExtension
    {
    public:
        RendererExtension() = delete;

        static void SafeSprite(Platform::UI::Image* image, std::shared_ptr<Platform::Sprite> sprite);
        static void SafeSprite(Platform::SpriteRenderer* spriteRenderer, std::shared_ptr<Platform::Sprite> sprite);
        static void SafeSprite(Platform::SpriteMask* spriteMask, std::shared_ptr<Platform::Sprite> sprite);

        // Anywhere on the area, edges included.
        static Platform::Vector3 GetRandomPoint(Platform::SpriteRenderer* spriteRenderer);
        // One of the (gridSize + 1) x (gridSize + 1) grid points, edges included.
        static Platform::Vector3 GetRandomPoint(Platform::SpriteRenderer* spriteRenderer, int gridSize);
        // Repetitions allowed.
        static std::vector<Platform::Vector3> GetRandomPoints(Platform::SpriteRenderer* spriteRenderer, int gridSize, int amount);
        // Different points; amount is capped at the (gridSize + 1)^2 points there are.
        static std::vector<Platform::Vector3> GetDistinctRandomPoints(Platform::SpriteRenderer* spriteRenderer, int gridSize, int amount);
        // The gridSize x gridSize points without the right and top edges,
        // column by column from the left, each column from the bottom.
        static std::vector<Platform::Vector3> GetGridPoints(Platform::SpriteRenderer* spriteRenderer, int gridSize);
    };
}
