#pragma once

#include "framework/data/ISerializable.h"
#include "framework/util/OrderedDictionary.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>

namespace Murro
{
    // An enclosure's track-board settings: the board's side, the lives, and
    // the tile table (entry id: a species id of the enclosure, a currency id
    // or "Mine") in the order the board draws, places and lists its entries.
    // Read from the enclosure definition's "FindData"; never written.
    class FindData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.FindData")

        static constexpr const char* k_keySize = "Size";
        static constexpr const char* k_keyAttempts = "Attempts";
        static constexpr const char* k_keyMines = "Mines";
        static constexpr const char* k_keyList = "List";
        static constexpr const char* k_keyTiles = "Tiles";
        static constexpr const char* k_keyChances = "Chances";
        static constexpr const char* k_keyAmounts = "Amounts";

        // One entry of the tile table.
        struct TileData
        {
            // Percent chance that the entry is on a board.
            int32_t m_chance = 100;
            // Tiles of the entry on the board (a species' track length).
            int32_t m_tiles = 1;
            // What each tile of a currency entry pays.
            int32_t m_amount = 1;
        };

        CoreFramework::Json::JsonValue Serialize() const override;
        // Every key is optional. "List" names the entries; "Tiles", "Chances"
        // and "Amounts" give their values by position (a shorter array leaves
        // the default, a longer one's extra values are ignored). An id listed
        // twice is logged and its first entry kept.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        int32_t m_size = 0;
        int32_t m_attempts = 0;
        // Read and kept; the board takes its mines from the "Mine" entry.
        int32_t m_mines = 0;
        CoreFramework::OrderedDictionary<std::string, TileData> m_tilesTable;
    };
}
