/*
 * Lists the world sprites the main camera shows, in drawing order, with their corners in screen
 * pixels and the regions that masks leave of them. Collect first projects the enabled masks, then
 * sorts the enabled renderers with their sorting groups, and last projects each sprite, dropping
 * those with nothing to show. MaskRegions turns the overlapping mask rectangles into separate ones
 * for clipping. Items carry plain pointers to their renderers, so a list must not outlive the
 * objects it was collected from.
 */
#include "platform/render/WorldDrawList.h"

#include "platform/core/Screen.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace Platform
{
    namespace
    {
        // The upright box around the four projected corners. Any corner may be the extreme one
        // once the camera is turned, hence the minimum and maximum over all four.
        Rect ScreenBoundsOf(const Camera& camera, const Rect& world)
        {
            Vector3 corners[4] = {camera.WorldToScreenPoint({world.XMin(), world.YMin(), 0}),
                                  camera.WorldToScreenPoint({world.XMin(), world.YMax(), 0}),
                                  camera.WorldToScreenPoint({world.XMax(), world.YMax(), 0}),
                                  camera.WorldToScreenPoint({world.XMax(), world.YMin(), 0})};
            float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
            for (const Vector3& c : corners)
            {
                minX = std::min(minX, c.x);
                maxX = std::max(maxX, c.x);
                minY = std::min(minY, c.y);
                maxY = std::max(maxY, c.y);
            }
            return Rect(minX, minY, maxX - minX, maxY - minY);
        }

        // Touching edges count as covered. Cell edges are copies of mask edges, so the comparison
        // is exact and needs no tolerance.
        bool Covers(const Rect& outer, float x0, float y0, float x1, float y1)
        {
            return outer.XMin() <= x0 && outer.XMax() >= x1 && outer.YMin() <= y0 && outer.YMax() >= y1;
        }
    }

    // For an area of 100x100 and a mask over x 20 to 60, y 30 to 50, the cuts are x 0, 20, 60, 100
    // and y 0, 30, 50, 100. Inside gives one region, 40x20 at (20, 30). Outside gives four: the
    // full rows below and above, and in the middle row the pieces at x 0 to 20 and 60 to 100.
    std::vector<Rect> WorldDrawList::MaskRegions(const Rect& area, const std::vector<Rect>& masks, bool inside)
    {
        // A grid on every mask edge within the area: each cell lies wholly
        // inside the union or wholly outside it. Cells of one row that touch
        // are joined, which keeps the list short for the usual single mask.
        std::vector<float> xs{area.XMin(), area.XMax()}, ys{area.YMin(), area.YMax()};
        for (const Rect& m : masks)
        {
            // Edges on or beyond the area's border add no cut, which keeps the regions within the
            // area.
            for (float x : {m.XMin(), m.XMax()})
                if (x > area.XMin() && x < area.XMax()) xs.push_back(x);
            for (float y : {m.YMin(), m.YMax()})
                if (y > area.YMin() && y < area.YMax()) ys.push_back(y);
        }
        std::sort(xs.begin(), xs.end());
        // Masks that share an edge would otherwise produce cells of no width; unique needs the
        // sorted order to find the repeats.
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        std::vector<Rect> regions;
        for (size_t j = 0; j + 1 < ys.size(); ++j)
        {
            float y0 = ys[j], y1 = ys[j + 1];
            bool open = false;
            float start = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i)
            {
                float x0 = xs[i], x1 = xs[i + 1];
                bool covered = std::any_of(masks.begin(), masks.end(), [&](const Rect& m) { return Covers(m, x0, y0, x1, y1); });
                bool wanted = covered == inside && x1 > x0 && y1 > y0;
                if (wanted && !open)
                {
                    open = true;
                    start = x0;
                }
                // The joined run ends where the first unwanted cell begins, at x0.
                if (!wanted && open)
                {
                    open = false;
                    regions.emplace_back(start, y0, x0 - start, y1 - y0);
                }
            }
            // A run that reaches the right border meets no unwanted cell to close it.
            if (open) regions.emplace_back(start, y0, xs.back() - start, y1 - y0);
        }
        return regions;
    }

    std::vector<WorldDrawItem> WorldDrawList::Collect()
    {
        std::vector<WorldDrawItem> items;
        Camera* camera = Camera::Main();
        if (!camera) return items;
        const Rect screen(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));

        std::vector<Rect> masks;
        for (SpriteMask* mask : SceneManager::FindObjectsOfType<SpriteMask>())
            if (mask->IsEnabled()) masks.push_back(ScreenBoundsOf(*camera, mask->WorldBounds()));

        // A renderer under a sorting group sorts by the group's place, then
        // with the group's other renderers by its own; a lone renderer is a
        // group of one. Among equal places units keep the scene order of
        // their first renderer.
        struct Sorted
        {
            SpriteRenderer* renderer;
            int layer, order;
            size_t unit;
            int ownLayer, ownOrder;
            size_t index;
        };
        std::vector<Sorted> sorted;
        std::unordered_map<const SortingGroup*, size_t> groups;
        for (SpriteRenderer* renderer : SceneManager::FindObjectsOfType<SpriteRenderer>())
        {
            if (!renderer->IsEnabled()) continue;
            const size_t index = sorted.size();
            const SortingGroup* group = renderer->GetGameObject().GetComponentInParent<SortingGroup>();
            // Under a disabled group the renderer sorts as a lone one; no group further up is
            // looked for.
            if (group && !group->IsEnabled()) group = nullptr;
            if (!group)
            {
                sorted.push_back({renderer, renderer->SortingLayer(), renderer->SortingOrder(), index, 0, 0, index});
                continue;
            }
            // emplace leaves an existing entry alone, so a group's unit is the index of its first
            // renderer. With equal layers and orders, renderers 0 and 2 alone and 1 and 3 in one
            // group get units 0, 1, 2, 1 and sort as 0, 1, 3, 2.
            size_t unit = groups.emplace(group, index).first->second;
            sorted.push_back({renderer, group->SortingLayer(), group->SortingOrder(), unit, renderer->SortingLayer(), renderer->SortingOrder(), index});
        }
        // The unit comes before the own layer and order, so no outside renderer lands between
        // those of a group. The unique index comes last and settles ties, since std::sort does not
        // keep equal entries in order.
        std::sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
            return std::tie(a.layer, a.order, a.unit, a.ownLayer, a.ownOrder, a.index) <
                   std::tie(b.layer, b.order, b.unit, b.ownLayer, b.ownOrder, b.index);
        });

        for (const Sorted& entry : sorted)
        {
            SpriteRenderer* renderer = entry.renderer;
            const Transform& transform = renderer->GetGameObject().GetTransform();
            Vector2 size = renderer->Size(), pivot = renderer->Pivot();
            // The rectangle in local units with the pivot at the origin: size 2x4 with pivot (0.5,
            // 0) spans x -1 to 1 and y 0 to 4.
            float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, x1 = x0 + size.x, y1 = y0 + size.y;
            const Vector3 local[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
            WorldDrawItem item;
            item.renderer = renderer;
            float minX = 0, maxX = 0, minY = 0, maxY = 0;
            for (size_t i = 0; i < 4; ++i)
            {
                Vector3 p = camera->WorldToScreenPoint(transform.TransformPoint(local[i]));
                item.corners[i] = {p.x, p.y};
                // The first corner sets the bounds; starting from 0 would stretch them to the
                // screen's origin.
                minX = i ? std::min(minX, p.x) : p.x;
                maxX = i ? std::max(maxX, p.x) : p.x;
                minY = i ? std::min(minY, p.y) : p.y;
                maxY = i ? std::max(maxY, p.y) : p.y;
            }
            Rect bounds(minX, minY, maxX - minX, maxY - minY);
            // Skipped before the mask work: sprites without area and those wholly off the screen.
            if (bounds.width <= 0 || bounds.height <= 0 || !bounds.Overlaps(screen)) continue;
            switch (renderer->MaskInteraction())
            {
            case SpriteMaskInteraction::None: break;
            case SpriteMaskInteraction::VisibleInsideMask:
                item.clipped = true;
                // Without masks this yields no region, so the sprite is dropped below.
                item.clips = MaskRegions(screen, masks, true);
                break;
            case SpriteMaskInteraction::VisibleOutsideMask:
                // With no mask there is nothing to cut away, and the sprite stays unclipped.
                if (masks.empty()) break;
                item.clipped = true;
                item.clips = MaskRegions(screen, masks, false);
                break;
            }
            // Clipped to nothing, for instance when a mask to stay outside of covers the whole
            // screen. An empty list on an item that is not clipped means it shows whole.
            if (item.clipped && item.clips.empty()) continue;
            items.push_back(std::move(item));
        }
        return items;
    }
}
