/*
 * Sets sprites on components that may be missing, and picks points on a sprite renderer's
 * rectangle. Each point method first checks the renderer, then has AreaOf measure it in world
 * units, and the points are worked out from that measurement. The grid methods share GridPoint,
 * which turns a pair of indices into a position, so random and listed points fall on the same
 * grid. Nothing is kept between calls, so a renderer that has moved or been scaled is measured
 * afresh.
 */
#include "framework/util/RendererExtension.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace CoreFramework
{
    namespace
    {
        // The rectangle in world units, held by its left bottom corner and extent; depth is the z
        // that every point on it receives.
        struct Area
        {
            float left = 0, bottom = 0, width = 0, height = 0, depth = 0;
        };

        // The position is taken as the centre, so half the scaled size is subtracted to reach the
        // corner. A size of 2 x 4 with scale (3, 1) at (10, 5) gives width 6, height 4, left 7 and
        // bottom 3.
        Area AreaOf(Platform::SpriteRenderer& renderer)
        {
            const Platform::Transform& transform = renderer.GetGameObject().GetTransform();
            Platform::Vector3 scale = transform.LossyScale();
            Platform::Vector3 position = transform.Position();
            Platform::Vector2 size = renderer.Size();
            Area area;
            area.width = size.x * scale.x;
            area.height = size.y * scale.y;
            area.left = position.x - area.width / 2;
            area.bottom = position.y - area.height / 2;
            area.depth = position.z;
            return area;
        }

        // The null test must come first, since IsAlive is called through the pointer; it then
        // rules out an object that exists in memory but is no longer alive.
        bool IsThere(const Platform::Object* object) { return object && object->IsAlive(); }

        // A grid of at least one cell, so that no division by zero is made.
        int Cells(int gridSize) { return std::max(1, gridSize); }

        // Index 0 is the left or bottom edge and index Cells(gridSize) the opposite one. With left
        // 7, width 6 and gridSize 3, a = 0 to 3 gives x = 7, 9, 11 and 13.
        Platform::Vector3 GridPoint(const Area& area, int gridSize, int a, int b)
        {
            const float cells = static_cast<float>(Cells(gridSize));
            return {area.left + area.width / cells * a, area.bottom + area.height / cells * b, area.depth};
        }

        Platform::Vector3 RandomGridPoint(const Area& area, int gridSize)
        {
            // The integer draw excludes its upper bound, so the + 1 is what lets the right and top
            // edges be drawn: gridSize 3 gives indices 0 to 3.
            int a = Platform::Random::Range(0, Cells(gridSize) + 1);
            int b = Platform::Random::Range(0, Cells(gridSize) + 1);
            return GridPoint(area, gridSize, a, b);
        }
    }

    void RendererExtension::SafeSprite(Platform::UI::Image* image, std::shared_ptr<Platform::Sprite> sprite)
    {
        if (IsThere(image)) image->SetSprite(std::move(sprite));
    }

    void RendererExtension::SafeSprite(Platform::SpriteRenderer* spriteRenderer, std::shared_ptr<Platform::Sprite> sprite)
    {
        if (IsThere(spriteRenderer)) spriteRenderer->SetSprite(std::move(sprite));
    }

    void RendererExtension::SafeSprite(Platform::SpriteMask* spriteMask, std::shared_ptr<Platform::Sprite> sprite)
    {
        if (IsThere(spriteMask)) spriteMask->SetSprite(std::move(sprite));
    }

    Platform::Vector3 RendererExtension::GetRandomPoint(Platform::SpriteRenderer* spriteRenderer)
    {
        if (!IsThere(spriteRenderer)) return {};
        Area area = AreaOf(*spriteRenderer);
        float x = Platform::Random::Range(area.left, area.left + area.width);
        float y = Platform::Random::Range(area.bottom, area.bottom + area.height);
        return {x, y, area.depth};
    }

    Platform::Vector3 RendererExtension::GetRandomPoint(Platform::SpriteRenderer* spriteRenderer, int gridSize)
    {
        if (!IsThere(spriteRenderer)) return {};
        return RandomGridPoint(AreaOf(*spriteRenderer), gridSize);
    }

    std::vector<Platform::Vector3> RendererExtension::GetRandomPoints(Platform::SpriteRenderer* spriteRenderer, int gridSize, int amount)
    {
        std::vector<Platform::Vector3> points;
        if (!IsThere(spriteRenderer)) return points;
        // Measured once before the loop, so all the points belong to the same rectangle. An amount
        // of zero or less gives an empty list.
        Area area = AreaOf(*spriteRenderer);
        for (int i = 0; i < amount; ++i) points.push_back(RandomGridPoint(area, gridSize));
        return points;
    }

    std::vector<Platform::Vector3> RendererExtension::GetDistinctRandomPoints(Platform::SpriteRenderer* spriteRenderer, int gridSize,
                                                                               int amount)
    {
        std::vector<Platform::Vector3> points;
        if (!IsThere(spriteRenderer)) return points;
        // Asking for more points than the grid has would never end.
        const int available = (Cells(gridSize) + 1) * (Cells(gridSize) + 1);
        // With gridSize 3 there are 4 x 4 = 16 points, so a request for 20 is lowered to 16 and
        // logged.
        if (amount > available)
        {
            Platform::Log::Warning("GetDistinctRandomPoints: " + std::to_string(amount) + " points asked of a grid of " +
                                   std::to_string(available));
            amount = available;
        }
        Area area = AreaOf(*spriteRenderer);
        while (static_cast<int>(points.size()) < amount)
        {
            Platform::Vector3 point = RandomGridPoint(area, gridSize);
            // A repeated point is dropped and the loop draws again. Each draw is compared with all
            // the points kept so far, so the work grows quickly as amount nears the size of the
            // grid.
            if (std::find(points.begin(), points.end(), point) == points.end()) points.push_back(point);
        }
        return points;
    }

    std::vector<Platform::Vector3> RendererExtension::GetGridPoints(Platform::SpriteRenderer* spriteRenderer, int gridSize)
    {
        std::vector<Platform::Vector3> points;
        if (!IsThere(spriteRenderer)) return points;
        Area area = AreaOf(*spriteRenderer);
        // Indices stop one short of the far edge, so gridSize 3 gives 9 points. A gridSize of 0 or
        // less counts as one cell and gives only the left bottom corner.
        for (int a = 0; a < Cells(gridSize); ++a)
            for (int b = 0; b < Cells(gridSize); ++b) points.push_back(GridPoint(area, gridSize, a, b));
        return points;
    }
}
