/*
 * Builds sprites that share ownership of their texture; Create spans the whole texture and copies
 * its name.
 */
#include "platform/image/Sprite.h"

#include "platform/image/Texture.h"

namespace Platform
{
    Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, std::string name)
        : m_texture(std::move(texture)), m_rect(rect), m_pivot(pivot), m_name(std::move(name))
    {
    }

    std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector2 pivot)
    {
        if (!texture) return nullptr;
        // Size and name are read first because the return line moves `texture` away.
        Rect whole(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
        std::string name = texture->Name();
        return std::make_shared<Sprite>(std::move(texture), whole, pivot, std::move(name));
    }
}
