#pragma once

#include "platform/engine/Object.h"

#include <vector>

namespace Platform
{
    class GameObject;
}

namespace CoreFramework
{
    // Null-safe showing and hiding of scene objects: a missing or destroyed
    // object is skipped without a word.
    class SceneObjectExtension
    {
    public:
        SceneObjectExtension() = delete;

        static void SafeSetActive(Platform::GameObject* object, bool active);
        static void SafeSetActive(const Platform::Handle<Platform::GameObject>& object, bool active) { SafeSetActive(object.Get(), active); }
        // Inverts the object's own active flag.
        static void SafeToggleActive(Platform::GameObject* object);
        // Every object of the list; nothing when the list is missing.
        static void SetActive(const std::vector<Platform::GameObject*>* objects, bool active);
        static void SetActive(const std::vector<Platform::Handle<Platform::GameObject>>* objects, bool active);
    };
}
