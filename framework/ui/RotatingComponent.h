#pragma once

#include "framework/ui/SequenceComponent.h"
#include "platform/core/Math.h"

namespace CoreFramework
{
    // Turns its object, every loop, from the rotation it had when first
    // built to a rotation of m_degreesPerLoop about m_axis (an absolute
    // target, the shortest way). Transforms turn about the view axis only,
    // so the turn is the axis's share along that axis: the view axis itself
    // by default, whole turns.
    class RotatingComponent : public SequenceComponent
    {
    public:
        PLATFORM_TYPE(RotatingComponent, "CoreFramework.RotatingComponent")

        static constexpr Platform::Vector3 k_viewAxis{0, 0, 1};

        // The target angle about the view axis, in degrees.
        float TargetDegrees() const;
        float InitialRotation() const { return m_initialRotation; }

        // What the template sets.
        Platform::Vector3 m_axis = k_viewAxis;
        float m_degreesPerLoop = 180;
        float m_loopDuration = 1;

    protected:
        void InitialiseTweeners() override;

    private:
        float m_initialRotation = 0;
        bool m_initialised = false;
    };
}
