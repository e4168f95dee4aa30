#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform
{
    // A layer of square cells, one world unit each in the layer's local
    // space, each painted with a tile (a character) or empty. A layer marks
    // places (where visitors may stand, the area a camera may show); it
    // draws nothing.
    //
    // Its cell bounds cover what was painted and only grow, until
    // CompressBounds shrinks them to the painted cells.
    class TileLayer : public Component
    {
    public:
        PLATFORM_TYPE(TileLayer, "Platform.TileLayer")

        // Rows of characters, the first row on top; ' ' and '.' are empty
        // cells, anything else a tile. The bottom-left character lands on
        // `origin`, and the whole block joins the cell bounds, painted or not.
        void Paint(const std::vector<std::string>& rows, Vector3Int origin = {});
        // A tile on a cell ('\0' clears it).
        void SetTile(Vector3Int cell, char tile);
        bool HasTile(Vector3Int cell) const;
        char GetTile(Vector3Int cell) const;
        size_t TileCount() const { return m_tiles.size(); }

        const BoundsInt& CellBounds() const { return m_bounds; }
        void CompressBounds();
        // The cell bounds in the layer's local units.
        Bounds LocalBounds() const;

        // The world position of a cell's corner (its lowest x and y).
        Vector3 CellToWorld(Vector3Int cell) const;
        Vector3Int WorldToCell(Vector3 world) const;

    private:
        static uint64_t Key(Vector3Int cell);
        void Grow(Vector3Int cell);

        std::unordered_map<uint64_t, char> m_tiles;
        BoundsInt m_bounds;
    };
}
