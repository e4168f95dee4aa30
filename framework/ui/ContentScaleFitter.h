#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Platform::UI
{
    class RectTransform;
}

namespace CoreFramework
{
    // Scales its content uniformly to the largest size at which the
    // rectangle it had when it woke fits its parent's, times a filling share.
    // It is invisible (scale 0) until its first scaling, a frame after it
    // woke, and tries again every frame while the parent has no size.
    class ContentScaleFitter : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ContentScaleFitter, "CoreFramework.ContentScaleFitter")

        // Stores the share and scales again at the next frame.
        void SetFillingPercentage(float share);
        // Scales again at the next frame (a pending scaling is dropped).
        void RequestScale();

        float FillingPercentage() const { return m_fillingPercentage; }
        Platform::Vector2 OriginalSize() const { return m_originalSize; }
        float AspectRatio() const { return m_aspectRatio; }

        // What the template sets, before the component wakes.
        void PresetFillingPercentage(float share) { m_fillingPercentage = share; }

    protected:
        void Awake() override;
        void Update() override;
        void OnDestroy() override;

    private:
        void Scale();

        float m_fillingPercentage = 1;
        Platform::Handle<Platform::UI::RectTransform> m_rectTransform;
        Platform::Vector2 m_originalSize{1, 1};
        float m_aspectRatio = 1;
        Platform::RoutineHandle m_routine;
        bool m_requestScale = false;
    };
}
