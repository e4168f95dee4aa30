#pragma once

#include <vector>

namespace Murro
{
    class TileComponent;

    // Neighbourhoods on a square grid of tiles, searched by the tiles' own
    // indices (row × width + column) in a list that may hold only some of
    // the grid's tiles. A position off the grid or without a tile in the
    // list yields nothing.
    class TileComponentExtension
    {
    public:
        using Tiles = std::vector<TileComponent*>;

        static TileComponent* GetTile(const Tiles& list, int gridWidth, int row, int column);
        // Above, below, left and right, in that order.
        static Tiles GetCrossSurroundings(const Tiles& list, int gridWidth, int index);
        // The up to eight positions around the index, row by row from above, left to right.
        static Tiles GetSquareSurroundings(const Tiles& list, int gridWidth, int index);
        // The square of squareWidth × squareWidth whose top-left tile is the index, row by row.
        static Tiles GetSubSquare(const Tiles& list, int gridWidth, int squareWidth, int index);
        // A sub-square at a random top-left row and column that keep it on the grid.
        static Tiles GetRandomSubSquare(const Tiles& list, int gridWidth, int squareWidth);
    };
}
