#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/ui/UITraits.h"

namespace Platform::UI
{
    class RectTransform;

    // Keeps its object's rectangle at an aspect ratio (width divided by
    // height): one side follows the other, or the whole rectangle fits
    // inside, or covers, its parent. The layout walk applies it right after
    // placing the rectangle, before the rectangle's own children are laid
    // out; a layout group above reads the ratio to size the child itself
    // (the variable rows and columns of the framework).
    class AspectRatioFitter : public Component
    {
    public:
        PLATFORM_TYPE(AspectRatioFitter, "Platform.UI.AspectRatioFitter")

        enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

        static constexpr float k_minimumRatio = 0.001f;

        AspectRatioFitter() { AddTraits(Traits::k_aspectRatioFitter); }

        AspectMode GetAspectMode() const { return m_aspectMode; }
        void SetAspectMode(AspectMode mode) { m_aspectMode = mode; }
        float AspectRatio() const { return m_aspectRatio; }
        // Kept at k_minimumRatio or more.
        void SetAspectRatio(float ratio) { m_aspectRatio = ratio > k_minimumRatio ? ratio : k_minimumRatio; }

        // Sizes the rectangle by the mode within a parent of the given size;
        // true when it changed anything.
        bool Fit(RectTransform& rect, Vector2 parentSize) const;

    private:
        AspectMode m_aspectMode = AspectMode::None;
        float m_aspectRatio = 1;
    };
}
