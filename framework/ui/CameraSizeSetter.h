#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class Camera;
}

namespace CoreFramework
{
    // Sizes a 2D camera so that a focus area keeps its visible width on any
    // screen shape: the design's reference size at its reference shape, more
    // on narrower screens, less on wider ones. Runs once when it wakes.
    class CameraSizeSetter : public Platform::Component
    {
    public:
        PLATFORM_TYPE(CameraSizeSetter, "CoreFramework.CameraSizeSetter")

        // Sets the camera's orthographic size for the current screen.
        void UpdateCameraSize();
        // The height in world units the focus area needs on a screen of that
        // width divided by height.
        float GetUnitHeight(float screenRatio) const;

        // What the template sets (the camera of the same object by default).
        Platform::Handle<Platform::Camera> m_camera;
        float m_referenceSize = 10;
        float m_referenceScreenRatio = 0.5625f;
        Platform::Vector2 m_focusScreenPercentage{1, 1};
        float m_focusAspectRatio = 1;

    protected:
        void Awake() override;

    private:
        float Fit(float screenRatio) const;
    };
}
