#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <vector>

namespace Platform::UI
{
    class CanvasScaler;
    class RectTransform;
}

namespace DazudodarUvevoro
{
    // The reference resolution of UI scalers and the size of UI elements by
    // the screen's orientation, applied when it wakes and on ApplyResolution.
    class ResolutionSetter : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ResolutionSetter, "DazudodarUvevoro.ResolutionSetter")

        void ApplyResolution();

        // What the scene data sets.
        Platform::Vector2 m_resolutionPortrait{1080, 1920};
        Platform::Vector2 m_resolutionLandscape{1440, 1080};
        std::vector<Platform::Handle<Platform::UI::CanvasScaler>> m_canvasScalers;
        std::vector<Platform::Handle<Platform::UI::RectTransform>> m_transforms;

    protected:
        void Awake() override { ApplyResolution(); }
    };
}
