#pragma once

#include "platform/engine/Component.h"

#include <memory>
#include <vector>

namespace Platform
{
    class Sprite;
}

namespace Murro
{
    // The pictures of one habitat's track board ("Prefabs/Tiles/{habitat}"):
    // the board's background, the backing of the track list's entries, and
    // the covers and uncovered grounds the tiles draw from.
    class TileSelector : public Platform::Component
    {
    public:
        PLATFORM_TYPE(TileSelector, "Murro.TileSelector")

        using SpritePtr = std::shared_ptr<Platform::Sprite>;

        SpritePtr GetBackgroundSprite() const { return m_backgroundSprite; }
        SpritePtr GetPrintSprite() const { return m_printSprite; }
        // A new uniform draw from the list on every call; none when the list is empty.
        SpritePtr GetCoverSprite() const { return Draw(m_coverSprites); }
        SpritePtr GetUncoveredSprite() const { return Draw(m_uncoveredSprites); }

        SpritePtr m_backgroundSprite;
        SpritePtr m_printSprite;
        std::vector<SpritePtr> m_coverSprites;
        std::vector<SpritePtr> m_uncoveredSprites;

    private:
        static SpritePtr Draw(const std::vector<SpritePtr>& sprites);
    };
}
