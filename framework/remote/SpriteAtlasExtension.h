#pragma once

#include <memory>
#include <vector>

namespace Platform
{
    class Sprite;
    class SpriteAtlas;
}

namespace CoreFramework
{
    // The sprites of an atlas under their plain names.
    class SpriteAtlasExtension
    {
    public:
        SpriteAtlasExtension() = delete;

        static constexpr const char* k_cloneString = "(Clone)";

        // Every sprite of the atlas, in the atlas's order, with every "(Clone)" taken out of its name.
        static std::vector<std::shared_ptr<Platform::Sprite>> GetSpritesList(const Platform::SpriteAtlas& atlas);
    };
}
