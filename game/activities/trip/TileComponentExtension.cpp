/*
 * Finds tiles around an index on a square grid. The neighbourhood methods split the index into row
 * and column, then hand candidate positions to AddAt, which drops those off the grid and looks the
 * rest up with GetTile. The results are the list's own pointers, so they stay valid only as long
 * as those tiles do. Nothing is cached: every lookup walks the list again.
 */
#include "game/activities/trip/TileComponentExtension.h"

#include "game/activities/trip/TileComponent.h"
#include "platform/core/Random.h"

namespace Murro
{
    namespace
    {
        // The column needs its own check because an index alone would wrap into the next row: at
        // width 5, row 1 and column -1 give 5 - 1 = 4, the last tile of row 0.
        bool OnGrid(int gridWidth, int row, int column) { return row >= 0 && column >= 0 && row < gridWidth && column < gridWidth; }

        void AddAt(const TileComponentExtension::Tiles& list, int gridWidth, int row, int column, TileComponentExtension::Tiles& out)
        {
            if (!OnGrid(gridWidth, row, column)) return;
            if (TileComponent* tile = TileComponentExtension::GetTile(list, gridWidth, row, column)) out.push_back(tile);
        }
    }

    TileComponent* TileComponentExtension::GetTile(const Tiles& list, int gridWidth, int row, int column)
    {
        // Compares the tiles' own indices, not their places in the list, so gaps, null entries and
        // any order are fine. With duplicate indices the first match wins.
        const int index = column + gridWidth * row;
        for (TileComponent* tile : list)
            if (tile && tile->Index() == index) return tile;
        return nullptr;
    }

    TileComponentExtension::Tiles TileComponentExtension::GetCrossSurroundings(const Tiles& list, int gridWidth, int index)
    {
        Tiles out;
        // A width of 0 would divide by zero below.
        if (gridWidth <= 0) return out;
        const int row = index / gridWidth;
        const int column = index % gridWidth;
        AddAt(list, gridWidth, row - 1, column, out);
        AddAt(list, gridWidth, row + 1, column, out);
        AddAt(list, gridWidth, row, column - 1, out);
        AddAt(list, gridWidth, row, column + 1, out);
        return out;
    }

    TileComponentExtension::Tiles TileComponentExtension::GetSquareSurroundings(const Tiles& list, int gridWidth, int index)
    {
        Tiles out;
        if (gridWidth <= 0) return out;
        const int row = index / gridWidth;
        const int column = index % gridWidth;
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = column - 1; c <= column + 1; ++c)
                if (r != row || c != column) AddAt(list, gridWidth, r, c, out);
        return out;
    }

    TileComponentExtension::Tiles TileComponentExtension::GetSubSquare(const Tiles& list, int gridWidth, int squareWidth, int index)
    {
        Tiles out;
        if (gridWidth <= 0) return out;
        const int row = index / gridWidth;
        const int column = index % gridWidth;
        // A square reaching over the right or bottom edge is clipped, so the result may hold fewer
        // than squareWidth × squareWidth tiles.
        for (int r = 0; r < squareWidth; ++r)
            for (int c = 0; c < squareWidth; ++c) AddAt(list, gridWidth, row + r, column + c, out);
        return out;
    }

    TileComponentExtension::Tiles TileComponentExtension::GetRandomSubSquare(const Tiles& list, int gridWidth, int squareWidth)
    {
        if (gridWidth <= 0 || squareWidth <= 0 || squareWidth > gridWidth) return {};
        // The upper bound is exclusive: a 2-wide square on a 5-wide grid draws from Range(0, 4),
        // so 0 to 3, and 3 still covers columns 3 and 4.
        const int row = Platform::Random::Range(0, gridWidth - squareWidth + 1);
        const int column = Platform::Random::Range(0, gridWidth - squareWidth + 1);
        return GetSubSquare(list, gridWidth, squareWidth, column + gridWidth * row);
    }
}
