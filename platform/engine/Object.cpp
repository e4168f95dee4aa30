/*
 * Gives each engine object a shared token with its id and destroyed flag, and reports its creation
 * and end to the engine.
 */
#include "platform/engine/Object.h"

#include "platform/engine/Engine.h"

#include <atomic>

namespace Platform
{
    namespace
    {
        // Starts at 1 because ObjectTable uses id 0 for an empty slot.
        std::atomic<uint64_t> s_nextId{1};
    }

    Object::Object() : m_token(std::make_shared<Token>(Token{s_nextId++, false})) { Engine::Instance().RegisterObject(this); }

    Object::~Object()
    {
        m_token->destroyed = true;
        Engine::Instance().UnregisterObject(this);
    }

    void Object::MarkDestroyed() { m_token->destroyed = true; }

    void Object::Destroy(Object* object)
    {
        if (!object || !object->IsAlive()) return;
        Engine::Instance().QueueDestroy(object);
    }
}
