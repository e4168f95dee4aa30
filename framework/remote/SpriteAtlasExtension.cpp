/*
 * Lists an atlas's sprites after stripping the clone marker from their names; null entries stay in
 * the list.
 */
#include "framework/remote/SpriteAtlasExtension.h"

#include "platform/image/Sprite.h"
#include "platform/image/SpriteAtlas.h"

#include <string>

namespace CoreFramework
{
    std::vector<std::shared_ptr<Platform::Sprite>> SpriteAtlasExtension::GetSpritesList(const Platform::SpriteAtlas& atlas)
    {
        std::vector<std::shared_ptr<Platform::Sprite>> sprites = atlas.GetSprites();
        const std::string clone = k_cloneString;
        for (auto& sprite : sprites)
        {
            if (!sprite) continue;
            std::string name = sprite->Name();
            // The search resumes where the text was cut, so repeated markers go too:
            // "Hero(Clone)(Clone)" becomes "Hero(Clone)", then "Hero".
            for (size_t at = name.find(clone); at != std::string::npos; at = name.find(clone, at)) name.erase(at, clone.size());
            sprite->SetName(std::move(name));
        }
        return sprites;
    }
}
