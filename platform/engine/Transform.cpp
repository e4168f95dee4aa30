/*
 * Converts points, scale and angles between an object's own space and the world by recursing
 * through the owner's parents. A transform stores values relative to its parent, so world values
 * are worked out again on each call, at a cost that grows with depth. TransformPoint and
 * InverseTransformPoint undo each other, up to rounding, unless a scale is zero.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

#include <cmath>

namespace Platform
{
    namespace
    {
        Vector3 Rotate(Vector3 v, float degrees)
        {
            if (degrees == 0) return v;
            float r = degrees * Mathf::k_pi / 180.0f;
            float c = std::cos(r), s = std::sin(r);
            return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
        }
    }

    Vector3 Transform::TransformPoint(Vector3 local) const
    {
        // Scale, then rotation, then offset: local (1,0,0) with scale 2, rotation 90 and position
        // (5,0,0) goes through (2,0,0) and (0,2,0) to (5,2,0).
        Vector3 scaled{local.x * m_localScale.x, local.y * m_localScale.y, local.z * m_localScale.z};
        Vector3 inParent = Rotate(scaled, m_localRotation) + m_localPosition;
        GameObject* parent = m_owner.GetParent();
        return parent ? parent->GetTransform().TransformPoint(inParent) : inParent;
    }

    Vector3 Transform::InverseTransformPoint(Vector3 world) const
    {
        GameObject* parent = m_owner.GetParent();
        // The parents are undone first, from the root down, then this transform's offset, rotation
        // and scale.
        Vector3 inParent = parent ? parent->GetTransform().InverseTransformPoint(world) : world;
        Vector3 v = Rotate(inParent - m_localPosition, -m_localRotation);
        // A zero scale can't be divided out, so that axis answers 0.
        auto safe = [](float value, float scale) { return scale == 0 ? 0.0f : value / scale; };
        return {safe(v.x, m_localScale.x), safe(v.y, m_localScale.y), safe(v.z, m_localScale.z)};
    }

    Vector3 Transform::Position() const
    {
        GameObject* parent = m_owner.GetParent();
        return parent ? parent->GetTransform().TransformPoint(m_localPosition) : m_localPosition;
    }

    void Transform::SetPosition(Vector3 position)
    {
        GameObject* parent = m_owner.GetParent();
        m_localPosition = parent ? parent->GetTransform().InverseTransformPoint(position) : position;
    }

    Vector3 Transform::LossyScale() const
    {
        GameObject* parent = m_owner.GetParent();
        if (!parent) return m_localScale;
        Vector3 p = parent->GetTransform().LossyScale();
        return {p.x * m_localScale.x, p.y * m_localScale.y, p.z * m_localScale.z};
    }

    float Transform::Rotation() const
    {
        GameObject* parent = m_owner.GetParent();
        return parent ? parent->GetTransform().Rotation() + m_localRotation : m_localRotation;
    }
}
