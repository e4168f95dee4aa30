/*
 * Lets the base class apply the material first, then gives both texture keys the sprite's texture,
 * or null without a sprite.
 */
#include "game/activities/ceremony/MythicalEffect.h"

#include "platform/image/Sprite.h"

namespace Murro
{
    void MythicalEffect::ApplyMaterial()
    {
        ImageEffect::ApplyMaterial();
        if (!CurrentMaterial()) return;
        std::shared_ptr<Platform::Texture> texture = GetSprite() ? GetSprite()->GetTexture() : nullptr;
        SetTexture(k_keyMain, texture);
        SetTexture(k_keyMask, texture);
    }
}
