#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
    class Sprite;
    class Texture;

    // Named sprites cut from one texture.
    //
    // A packaged atlas is a JSON file beside its image, both under the same
    // path without extension ("Atlases/Icons.json" and "Atlases/Icons.png"):
    //   {"Texture": "Atlases/Icons",            (optional; the atlas's own path by default)
    //    "Sprites": [{"Name": "Star", "Rect": [x, y, width, height], "Pivot": [0.5, 0.5]}, ...]}
    // with rectangles in pixels from the image's top-left corner and the
    // pivot optional (the centre by default). A sprite whose rectangle leaves
    // the image is skipped with a warning.
    //
    // Like the engines it stands for, the atlas hands out copies of its
    // sprites, each named after the original with "(Clone)" appended.
    class SpriteAtlas
    {
    public:
        static constexpr const char* k_cloneSuffix = "(Clone)";

        SpriteAtlas() = default;
        explicit SpriteAtlas(std::string name) : m_name(std::move(name)) {}

        // Reads the description above; nullopt (logged) when it is no JSON
        // object or its texture cannot be had. `loadTexture` resolves a
        // texture path.
        static std::optional<SpriteAtlas> Parse(std::string_view json, const std::string& atlasPath,
                                                const std::function<std::shared_ptr<Texture>(const std::string&)>& loadTexture);

        const std::string& Name() const { return m_name; }
        // Adds a sprite (its name is the lookup name).
        void Add(std::shared_ptr<Sprite> sprite);
        size_t SpriteCount() const { return m_sprites.size(); }
        // A copy of the sprite of that name; null when there is none.
        std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
        // Copies of every sprite, in the atlas's order.
        std::vector<std::shared_ptr<Sprite>> GetSprites() const;

    private:
        std::string m_name;
        std::vector<std::shared_ptr<Sprite>> m_sprites;
    };
}
