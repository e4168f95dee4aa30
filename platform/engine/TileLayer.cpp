/*
 * Stores painted cells sparsely in a hash map, next to a box of cells that surrounds them.
 * Painting passes through SetTile and Grow, which keep every tile inside the box; CompressBounds
 * depends on that, since it looks for tiles only there.
 */
#include "platform/engine/TileLayer.h"

#include "platform/engine/GameObject.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Platform
{
    // Packs the cell into 63 bits, 21 per axis. Adding 2^20 makes negatives positive: -1 becomes
    // 1048575 and 0 becomes 1048576. Coordinates must lie from -1048576 to 1048575, as others wrap
    // onto the key of another cell.
    uint64_t TileLayer::Key(Vector3Int cell)
    {
        auto part = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v + (1 << 20)) & 0x1fffffu); };
        return part(cell.x) | (part(cell.y) << 21) | (part(cell.z) << 42);
    }

    // The upper corner is exclusive, hence the + 1. A box holding only (0, 0, 0) that grows by (2,
    // -1, 0) runs from (0, -1, 0) to (3, 1, 1), size (3, 2, 1).
    void TileLayer::Grow(Vector3Int cell)
    {
        if (m_bounds.size.x <= 0 || m_bounds.size.y <= 0 || m_bounds.size.z <= 0)
        {
            m_bounds = {cell, {1, 1, 1}};
            return;
        }
        Vector3Int min = m_bounds.Min(), max = m_bounds.Max();
        min = {std::min(min.x, cell.x), std::min(min.y, cell.y), std::min(min.z, cell.z)};
        max = {std::max(max.x, cell.x + 1), std::max(max.y, cell.y + 1), std::max(max.z, cell.z + 1)};
        m_bounds = {min, max - min};
    }

    void TileLayer::Paint(const std::vector<std::string>& rows, Vector3Int origin)
    {
        const int height = static_cast<int>(rows.size());
        for (int row = 0; row < height; ++row)
        {
            const std::string& line = rows[static_cast<size_t>(row)];
            // Rows run downwards while y runs up: with three rows and origin.y 5, row 0 lands on y
            // 7 and row 2 on y 5.
            const int y = origin.y + height - 1 - row;
            for (int column = 0; column < static_cast<int>(line.size()); ++column)
            {
                Vector3Int cell(origin.x + column, y, origin.z);
                Grow(cell);
                char tile = line[static_cast<size_t>(column)];
                // A blank leaves a tile painted there earlier in place.
                if (tile != ' ' && tile != '.') SetTile(cell, tile);
            }
        }
    }

    void TileLayer::SetTile(Vector3Int cell, char tile)
    {
        if (tile == '\0')
        {
            // The bounds stay as they are, even when the cell was on their edge.
            m_tiles.erase(Key(cell));
            return;
        }
        m_tiles[Key(cell)] = tile;
        Grow(cell);
    }

    bool TileLayer::HasTile(Vector3Int cell) const { return m_tiles.count(Key(cell)) != 0; }

    char TileLayer::GetTile(Vector3Int cell) const
    {
        auto it = m_tiles.find(Key(cell));
        return it == m_tiles.end() ? '\0' : it->second;
    }

    // Visits every cell of the old box, so the cost follows its volume and not the number of
    // tiles.
    void TileLayer::CompressBounds()
    {
        BoundsInt painted;
        bool any = false;
        // Inverted extremes, so the first tile found replaces both corners.
        Vector3Int min(INT_MAX, INT_MAX, INT_MAX), max(INT_MIN, INT_MIN, INT_MIN);
        m_bounds.ForEachCell([&](Vector3Int cell) {
            if (!HasTile(cell)) return;
            any = true;
            min = {std::min(min.x, cell.x), std::min(min.y, cell.y), std::min(min.z, cell.z)};
            max = {std::max(max.x, cell.x + 1), std::max(max.y, cell.y + 1), std::max(max.z, cell.z + 1)};
        });
        if (any) painted = {min, max - min};
        m_bounds = painted;
    }

    Bounds TileLayer::LocalBounds() const
    {
        Vector3 min(static_cast<float>(m_bounds.position.x), static_cast<float>(m_bounds.position.y), static_cast<float>(m_bounds.position.z));
        Vector3 size(static_cast<float>(m_bounds.size.x), static_cast<float>(m_bounds.size.y), static_cast<float>(m_bounds.size.z));
        // Bounds takes a centre: position (2, 0, 0) with size (4, 2, 1) is centred on (4, 1, 0.5).
        return Bounds(min + size / 2, size);
    }

    Vector3 TileLayer::CellToWorld(Vector3Int cell) const
    {
        return GetGameObject().GetTransform().TransformPoint(
            {static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z)});
    }

    Vector3Int TileLayer::WorldToCell(Vector3 world) const
    {
        Vector3 local = GetGameObject().GetTransform().InverseTransformPoint(world);
        // Rounds down because a plain cast goes towards zero: -0.25 belongs to cell -1, not 0.
        return {static_cast<int>(std::floor(local.x)), static_cast<int>(std::floor(local.y)), static_cast<int>(std::floor(local.z))};
    }
}
