#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Tween.h"

#include <array>

namespace Murro
{
    // The scale pulse that draws the eye to a building or a marker: after a
    // pause of 2 to 5 s the object squashes and springs back in five steps,
    // then waits again. Raises OnPulseStart as each pulse begins.
    class AttractView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(AttractView, "Murro.AttractView")

        struct ScaleStep
        {
            float duration;
            Platform::Vector3 scale;
        };
        static constexpr float k_pulseMin = 2.0f;
        static constexpr float k_pulseMax = 5.0f;
        static constexpr std::array<ScaleStep, 5> k_scaleSequence = {{{0.2f, {1, 1.1f, 1}},
                                                                       {0.1f, {1.1f, 0.9f, 1}},
                                                                       {0.1f, {0.95f, 1.05f, 1}},
                                                                       {0.1f, {1.05f, 0.95f, 1}},
                                                                       {0.1f, {1, 1, 1}}}};

        Platform::Event<> OnPulseStart;
        Platform::Event<> OnPulseEnd;

        void SchedulePulse();
        // The running pulse stops where it is.
        void StopPulse();
        bool IsPulsing() const { return m_pulseSequence.IsActive(); }
        float BaseScale() const { return m_baseScale; }

    protected:
        void Awake() override;
        void OnDestroy() override;

    private:
        Platform::Sequence m_pulseSequence;
        float m_baseScale = 1.0f;
    };
}
