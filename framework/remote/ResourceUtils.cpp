/*
 * Loads packaged resources by path and turns object templates into game objects. The Load
 * specialisations forward to Platform::Resources, the one for templates only checking that the
 * path has one. The LoadAndInstantiate forms load, instantiate and then set a name if given,
 * ending with null when there is no template. The async forms start the InstantiateLater routine,
 * which does the same work in a later frame and reports through the callback.
 */
#include "framework/remote/ResourceUtils.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/image/Sprite.h"
#include "platform/image/SpriteAtlas.h"
#include "platform/image/Texture.h"

namespace CoreFramework
{
    namespace
    {
        bool IsThere(const Platform::GameObject* object) { return object && object->IsAlive(); }

        // Parameters are taken by value because the routine outlives the call that started it;
        // references to the caller's strings could dangle after the wait.
        Platform::Routine InstantiateLater(std::string path, Platform::Handle<Platform::GameObject> parent, bool hasParent, std::string name,
                                           ResourceUtils::InstanceCallback callback)
        {
            co_await Platform::WaitForNextFrame{};
            Platform::GameObject* instance = nullptr;
            // A parent destroyed meanwhile has nowhere to put the instance.
            if (!hasParent || parent)
            {
                // The template is looked up after the wait, so what counts is whether it exists
                // then, not when the load was asked for.
                if (auto loaded = ResourceUtils::Load<ResourceUtils::ObjectTemplate>(path))
                    instance = ResourceUtils::Instantiate(*loaded, hasParent ? parent.Get() : nullptr);
            }
            if (instance && !name.empty()) instance->SetName(name);
            // Reached with null as well, for a lost parent or an absent template, because a
            // requester such as ResourceService frees its loading slot only on this answer.
            if (callback) callback(instance);
        }
    }

    // The primary template is only declared, so Load for a type without a specialisation fails at
    // link time.
    template <>
    ResourceUtils::LoadResult<std::string> ResourceUtils::Load<std::string>(const std::string& path)
    {
        return Platform::Resources::LoadText(path);
    }

    template <>
    ResourceUtils::LoadResult<ResourceUtils::ObjectTemplate> ResourceUtils::Load<ResourceUtils::ObjectTemplate>(const std::string& path)
    {
        // An ObjectTemplate holds nothing but its path, so existence is tested here; a value in
        // the result tells callers there is something to instantiate.
        if (!Platform::Resources::HasTemplate(path)) return std::nullopt;
        return ObjectTemplate{path};
    }

    template <>
    ResourceUtils::LoadResult<Platform::Texture> ResourceUtils::Load<Platform::Texture>(const std::string& path)
    {
        return Platform::Resources::LoadTexture(path);
    }

    template <>
    ResourceUtils::LoadResult<Platform::Sprite> ResourceUtils::Load<Platform::Sprite>(const std::string& path)
    {
        return Platform::Resources::LoadSprite(path);
    }

    template <>
    ResourceUtils::LoadResult<Platform::SpriteAtlas> ResourceUtils::Load<Platform::SpriteAtlas>(const std::string& path)
    {
        return Platform::Resources::LoadSpriteAtlas(path);
    }

    Platform::GameObject* ResourceUtils::Instantiate(const ObjectTemplate& objectTemplate)
    {
        return Platform::Resources::Instantiate(objectTemplate.m_path);
    }

    // A destroyed parent is treated like none and the instance goes to the scene root, whereas
    // InstantiateLater makes no instance in that case.
    Platform::GameObject* ResourceUtils::Instantiate(const ObjectTemplate& objectTemplate, Platform::GameObject* parent)
    {
        return Platform::Resources::Instantiate(objectTemplate.m_path, IsThere(parent) ? parent : nullptr);
    }

    Platform::GameObject* ResourceUtils::LoadAndInstantiate(const std::string& path)
    {
        auto loaded = Load<ObjectTemplate>(path);
        return loaded ? Instantiate(*loaded) : nullptr;
    }

    Platform::GameObject* ResourceUtils::LoadAndInstantiate(const std::string& path, const std::string& name)
    {
        Platform::GameObject* instance = LoadAndInstantiate(path);
        if (instance) instance->SetName(name);
        return instance;
    }

    Platform::GameObject* ResourceUtils::LoadAndInstantiate(const std::string& path, Platform::GameObject* parent)
    {
        auto loaded = Load<ObjectTemplate>(path);
        return loaded ? Instantiate(*loaded, parent) : nullptr;
    }

    Platform::GameObject* ResourceUtils::LoadAndInstantiate(const std::string& path, Platform::GameObject* parent, const std::string& name)
    {
        Platform::GameObject* instance = LoadAndInstantiate(path, parent);
        if (instance) instance->SetName(name);
        return instance;
    }

    void ResourceUtils::LoadAndInstantiateAsync(const std::string& path, Platform::GameObject* parent, InstanceCallback callback)
    {
        // The empty name makes InstantiateLater skip SetName.
        LoadAndInstantiateAsync(path, parent, std::string(), std::move(callback));
    }

    // The parent is turned into a handle and a flag right here, since the raw pointer could be
    // stale by the time the routine resumes.
    void ResourceUtils::LoadAndInstantiateAsync(const std::string& path, Platform::GameObject* parent, const std::string& name,
                                                InstanceCallback callback)
    {
        // Owned by nothing, so that the callback comes whatever happens to the parent.
        Platform::Routines::Start(InstantiateLater(path, Platform::Handle<Platform::GameObject>(parent), parent != nullptr, name, std::move(callback)),
                                  nullptr);
    }
}
