#pragma once

#include "platform/engine/Component.h"

namespace DazudodarUvevoro
{
    // Shows its object only in a debug build (the build settings' debug switch).
    class DebugComponent : public Platform::Component
    {
    public:
        PLATFORM_TYPE(DebugComponent, "DazudodarUvevoro.DebugComponent")

    protected:
        void Awake() override;
    };
}
