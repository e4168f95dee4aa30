#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/ui/UITraits.h"

namespace Platform::UI
{
    // On the root of a UI layer: scales the layer with the screen so that the
    // layout, made for the reference resolution, keeps its proportions. The
    // match weighs the width (0) against the height (1) on a logarithmic scale.
    class CanvasScaler : public Component
    {
    public:
        PLATFORM_TYPE(CanvasScaler, "Platform.UI.CanvasScaler")

        CanvasScaler() { AddTraits(Traits::k_canvasScaler); }

        static constexpr Vector2 k_defaultReference{1080, 1920};

        Vector2 ReferenceResolution() const { return m_reference; }
        void SetReferenceResolution(Vector2 reference) { m_reference = reference; }
        float MatchWidthOrHeight() const { return m_match; }
        void SetMatchWidthOrHeight(float match) { m_match = Mathf::Clamp01(match); }

        // Layer units to screen pixels at a screen size.
        float ScaleFactor(Vector2 screen) const;

    private:
        Vector2 m_reference = k_defaultReference;
        float m_match = 0.5f;
    };

    // On the root of a UI layer: the layer takes part in pointer input.
    class Raycaster : public Component
    {
    public:
        PLATFORM_TYPE(Raycaster, "Platform.UI.Raycaster")

        Raycaster() { AddTraits(Traits::k_raycaster); }
    };
}
