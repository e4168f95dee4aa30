#pragma once

#include "framework/ui/SequenceComponent.h"
#include "platform/core/Math.h"

namespace CoreFramework
{
    // Scales its object, every loop, from its scale to m_targetScale (or to
    // that times the scale it had when initialised): a pulse, back and forth
    // by default.
    class ScalingComponent : public SequenceComponent
    {
    public:
        PLATFORM_TYPE(ScalingComponent, "CoreFramework.ScalingComponent")

        Platform::Vector3 InitialScale() const { return m_initialScale; }
        Platform::Vector3 SequenceScale() const { return m_sequenceScale; }

        // What the template sets.
        float m_loopTime = 1;
        Platform::Vector3 m_targetScale{2, 2, 2};
        bool m_proportional = false;

    protected:
        void InitialiseInternal() override;
        void InitialiseTweeners() override;

    private:
        Platform::Vector3 m_initialScale{1, 1, 1};
        Platform::Vector3 m_sequenceScale;
    };
}
