/*
 * Builds the rotation tween of a looping sequence, starting from the world rotation recorded on
 * the first build.
 */
#include "framework/ui/RotatingComponent.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/TweenShortcuts.h"

namespace CoreFramework
{
    float RotatingComponent::TargetDegrees() const
    {
        const float length = m_axis.Magnitude();
        // An axis of (0, 3, 4) has length 5, so 180 degrees give 144; a zero axis gives 0 rather
        // than a division by zero.
        return length > 0 ? m_degreesPerLoop * m_axis.z / length : 0;
    }

    void RotatingComponent::InitialiseTweeners()
    {
        Platform::Transform& transform = GetGameObject().GetTransform();
        // Recorded once, so a rebuild in mid-turn does not take the current angle as the start.
        if (!m_initialised)
        {
            m_initialRotation = transform.Rotation();
            m_initialised = true;
        }
        // Back to the recorded world rotation, whatever the parent's.
        transform.SetLocalRotation(transform.LocalRotation() + m_initialRotation - transform.Rotation());
        m_tweeners.push_back(Platform::TweenShortcuts::Rotate(transform, TargetDegrees(), m_loopDuration).SetEase(m_ease));
    }
}
