#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Platform
{
    class GameObject;
    class Sprite;
    class SpriteAtlas;
    class Texture;
}

namespace CoreFramework
{
    // Packaged resources by path: text, images, sprites, sprite atlases and
    // object templates, loaded and instantiated at once or in a later frame.
    // Main thread only.
    class ResourceUtils
    {
    public:
        ResourceUtils() = delete;

        // A packaged object template, ready to instantiate.
        struct ObjectTemplate
        {
            std::string m_path;
        };

        using InstanceCallback = std::function<void(Platform::GameObject*)>;

        // What Load<T> answers for each kind of resource.
        template <class T>
        using LoadResult = std::conditional_t<
            std::is_same_v<T, std::string>, std::optional<std::string>,
            std::conditional_t<std::is_same_v<T, ObjectTemplate>, std::optional<ObjectTemplate>,
                               std::conditional_t<std::is_same_v<T, Platform::SpriteAtlas>, std::shared_ptr<const Platform::SpriteAtlas>,
                                                  std::shared_ptr<T>>>>;

        // The packaged resource of that type at the path, or nothing: T is
        // std::string (a text), ObjectTemplate, Platform::Texture,
        // Platform::Sprite or Platform::SpriteAtlas.
        template <class T>
        static LoadResult<T> Load(const std::string& path);

        // The template instantiated at the scene root or under the parent;
        // null, and nothing made, when there is no template at the path. The
        // forms with a name give it to the instance, also an empty one.
        static Platform::GameObject* LoadAndInstantiate(const std::string& path);
        static Platform::GameObject* LoadAndInstantiate(const std::string& path, const std::string& name);
        static Platform::GameObject* LoadAndInstantiate(const std::string& path, Platform::GameObject* parent);
        static Platform::GameObject* LoadAndInstantiate(const std::string& path, Platform::GameObject* parent, const std::string& name);

        static Platform::GameObject* Instantiate(const ObjectTemplate& objectTemplate);
        static Platform::GameObject* Instantiate(const ObjectTemplate& objectTemplate, Platform::GameObject* parent);

        // Loads in a later frame, then instantiates under the parent (the scene
        // root for none) and calls back with the instance; with nothing when
        // there is no template at the path or the parent is gone meanwhile.
        // An empty name keeps the template's own. The callback runs once.
        static void LoadAndInstantiateAsync(const std::string& path, Platform::GameObject* parent, InstanceCallback callback);
        static void LoadAndInstantiateAsync(const std::string& path, Platform::GameObject* parent, const std::string& name,
                                            InstanceCallback callback);
    };

    template <>
    ResourceUtils::LoadResult<std::string> ResourceUtils::Load<std::string>(const std::string& path);
    template <>
    ResourceUtils::LoadResult<ResourceUtils::ObjectTemplate> ResourceUtils::Load<ResourceUtils::ObjectTemplate>(const std::string& path);
    template <>
    ResourceUtils::LoadResult<Platform::Texture> ResourceUtils::Load<Platform::Texture>(const std::string& path);
    template <>
    ResourceUtils::LoadResult<Platform::Sprite> ResourceUtils::Load<Platform::Sprite>(const std::string& path);
    template <>
    ResourceUtils::LoadResult<Platform::SpriteAtlas> ResourceUtils::Load<Platform::SpriteAtlas>(const std::string& path);
}
