/*
 * Turns an enclosure's JSON record into board settings: three whole numbers, then four parallel
 * arrays that are joined by position into one table in the order of "List".
 */
#include "game/activities/FindData.h"

#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "game/model/JsonFields.h"
#include "platform/core/Log.h"

#include <vector>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    JsonValue FindData::Serialize() const { return JsonValue(); }

    void FindData::Deserialize(const JsonValue& data)
    {
        // The fallbacks 5, 10 and 0 belong to reading; an object that was never read holds 0 in
        // all three members.
        m_size = JsonFields::IntOr(data, k_keySize, 5);
        m_attempts = JsonFields::IntOr(data, k_keyAttempts, 10);
        m_mines = JsonFields::IntOr(data, k_keyMines, 0);

        const std::vector<std::string> list = JsonWrapper::AsList<std::string>(JsonWrapper::GetValue(data, k_keyList));
        const std::vector<int32_t> tiles = JsonWrapper::AsList<int32_t>(JsonWrapper::GetValue(data, k_keyTiles));
        const std::vector<int32_t> chances = JsonWrapper::AsList<int32_t>(JsonWrapper::GetValue(data, k_keyChances));
        const std::vector<int32_t> amounts = JsonWrapper::AsList<int32_t>(JsonWrapper::GetValue(data, k_keyAmounts));

        // Built apart from the member and moved in at the end, so that a second read replaces the
        // old entries instead of adding to them.
        OrderedDictionary<std::string, TileData> table;
        for (size_t i = 0; i < list.size(); ++i)
        {
            TileData tile;
            // With three ids in "List" and "Tiles" of [4, 2], the entries get 4, 2 and the default
            // 1.
            if (i < tiles.size()) tile.m_tiles = tiles[i];
            if (i < chances.size()) tile.m_chance = chances[i];
            if (i < amounts.size()) tile.m_amount = amounts[i];
            // A repeated id still uses up its position, so the ids after it stay in line with
            // their own values.
            if (!table.try_emplace(list[i], tile).second)
                Platform::Log::Error(StringFormat::Format("The track board lists '{0}' twice; its first entry is kept", list[i]));
        }
        m_tilesTable = std::move(table);
    }
}
