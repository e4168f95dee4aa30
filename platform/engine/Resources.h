#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
    class Material;
    class Sprite;
    class SpriteAtlas;
    class Texture;

    // Builds the content of a template under a fresh root object.
    using TemplateBuilder = std::function<void(GameObject& root)>;

    // Packaged resources: object templates registered by their resource path
    // ("Prefabs/GlobalDirector"), and data files, images and sprite atlases
    // read from the resources folder by path without extension ("GameSettings").
    class Resources
    {
    public:
        static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
        static bool HasTemplate(const std::string& path);
        static void RemoveTemplate(const std::string& path);
        // Template paths under a folder ("Prefabs/Popups/"), sorted.
        static std::vector<std::string> TemplatesUnder(const std::string& folder);

        // Instantiates a template: a new root object named after the last part
        // of the path, in the active scene or under the parent. Null when the
        // template is not registered.
        static GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);

        // A packaged data file by path without extension (".json", ".txt" or
        // ".bytes" is tried, then the bare path). Nullopt when missing; paths
        // that climb out of the resources folder are refused.
        static std::optional<std::string> LoadText(const std::string& path);
        // Paths (without extension) of the data files under a folder, sorted.
        static std::vector<std::string> ListFolder(const std::string& folder);
        // The file a resource path resolves to, or nullopt.
        static std::optional<std::string> ResolveFile(const std::string& path);

        // A packaged image by path without extension (".png", ".jpg" or
        // ".jpeg" is tried); null when missing or undecodable (logged). A
        // texture is decoded once and then shared by every caller: treat it
        // as read-only.
        static std::shared_ptr<Texture> LoadTexture(const std::string& path);
        // A new sprite over the whole packaged image, pivot at its centre.
        static std::shared_ptr<Sprite> LoadSprite(const std::string& path);
        // A packaged sprite atlas (see SpriteAtlas for its file); null when
        // missing or unreadable (logged). Loaded once and then shared.
        static std::shared_ptr<const SpriteAtlas> LoadSpriteAtlas(const std::string& path);
        // Every sprite at a packaged path, under the sprites' own names: the
        // sprites of a sprite sheet (a file in the atlas's form), or one sprite
        // over a plain image (named after it); for a folder, those of every
        // sheet and image in it, by name. Empty when there are none. The
        // sprites are new copies each call.
        static std::vector<std::shared_ptr<Sprite>> LoadAllSprites(const std::string& path);
        // A packaged material (see Material for its file); null when missing
        // or unreadable (logged). Loaded once and then shared, so a graphic
        // that changes properties takes a copy.
        static std::shared_ptr<const Material> LoadMaterial(const std::string& path);
        // Forgets the decoded textures, atlases and materials (tests that change the resources folder).
        static void ClearLoaded();
    };
}
