#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/UITraits.h"

namespace Platform::UI
{
    // Clips everything below its object to its rectangle, for drawing and for
    // the pointer (scroll view viewports).
    class RectMask : public Component
    {
    public:
        PLATFORM_TYPE(RectMask, "Platform.UI.RectMask")

        RectMask() { AddTraits(Traits::k_rectMask); }
    };
}
