#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Platform
{
    class GameObject;
    class Component;

    // Base of everything the engine owns and can destroy (scene objects,
    // components, scenes). Destruction is deferred to the end of the frame,
    // but a destroyed object tests as absent at once through its handles.
    class Object
    {
    public:
        Object();
        virtual ~Object();
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

        uint64_t GetInstanceID() const { return m_token->id; }
        // False from the moment the object is destroyed.
        bool IsAlive() const { return !m_token->destroyed; }

        // Destroys a scene object (with its children and components) or one
        // component at the end of the frame. Null is ignored.
        static void Destroy(Object* object);

        struct Token
        {
            uint64_t id;
            bool destroyed = false;
        };
        const std::shared_ptr<Token>& GetToken() const { return m_token; }

    protected:
        friend class Engine;
        friend class GameObject;
        // Marks the object (and what it owns) destroyed; the engine frees it later.
        virtual void MarkDestroyed();

    private:
        std::shared_ptr<Token> m_token;
    };

    // A weak handle: answers null once its target is destroyed.
    template <class T>
    class Handle
    {
    public:
        Handle() = default;
        Handle(std::nullptr_t) {}
        Handle(T* target)
        {
            if (target && target->IsAlive())
            {
                m_target = target;
                m_token = target->GetToken();
            }
        }
        template <class U>
            requires std::is_convertible_v<U*, T*>
        Handle(const Handle<U>& other) : Handle(other.Get()) {}

        T* Get() const
        {
            auto token = m_token.lock();
            if (!token || token->destroyed) return nullptr;
            return m_target;
        }
        T* operator->() const { return Get(); }
        explicit operator bool() const { return Get() != nullptr; }
        bool operator==(const Handle& other) const { return Get() == other.Get(); }
        bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    private:
        T* m_target = nullptr;
        std::weak_ptr<Object::Token> m_token;
    };
}
