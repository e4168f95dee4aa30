/*
 * Serves two kinds of content by path: object templates, which are builder functions kept in a
 * map, and files under the resources folder. Instantiate looks a builder up and runs it on a fresh
 * root object. File requests pass a path check and then try a list of extensions in order.
 * Textures, atlases and materials that load go into one locked cache and are shared from there,
 * while text is read from disk on each call. The atlas and material parsers are handed
 * LoadTexture, so images they ask for land in the same cache.
 */
#include "platform/engine/Resources.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/image/Sprite.h"
#include "platform/image/SpriteAtlas.h"
#include "platform/image/Texture.h"
#include "platform/render/Material.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace Platform
{
    namespace
    {
        std::map<std::string, TemplateBuilder>& Templates()
        {
            // A function-local static is built on first use, so a template can be registered from
            // another file's static initializer, whatever the order. The map's ordering is also
            // what sorts TemplatesUnder.
            static std::map<std::string, TemplateBuilder> templates;
            return templates;
        }

        // Refuses an empty path, a leading slash, any backslash and any ".." part. Parts are
        // compared whole: "Icons/../x" is refused, but "v1..2/x" passes.
        bool IsSafeRelative(const std::string& path)
        {
            if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
            std::filesystem::path p(path);
            for (auto& part : p)
                if (part == "..") return false;
            return true;
        }

        // The order is the precedence: with both Items.json and Items.txt present, "Items" gives
        // the .json file. The last, empty entry accepts a path that already carries its extension.
        const char* k_extensions[] = {".json", ".txt", ".bytes", ".csv", ""};
        const char* k_imageExtensions[] = {".png", ".jpg", ".jpeg"};

        // Decoded packaged images and atlases, shared by every caller.
        struct Loaded
        {
            // Recursive because LoadSpriteAtlas and LoadMaterial hold it while they parse, and the
            // LoadTexture they pass to the parser locks it again on the same thread. A plain mutex
            // would deadlock there.
            std::recursive_mutex mutex;
            std::map<std::string, std::shared_ptr<Texture>> textures;
            std::map<std::string, std::shared_ptr<const SpriteAtlas>> atlases;
            std::map<std::string, std::shared_ptr<const Material>> materials;
        };

        Loaded& LoadedAssets()
        {
            static Loaded loaded;
            return loaded;
        }

        // Nullopt means the file could not be opened; an empty file gives an empty vector.
        std::optional<std::vector<uint8_t>> ReadBytes(const std::string& file)
        {
            std::ifstream in(file, std::ios::binary);
            if (!in) return std::nullopt;
            return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }

    // Registering a path again replaces its earlier builder.
    void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) { Templates()[path] = std::move(builder); }
    bool Resources::HasTemplate(const std::string& path) { return Templates().count(path) != 0; }
    void Resources::RemoveTemplate(const std::string& path) { Templates().erase(path); }

    std::vector<std::string> Resources::TemplatesUnder(const std::string& folder)
    {
        std::vector<std::string> result;
        // A plain text prefix, not a folder test: "Prefabs/Pop" also matches
        // "Prefabs/Popups/Shop", so callers end the folder with a slash. An empty folder matches
        // every template.
        for (auto& [path, builder] : Templates())
            if (path.rfind(folder, 0) == 0) result.push_back(path);
        return result;
    }

    GameObject* Resources::Instantiate(const std::string& path, GameObject* parent)
    {
        auto it = Templates().find(path);
        if (it == Templates().end()) return nullptr;
        // The part after the last slash: "Prefabs/Popups/Shop" gives "Shop", and a path with no
        // slash is used whole.
        std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
        TemplateBuilder builder = it->second; // the builder may register templates itself
        Engine& engine = Engine::Instance();
        engine.BeginBuild();
        GameObject* root = parent ? parent->CreateChild(name) : GameObject::Create(name);
        try
        {
            builder(*root);
        }
        catch (const std::exception& e)
        {
            // The error is logged and goes no further, so EndBuild still closes the BeginBuild
            // above. The caller then gets the root with whatever was built before the failure, not
            // null.
            Log::Error("Instantiating " + path + " failed: " + e.what());
        }
        engine.EndBuild();
        return root;
    }

    std::optional<std::string> Resources::ResolveFile(const std::string& path)
    {
        if (!IsSafeRelative(path)) return std::nullopt;
        std::filesystem::path root(Application::ResourcesFolder());
        for (const char* extension : k_extensions)
        {
            // The extension is appended to the text, not swapped in, so a dotted name survives:
            // "Level.1" is tried as "Level.1.json".
            std::filesystem::path candidate = root / (path + extension);
            // With an error code the check does not throw; a file system error just counts as no
            // match.
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
        }
        return std::nullopt;
    }

    std::optional<std::string> Resources::LoadText(const std::string& path)
    {
        auto file = ResolveFile(path);
        if (!file) return std::nullopt;
        std::ifstream in(*file, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        // An empty file gives an empty string, which callers can tell from the nullopt of a
        // missing one.
        return text.str();
    }

    std::vector<std::string> Resources::ListFolder(const std::string& folder)
    {
        std::vector<std::string> result;
        // Trailing slashes go first so that the joined names below have a single slash: "Data/"
        // and "Data" both list "Data/Items". An empty result means the resources folder itself.
        std::string trimmed = folder;
        while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
        if (!trimmed.empty() && !IsSafeRelative(trimmed)) return result;
        std::filesystem::path dir = std::filesystem::path(Application::ResourcesFolder()) / trimmed;
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) return result;
        // The set sorts the names, since directory order is unspecified, and merges files that
        // differ only in extension: Hero.png and Hero.json give one "Hero". LoadAllSprites relies
        // on this to take a sheet once.
        std::set<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        {
            // Subfolders are skipped, not descended into. Images are listed as well as data files.
            if (!entry.is_regular_file()) continue;
            std::string stem = entry.path().stem().string();
            names.insert(trimmed.empty() ? stem : trimmed + "/" + stem);
        }
        result.assign(names.begin(), names.end());
        return result;
    }

    std::shared_ptr<Texture> Resources::LoadTexture(const std::string& path)
    {
        if (!IsSafeRelative(path)) return nullptr;
        Loaded& loaded = LoadedAssets();
        // Held through the decoding, so two threads asking for the same image cannot both decode
        // it.
        std::lock_guard lock(loaded.mutex);
        auto cached = loaded.textures.find(path);
        if (cached != loaded.textures.end()) return cached->second;

        std::filesystem::path root(Application::ResourcesFolder());
        for (const char* extension : k_imageExtensions)
        {
            std::filesystem::path candidate = root / (path + extension);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(candidate, ec)) continue;
            std::optional<std::vector<uint8_t>> bytes = ReadBytes(candidate.string());
            std::shared_ptr<Texture> texture = bytes ? Texture::Decode(*bytes) : nullptr;
            if (!texture)
            {
                // The first file that exists decides: a broken .png ends the search even if a .jpg
                // lies beside it. Failures are not cached, so the next call reads the disk again.
                Log::Error("Resources: could not decode " + candidate.string());
                return nullptr;
            }
            texture->SetName(path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1));
            loaded.textures[path] = texture;
            return texture;
        }
        return nullptr;
    }

    std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path)
    {
        // The texture is the shared one from the cache, but the sprite belongs to this call, which
        // is why LoadAllSprites may rename it.
        return Sprite::Create(LoadTexture(path), Sprite::k_pivotCentre);
    }

    std::shared_ptr<const SpriteAtlas> Resources::LoadSpriteAtlas(const std::string& path)
    {
        Loaded& loaded = LoadedAssets();
        std::lock_guard lock(loaded.mutex);
        auto cached = loaded.atlases.find(path);
        if (cached != loaded.atlases.end()) return cached->second;
        std::optional<std::string> text = LoadText(path);
        if (!text) return nullptr;
        std::optional<SpriteAtlas> atlas = SpriteAtlas::Parse(*text, path, &Resources::LoadTexture);
        // Only a parsed atlas reaches the cache; after a failure the next call starts from the
        // file again.
        if (!atlas) return nullptr;
        auto shared = std::make_shared<const SpriteAtlas>(std::move(*atlas));
        loaded.atlases[path] = shared;
        return shared;
    }

    std::vector<std::shared_ptr<Sprite>> Resources::LoadAllSprites(const std::string& path)
    {
        std::vector<std::shared_ptr<Sprite>> sprites;
        // Adds the sprites of one path and tells whether the path named something. It returns true
        // for a description file even when no atlas could be read from it, and the image is then
        // not tried on its own.
        auto addFile = [&](const std::string& file) {
            // A sheet's description shares its image's path, so the description decides.
            if (ResolveFile(file))
            {
                if (std::shared_ptr<const SpriteAtlas> sheet = LoadSpriteAtlas(file))
                    for (std::shared_ptr<Sprite>& sprite : sheet->GetSprites())
                    {
                        const std::string& name = sprite->Name();
                        const size_t suffix = std::string_view(SpriteAtlas::k_cloneSuffix).size();
                        // The length test must come first: sizes are unsigned, so a 3-character
                        // name less a 5-character suffix would wrap to a huge position, and
                        // compare would throw.
                        if (name.size() >= suffix && name.compare(name.size() - suffix, suffix, SpriteAtlas::k_cloneSuffix) == 0)
                            sprite->SetName(name.substr(0, name.size() - suffix));
                        sprites.push_back(std::move(sprite));
                    }
                return true;
            }
            if (std::shared_ptr<Sprite> sprite = LoadSprite(file))
            {
                sprite->SetName(file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1));
                sprites.push_back(std::move(sprite));
                return true;
            }
            return false;
        };
        // A file takes precedence over a folder of the same name; the folder is listed only when
        // addFile found nothing at the path itself.
        if (path.empty() || !IsSafeRelative(path) || addFile(path)) return sprites;
        for (const std::string& file : ListFolder(path)) addFile(file);
        return sprites;
    }

    std::shared_ptr<const Material> Resources::LoadMaterial(const std::string& path)
    {
        Loaded& loaded = LoadedAssets();
        std::lock_guard lock(loaded.mutex);
        auto cached = loaded.materials.find(path);
        if (cached != loaded.materials.end()) return cached->second;
        std::optional<std::string> text = LoadText(path);
        if (!text)
        {
            // LoadText reports a missing file only through its result, so the message is written
            // here.
            Log::Error("Resources: no material " + path);
            return nullptr;
        }
        std::optional<Material> material = Material::Parse(*text, path, &Resources::LoadTexture);
        if (!material) return nullptr;
        // Stored as const because every later caller gets this same object.
        auto shared = std::make_shared<const Material>(std::move(*material));
        loaded.materials[path] = shared;
        return shared;
    }

    void Resources::ClearLoaded()
    {
        Loaded& loaded = LoadedAssets();
        std::lock_guard lock(loaded.mutex);
        // Only the cache's references go. Assets still held elsewhere stay alive, and a later load
        // of the same path makes a separate object. Registered templates are untouched.
        loaded.textures.clear();
        loaded.atlases.clear();
        loaded.materials.clear();
    }
}
