/*
 * Adds up frame times and, once they reach m_seconds, destroys the whole object and not just this
 * component.
 */
#include "game/world/enclosure/TimedLife.h"

#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    void TimedLife::Update()
    {
        m_elapsed += Platform::Time::DeltaTime();
        if (m_elapsed >= m_seconds) Platform::Object::Destroy(&GetGameObject());
    }
}
