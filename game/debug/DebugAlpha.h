#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class UILayer;
}

namespace Murro
{
    // Put on an interface layer that the debug panel's clean-footage switch
    // fades out. The alpha the switch last chose is kept for the whole run;
    // a layer made later keeps its own until the switch is used again.
    class DebugAlpha : public Platform::Component
    {
    public:
        PLATFORM_TYPE(DebugAlpha, "Murro.DebugAlpha")

        static inline float s_alpha = 1.0f;

        static void ResetStatics() { s_alpha = 1.0f; }

        // The layer's opacity; nothing when the layer is missing.
        void SetUIAlpha(float alpha);

        Platform::Handle<Platform::UILayer> m_canvasGroup;
    };
}
