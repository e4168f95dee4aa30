/*
 * Tweens the object's scale to a target, absolute or relative to the scale recorded in
 * InitialiseInternal, which must run before the tween is built.
 */
#include "framework/ui/ScalingComponent.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/TweenShortcuts.h"

namespace CoreFramework
{
    void ScalingComponent::InitialiseInternal() { m_initialScale = GetGameObject().GetTransform().LocalScale(); }

    void ScalingComponent::InitialiseTweeners()
    {
        // With an initial scale of 0.5, a target of 2 gives 1 when proportional and 2 otherwise.
        m_sequenceScale = m_proportional ? Platform::Vector3(m_targetScale.x * m_initialScale.x, m_targetScale.y * m_initialScale.y,
                                                             m_targetScale.z * m_initialScale.z)
                                         : m_targetScale;
        m_tweeners.push_back(Platform::TweenShortcuts::Scale(GetGameObject().GetTransform(), m_sequenceScale, m_loopTime).SetEase(m_ease));
    }
}
