#pragma once

#include "game/world/FocusType.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    // Where a scene marks that its camera looks for one kind of content.
    struct FocusPoint
    {
        FocusType m_focusType = FocusType::Animals;
        // The marker whose world position is the point.
        Platform::Handle<Platform::GameObject> m_transform;
    };
}
