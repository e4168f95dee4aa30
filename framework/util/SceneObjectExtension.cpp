/*
 * Switches scene objects on and off, passing over those that are null or no longer alive. The list
 * versions hand each element to SafeSetActive, so one missing object does not stop the rest.
 */
#include "framework/util/SceneObjectExtension.h"

#include "platform/engine/GameObject.h"

namespace CoreFramework
{
    namespace
    {
        bool IsThere(const Platform::GameObject* object) { return object && object->IsAlive(); }
    }

    void SceneObjectExtension::SafeSetActive(Platform::GameObject* object, bool active)
    {
        if (IsThere(object)) object->SetActive(active);
    }

    void SceneObjectExtension::SafeToggleActive(Platform::GameObject* object)
    {
        // Reads the object's own flag, so an object hidden only by its parent is still switched
        // off here.
        if (IsThere(object)) object->SetActive(!object->IsActiveSelf());
    }

    void SceneObjectExtension::SetActive(const std::vector<Platform::GameObject*>* objects, bool active)
    {
        if (!objects) return;
        for (Platform::GameObject* object : *objects) SafeSetActive(object, active);
    }

    void SceneObjectExtension::SetActive(const std::vector<Platform::Handle<Platform::GameObject>>* objects, bool active)
    {
        if (!objects) return;
        // Each handle is resolved when its turn comes, not all beforehand.
        for (const auto& object : *objects) SafeSetActive(object.Get(), active);
    }
}
