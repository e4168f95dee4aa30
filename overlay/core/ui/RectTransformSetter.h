#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform::UI
{
    class RectTransform;
}

namespace DazudodarUvevoro
{
    // One set of anchors for a UI element in portrait and another in
    // landscape, applied when it wakes and on ApplyTransform.
    class RectTransformSetter : public Platform::Component
    {
    public:
        PLATFORM_TYPE(RectTransformSetter, "DazudodarUvevoro.RectTransformSetter")

        struct Anchors
        {
            Platform::Vector2 m_anchorMin{0, 0};
            Platform::Vector2 m_anchorMax{1, 1};
        };

        void ApplyTransform();

        // What the scene data sets (the element is the object's own by default).
        Platform::Handle<Platform::UI::RectTransform> m_rectTransform;
        Anchors m_portrait;
        Anchors m_landscape;

    protected:
        void Awake() override;
    };
}
