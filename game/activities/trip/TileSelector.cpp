/*
 * Picks one picture from a list at random, or null from an empty list. Range excludes its upper
 * bound, so the size itself is never used as an index.
 */
#include "game/activities/trip/TileSelector.h"

#include "platform/core/Random.h"

namespace Murro
{
    TileSelector::SpritePtr TileSelector::Draw(const std::vector<SpritePtr>& sprites)
    {
        if (sprites.empty()) return nullptr;
        return sprites[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(sprites.size())))];
    }
}
