#pragma once

#include "platform/engine/Component.h"

#include <memory>

namespace Platform
{
    class Sprite;
}

namespace Platform::UI
{
    // A UI picture: shows a sprite in its object's rectangle. Later UI work
    // adds colour, fill and aspect settings; today it only holds the sprite.
    class Image : public Component
    {
    public:
        PLATFORM_TYPE(Image, "Platform.UI.Image")

        const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
        void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }

    private:
        std::shared_ptr<Sprite> m_sprite;
    };
}
