/*
 * Keeps the tree of scene objects and tells components when they become active or inactive. A
 * parent owns its children and a scene owns its roots through unique_ptr, so moving an object
 * between them transfers ownership. SetActive, SetParent and Attach look at the whole parent
 * chain, then hand components to ComponentActivation, which calls Awake once and pairs OnEnable
 * with OnDisable. While the engine is building, SetActive and Attach queue components with
 * DeferAwake instead; RunDeferredActivation applies the same activation step to one component.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

#include <algorithm>

namespace Platform
{
    namespace
    {
        void Activate(Component& component);

        // Goes parents first: the object's own components, then each child's branch. Only the own
        // flag is tested, so the caller must already know that the ancestors are active.
        void ActivateHierarchy(GameObject& object)
        {
            if (!object.IsAlive() || !object.IsActiveSelf()) return;
            // Plain pointers are copied first because Awake or OnEnable may add components or
            // children, which can reallocate the vector being walked. A component added meanwhile
            // is missing from the copy, but Attach takes care of it.
            std::vector<Component*> components;
            for (auto& c : object.Components()) components.push_back(c.get());
            for (Component* c : components)
                if (c->IsAlive()) Activate(*c);
            std::vector<GameObject*> children;
            for (auto& child : object.Children()) children.push_back(child.get());
            for (GameObject* child : children) ActivateHierarchy(*child);
        }
    }

    // Awake and OnEnable of one component whose object is active in the hierarchy.
    struct ComponentActivation
    {
        static void Run(Component& c)
        {
            if (!c.IsAlive()) return;
            if (!c.m_awoken)
            {
                // Set before the call, so that a nested activation during Awake cannot wake the
                // component a second time.
                c.m_awoken = true;
                Engine::Instance().RegisterBehaviour(&c);
                c.Awake();
            }
            // Tested after Awake, which may have destroyed or disabled the component or
            // deactivated its object. The m_enableNotified test prevents a second OnEnable when a
            // nested activation has already sent one.
            if (c.IsAlive() && c.m_enabled && !c.m_enableNotified && c.m_gameObject->IsActiveInHierarchy())
            {
                c.m_enableNotified = true;
                c.OnEnable();
            }
        }

        static void Deactivate(Component& c)
        {
            // A component that got no OnEnable, for example because it was disabled, gets no
            // OnDisable either.
            if (c.m_enableNotified)
            {
                c.m_enableNotified = false;
                c.OnDisable();
            }
        }
    };

    namespace
    {
        void Activate(Component& component) { ComponentActivation::Run(component); }

        // Does not test the object's own flag, since the caller has already decided that it goes
        // inactive. Children switched off by their own flag are skipped, as their branch was
        // inactive before.
        void DeactivateHierarchy(GameObject& object)
        {
            std::vector<Component*> components;
            for (auto& c : object.Components()) components.push_back(c.get());
            for (Component* c : components) ComponentActivation::Deactivate(*c);
            for (auto& child : object.Children())
                if (child->IsActiveSelf()) DeactivateHierarchy(*child);
        }
    }

    void RunDeferredActivation(Component& component) { ComponentActivation::Run(component); }

    GameObject::GameObject(const std::string& name, Scene* scene) : m_name(name), m_scene(scene) {}

    GameObject::~GameObject()
    {
        // Children and components go with their object.
        m_components.clear();
        m_children.clear();
    }

    GameObject* GameObject::Create(const std::string& name, Scene* scene)
    {
        if (!scene) scene = SceneManager::GetActiveScene();
        // With no active scene either, the object goes to the kept scene. The result is used
        // without a null test, so one of them must exist.
        if (!scene) scene = SceneManager::KeptScene();
        auto object = std::unique_ptr<GameObject>(new GameObject(name, scene));
        GameObject* raw = object.get();
        scene->m_roots.push_back(std::move(object));
        return raw;
    }

    GameObject* GameObject::CreateChild(const std::string& name)
    {
        auto object = std::unique_ptr<GameObject>(new GameObject(name, m_scene));
        GameObject* raw = object.get();
        raw->m_parent = this;
        m_children.push_back(std::move(object));
        return raw;
    }

    bool GameObject::IsActiveInHierarchy() const
    {
        for (const GameObject* object = this; object; object = object->m_parent)
            if (!object->m_activeSelf) return false;
        return true;
    }

    void GameObject::SetActive(bool active)
    {
        if (m_activeSelf == active) return;
        bool wasActive = IsActiveInHierarchy();
        m_activeSelf = active;
        bool isActive = IsActiveInHierarchy();
        // Under an inactive parent, switching the own flag changes nothing in the hierarchy: both
        // values are false, the new flag is stored and no component is notified.
        if (!IsAlive() || wasActive == isActive) return;
        if (isActive)
        {
            if (Engine::Instance().IsBuilding())
            {
                // Passing false leaves out branches that are inactive by their own flag, matching
                // what ActivateHierarchy would skip.
                for (auto& c : GetComponentsInChildren<Component>(false)) Engine::Instance().DeferAwake(c);
            }
            else
            {
                ActivateHierarchy(*this);
            }
        }
        else
        {
            // OnDisable callbacks that ask IsActiveInHierarchy about this object or its active
            // descendants therefore still get true; the flag drops once all have run.
            m_activeSelf = true; // walk the hierarchy as it was
            DeactivateHierarchy(*this);
            m_activeSelf = false;
        }
    }

    // The owner, sequence number and list entry are set before activation, so that Awake can
    // already reach its object and be found by GetComponent. On an inactive object the component
    // just waits for a later activation.
    void GameObject::Attach(std::unique_ptr<Component> component)
    {
        Component* raw = component.get();
        raw->m_gameObject = this;
        raw->m_sequence = Engine::Instance().NextSequence();
        m_components.push_back(std::move(component));
        if (!IsAlive()) return;
        if (!IsActiveInHierarchy()) return;
        if (Engine::Instance().IsBuilding()) Engine::Instance().DeferAwake(raw);
        else ComponentActivation::Run(*raw);
    }

    // Only sets the flags through the whole branch, so handles to any part of it answer null at
    // once; no memory is released here.
    void GameObject::MarkDestroyed()
    {
        Object::MarkDestroyed();
        for (auto& c : m_components) static_cast<Object*>(c.get())->MarkDestroyed();
        for (auto& child : m_children) child->MarkDestroyed();
    }

    // Only the scene pointers change. Descendants stay owned by their parents, so no container has
    // to be touched.
    void GameObject::SetSceneRecursive(Scene* scene)
    {
        m_scene = scene;
        for (auto& child : m_children) child->SetSceneRecursive(scene);
    }

    GameObject* GameObject::GetChild(size_t index) const
    {
        return index < m_children.size() ? m_children[index].get() : nullptr;
    }

    void GameObject::SetParent(GameObject* parent, bool keepWorldPosition)
    {
        // Giving the current parent again is a no-op and does not move the object to the last
        // position.
        if (parent == m_parent || parent == this) return;
        for (GameObject* p = parent; p; p = p->m_parent)
            if (p == this) return; // would make a cycle
        // Take ownership out of the current container.
        std::unique_ptr<GameObject> self;
        // The old container must be chosen before m_parent changes, because a root is held by its
        // scene and not by a parent.
        auto& from = m_parent ? m_parent->m_children : m_scene->m_roots;
        for (auto it = from.begin(); it != from.end(); ++it)
        {
            if (it->get() == this)
            {
                self = std::move(*it);
                from.erase(it);
                break;
            }
        }
        if (!self) return;
        bool wasActive = IsActiveInHierarchy();
        // Read while the old parent is still in place; after the move it would be taken relative
        // to the new one.
        Vector3 world = m_transform.Position();
        m_parent = parent;
        if (parent)
        {
            // The whole branch follows the new parent's scene. With a null parent m_scene stays,
            // so the object becomes a root of the scene it was in.
            if (parent->m_scene != m_scene) SetSceneRecursive(parent->m_scene);
            parent->m_children.push_back(std::move(self));
        }
        else
        {
            m_scene->m_roots.push_back(std::move(self));
        }
        if (keepWorldPosition) m_transform.SetPosition(world);
        // The own flag has not changed, so a difference can only come from the new chain of
        // ancestors.
        bool isActive = IsActiveInHierarchy();
        if (wasActive && !isActive) { m_activeSelf = true; DeactivateHierarchy(*this); m_activeSelf = false; }
        if (!wasActive && isActive) ActivateHierarchy(*this);
        if (wasActive && !isActive) m_activeSelf = true; // the own flag is unchanged by reparenting
    }

    int GameObject::GetSiblingIndex() const
    {
        const auto& siblings = m_parent ? m_parent->m_children : m_scene->m_roots;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == this) return static_cast<int>(i);
        return 0;
    }

    void GameObject::SetSiblingIndex(int index)
    {
        auto& siblings = m_parent ? m_parent->m_children : m_scene->m_roots;
        int current = GetSiblingIndex();
        if (index < 0) index = 0;
        // Out-of-range requests are clamped: with four siblings, 9 becomes 3 and -2 becomes 0.
        if (index >= static_cast<int>(siblings.size())) index = static_cast<int>(siblings.size()) - 1;
        if (index == current) return;
        auto self = std::move(siblings[static_cast<size_t>(current)]);
        siblings.erase(siblings.begin() + current);
        // The index counts positions after the removal, so the object ends exactly there: moving A
        // to 2 in A B C D leaves B C D, then gives B C A D.
        siblings.insert(siblings.begin() + index, std::move(self));
    }

    void GameObject::SetAsLastSibling()
    {
        const auto& siblings = m_parent ? m_parent->m_children : m_scene->m_roots;
        SetSiblingIndex(static_cast<int>(siblings.size()) - 1);
    }

    // Walks one level per name: "Panel/Button" first looks for a child "Panel", then for "Button"
    // among its children. A trailing slash adds an empty last name, which only a child with an
    // empty name matches.
    GameObject* GameObject::Find(const std::string& path) const
    {
        const GameObject* current = this;
        size_t start = 0;
        while (current && start <= path.size())
        {
            size_t end = path.find('/', start);
            std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const GameObject* next = nullptr;
            // The first living match is final. If two children are called "Panel", the second is
            // not searched even when the first lacks the rest of the path.
            for (auto& child : current->m_children)
                if (child->IsAlive() && child->m_name == part) { next = child.get(); break; }
            current = next;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return const_cast<GameObject*>(current == this ? nullptr : current);
    }

    GameObject* GameObject::FindDeep(const std::string& name) const
    {
        for (auto& child : m_children)
        {
            if (!child->IsAlive()) continue;
            // A child is compared before its descendants, and its whole branch before the next
            // sibling, so a deep match under the first child wins over a direct second child.
            if (child->m_name == name) return child.get();
            if (GameObject* found = child->FindDeep(name)) return found;
        }
        return nullptr;
    }
}
