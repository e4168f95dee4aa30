#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class Scene;

    // A scene object: a name, an active flag, a parent and ordered children,
    // a transform and components. A root object belongs to its scene.
    class GameObject : public Object
    {
    public:
        // Creates a root object in the given scene (the active scene when null).
        static GameObject* Create(const std::string& name, Scene* scene = nullptr);
        // Creates a child object, appended after the existing children.
        GameObject* CreateChild(const std::string& name);

        ~GameObject() override;

        const std::string& GetName() const { return m_name; }
        void SetName(const std::string& name) { m_name = name; }
        Scene* GetScene() const { return m_scene; }

        bool IsActiveSelf() const { return m_activeSelf; }
        bool IsActiveInHierarchy() const;
        void SetActive(bool active);

        Transform& GetTransform() { return m_transform; }
        const Transform& GetTransform() const { return m_transform; }

        GameObject* GetParent() const { return m_parent; }
        // Moves the object under a new parent (null: to the root of its scene), as last sibling.
        void SetParent(GameObject* parent) { SetParent(parent, true); }
        // Without keeping the world position, the local position, scale and
        // rotation stay as they are under the new parent.
        void SetParent(GameObject* parent, bool keepWorldPosition);
        const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_children; }
        size_t ChildCount() const { return m_children.size(); }
        GameObject* GetChild(size_t index) const;
        int GetSiblingIndex() const;
        void SetSiblingIndex(int index);
        void SetAsFirstSibling() { SetSiblingIndex(0); }
        void SetAsLastSibling();
        // A descendant by its path of names ("Panel/Button"), or null.
        GameObject* Find(const std::string& path) const;
        // The first descendant of that name, depth first, or null.
        GameObject* FindDeep(const std::string& name) const;

        template <class T, class... Args>
        T* AddComponent(Args&&... args)
        {
            static_assert(DeclaresOwnTypeName<T>,
                          "every component declares its own PLATFORM_TYPE(Class, \"Namespace.Class\") in its public section");
            auto component = std::make_unique<T>(std::forward<Args>(args)...);
            T* raw = component.get();
            Attach(std::move(component));
            return raw;
        }

        template <class T>
        T* GetComponent() const
        {
            for (auto& component : m_components)
                if (component->IsAlive())
                    if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
            return nullptr;
        }

        template <class T>
        std::vector<T*> GetComponents() const
        {
            std::vector<T*> result;
            for (auto& component : m_components)
                if (component->IsAlive())
                    if (auto* typed = dynamic_cast<T*>(component.get())) result.push_back(typed);
            return result;
        }

        template <class T>
        T* GetComponentInChildren(bool includeInactive = false) const
        {
            if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
            if (T* own = GetComponent<T>()) return own;
            for (auto& child : m_children)
                if (child->IsAlive())
                    if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
            return nullptr;
        }

        template <class T>
        std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
        {
            std::vector<T*> result;
            CollectInChildren<T>(result, includeInactive);
            return result;
        }

        template <class T>
        T* GetComponentInParent() const
        {
            for (const GameObject* object = this; object; object = object->m_parent)
                if (T* found = object->GetComponent<T>()) return found;
            return nullptr;
        }

        const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    private:
        friend class Engine;
        friend class Scene;
        friend class SceneManager;
        friend class Component;
        friend struct SceneAccess;

        GameObject(const std::string& name, Scene* scene);
        void Attach(std::unique_ptr<Component> component);
        void MarkDestroyed() override;
        void SetSceneRecursive(Scene* scene);

        template <class T>
        void CollectInChildren(std::vector<T*>& result, bool includeInactive) const
        {
            if (!includeInactive && !IsActiveInHierarchy()) return;
            for (T* own : GetComponents<T>()) result.push_back(own);
            for (auto& child : m_children)
                if (child->IsAlive()) child->CollectInChildren<T>(result, includeInactive);
        }

        std::string m_name;
        Scene* m_scene = nullptr;
        GameObject* m_parent = nullptr;
        bool m_activeSelf = true;
        Transform m_transform{*this};
        std::vector<std::unique_ptr<GameObject>> m_children;
        std::vector<std::unique_ptr<Component>> m_components;
    };

    template <class T>
    T* Component::GetComponent() const
    {
        return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
    }
}
